/*
 * Checks the Finnish localization table in two ways. One slot asks the shared translation checker
 * to report keys still in English, apart from keys whose Finnish text is identical. A data-driven
 * pair renders messages, including nested composed texts, a two-paragraph warning and exception
 * messages, and compares each with the exact Finnish string. composedTexts_data fills the actual
 * and expected columns from one table, and composedTexts compares each row under its tag.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Finnish table: every key Finnish except those that read the same as in English, and the
// composed texts and plural choices (one for 1 only, other for every other count) as written for Finnish.
class TestTableFi : public QObject {
    Q_OBJECT

private:
    // Looks up the table for the bare tag "fi"; the fi-FI row checks that a region tag reaches the
    // same table.
    static AppLocalizations fi() { return lookupAppLocalizations(AppLocale(QStringLiteral("fi"))); }

private slots:
    void everyKeyIsFinnish()
    {
        // The keys listed here are skipped by the checker because their Finnish text matches the
        // English.
        const QStringList faults = testsupport::translationFaults(fi(),
            { "commonOk", "headerAppName", "presetSummaryCount", "profileImportPasteHint", "settingsAboutCopyright",
                "tabWifi", "trayTooltip", "wifiTitle",
                // Finnish writes minutes as "min" for every count, which is the English abbreviation.
                "durationMinutes" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = fi();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Only 1 takes the one form; 0, 21 and 101 take the other form.
        QTest::newRow("days 1") << l.durationDays(1) << "1 päivä";
        QTest::newRow("days 0") << l.durationDays(0) << "0 päivää";
        QTest::newRow("days 2") << l.durationDays(2) << "2 päivää";
        QTest::newRow("days 21") << l.durationDays(21) << "21 päivää";
        // 101 ends in 1 but takes the other form "päivää", just like 0 and 21.
        QTest::newRow("days 101") << l.durationDays(101) << "101 päivää";
        QTest::newRow("hours 1") << l.durationHours(1) << "1 tunti";
        QTest::newRow("hours 24") << l.durationHours(24) << "24 tuntia";
        QTest::newRow("minutes 1") << l.durationMinutes(1) << "1 min";
        QTest::newRow("minutes 5") << l.durationMinutes(5) << "5 min";
        QTest::newRow("guests 1") << l.guestLimit(1) << "1 vieras";
        // The other form adds a final a: "vieras" for 1 becomes "vierasta" for 5.
        QTest::newRow("guests 5") << l.guestLimit(5) << "5 vierasta";
        QTest::newRow("history 1") << l.historyCount(1) << "1 merkintä";
        QTest::newRow("history 11") << l.historyCount(11) << "11 merkintää";
        QTest::newRow("controllers 1") << l.profileControllerCount(1) << "1 ohjain";
        QTest::newRow("controllers 3") << l.profileControllerCount(3) << "3 ohjainta";
        // The first argument is itself a composed text, so a nested call's output is inserted
        // unchanged before the two counts; 1 guest and 10 vouchers then pick the singular and the
        // plural separately.
        QTest::newRow("preset 1 10") << l.proxyPresetDetails(l.durationDays(1), 1, 10)
                                     << "1 päivä · 1 vieras · 10 kuponkia";
        QTest::newRow("preset 3 1") << l.proxyPresetDetails("L", 3, 1) << "L · 3 vierasta · 1 kuponki";
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("L", 1, 5) << "L · 1 vieras · 5 kuponkia";
        // These four keep their plural wording for every count.
        QTest::newRow("created 1") << l.createdMany(1) << "1 kuponkia luotu";
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Mitätöidäänkö kaikki 1 kuponkia?";
        QTest::newRow("revoke many 1") << l.revokeManyTitle(1) << "Mitätöidäänkö 1 kuponkia?";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "1 kuponkia valittu";
        // The bounds are joined by an en dash with no spaces, 1000000 is printed without group
        // separators, and the unit goes in parentheses.
        QTest::newRow("out of range") << l.createOutOfRange(1, 1000000, "min")
                                      << "Arvon on oltava välillä 1–1000000 (min).";
        // With -3 the hyphen-minus sign sits directly before the en dash, giving "-3–5".
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "h") << "Arvon on oltava välillä -3–5 (h).";
        QTest::newRow("http") << l.errHttp(503) << "Pyyntö epäonnistui (HTTP 503)";
        QTest::newRow("remaining days") << l.remainingDays(2) << "2 pv jäljellä";
        // The expected body is two paragraphs separated by a blank line; the adjacent literals are
        // joined into one string, and only the name at the start comes from the argument.
        QTest::newRow("cert body")
            << l.certWarningBody("ctl")
            << "ctl ei esitä varmennetta, jonka se aiemmin hyväksyttiin. Näin käy, kun konsoli "
               "asennetaan uudelleen tai vaihdetaan – mutta samalta näyttää myös tilanne, jossa "
               "joku verkossa esiintyy sen nimissä.\n\nJos et juuri asentanut tätä ohjainta "
               "uudelleen, älä jatka: API-avaimesi lähetettäisiin kenelle tahansa, joka vastasi.";
        // Finnish uses the same right quotation mark on both sides, and the argument inside it is
        // kept verbatim.
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Lisää ohjain profiiliin ” %1 {p} ”";
        QTest::newRow("two texts") << l.controllersProxyToken("P", "T") << "P · tunnus ”T”";
        // Only the exception's message text appears after the colon.
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("aikakatkaisu"))
                                   << "Ohjaimeen ei saada yhteyttä: aikakatkaisu";
        QTest::newRow("limit") << l.presetsLimitReached(8) << "Poista ensin yksi – enimmäismäärä on 8.";
        QTest::newRow("share subtitle") << l.profileShareSubtitle()
                                        << "Avaa Tessevo toisella laitteella ja skannaa tämä koodi.";
        QTest::newRow("support") << l.settingsSupportSubtitle()
                                 << "support@tessevo.app – vastaamme vuorokauden sisällä";
        QTest::newRow("byline") << l.headerByline() << "tekijä tessevo.app";
        // wifiTitle is exempt from the English check, and this row pins its exact text.
        QTest::newRow("same text") << l.wifiTitle() << "WiFi";
        // Any Finnish-speaking country gets the Finnish table.
        QTest::newRow("fi-FI") << lookupAppLocalizations(AppLocale::fromTag("fi-FI")).tabVouchers() << "Kupongit";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// Runs the slots under a QCoreApplication with no GUI; the moc include provides the meta-object
// code for the Q_OBJECT class in this file.
QTEST_GUILESS_MAIN(TestTableFi)
#include "tst_table_fi.moc"
