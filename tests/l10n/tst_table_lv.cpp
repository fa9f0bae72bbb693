/*
 * Checks the Latvian table looked up for the code "lv". One slot fails if
 * testsupport::translationFaults reports a key outside the exempt list. A data-driven pair checks
 * composed texts, and above all the three-way plural choice, against exact Latvian strings. Unlike
 * several other tables, Latvian also varies the count texts for created, selected and revoked
 * vouchers. Every actual string is computed in composedTexts_data, and composedTexts compares one
 * row per run.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Latvian table: every key Latvian except those that read the same as in English, and the
// composed texts and plural choices (zero, one, other; zero also covers 10 to 20 and every count
// ending in 0) as written for Latvian.
class TestTableLv : public QObject {
    Q_OBJECT

private:
    static AppLocalizations lv() { return lookupAppLocalizations(AppLocale(QStringLiteral("lv"))); }

private slots:
    void everyKeyIsLatvian()
    {
        const QStringList faults = testsupport::translationFaults(lv(),
            { "headerAppName", "presetSummaryCount", "profileImportPasteHint", "settingsAboutCopyright", "tabWifi",
                "trayTooltip", "wifiTitle",
                // Latvian writes minutes as "min" for every count, which is the English abbreviation.
                "durationMinutes" });
        // All faults appear in the failure message, one per line.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = lv();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // 0 takes the zero form, "dienu". 10 and 11 below take it too, because they lie in 10 to
        // 20.
        QTest::newRow("days 0") << l.durationDays(0) << "0 dienu";
        QTest::newRow("days 1") << l.durationDays(1) << "1 diena";
        QTest::newRow("days 2") << l.durationDays(2) << "2 dienas";
        QTest::newRow("days 10") << l.durationDays(10) << "10 dienu";
        QTest::newRow("days 11") << l.durationDays(11) << "11 dienu";
        QTest::newRow("days 21") << l.durationDays(21) << "21 diena";
        QTest::newRow("days 22") << l.durationDays(22) << "22 dienas";
        // 100 ends in 0, so it takes zero. 101 ends in 1 outside 11, so it takes one, "diena". 111
        // has last two digits 11, so it takes zero again.
        QTest::newRow("days 100") << l.durationDays(100) << "100 dienu";
        QTest::newRow("days 101") << l.durationDays(101) << "101 diena";
        QTest::newRow("days 111") << l.durationDays(111) << "111 dienu";
        QTest::newRow("hours 19") << l.durationHours(19) << "19 stundu";
        QTest::newRow("guests 31") << l.guestLimit(31) << "31 viesis";
        // 25 is neither zero nor one, so it takes other: "ieraksti".
        QTest::newRow("history 25") << l.historyCount(25) << "25 ieraksti";
        // 30 ends in 0, so it takes zero: "kontrolleru".
        QTest::newRow("controllers 30") << l.profileControllerCount(30) << "30 kontrolleru";
        QTest::newRow("minutes 0") << l.durationMinutes(0) << "0 min";
        QTest::newRow("minutes 1") << l.durationMinutes(1) << "1 min";
        QTest::newRow("minutes 5") << l.durationMinutes(5) << "5 min";
        // Latvian also chooses a form by count in these four.
        QTest::newRow("created 0") << l.createdMany(0) << "Izveidoti 0 vaučeru";
        // The participle changes with the noun, "Izveidots" for one and "Izveidoti" otherwise. So
        // the whole phrase, not just the noun, sits in each plural form.
        QTest::newRow("created 1") << l.createdMany(1) << "Izveidots 1 vaučers";
        QTest::newRow("created 2") << l.createdMany(2) << "Izveidoti 2 vaučeri";
        QTest::newRow("created 11") << l.createdMany(11) << "Izveidoti 11 vaučeru";
        // 21 ends in 1 outside 11, so it takes the singular phrase, like 1.
        QTest::newRow("created 21") << l.createdMany(21) << "Izveidots 21 vaučers";
        QTest::newRow("selected 0") << l.printSelectionCount(0) << "Atlasīti 0 vaučeru";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "Atlasīts 1 vaučers";
        QTest::newRow("selected 2") << l.printSelectionCount(2) << "Atlasīti 2 vaučeri";
        QTest::newRow("selected 21") << l.printSelectionCount(21) << "Atlasīts 21 vaučers";
        // In the revoke titles the one form reads "vaučeru", while zero and other both read
        // "vaučerus", as 3 and 10 show.
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Atsaukt visu 1 vaučeru?";
        QTest::newRow("revoke all 3") << l.revokeAllTitle(3) << "Atsaukt visus 3 vaučerus?";
        QTest::newRow("revoke all 10") << l.revokeAllTitle(10) << "Atsaukt visus 10 vaučerus?";
        // 21 takes one, "vaučeru", and 11 takes zero, "vaučerus". The word "vaučeru" means one
        // here but zero in createdMany, so forms cannot be copied from key to key.
        QTest::newRow("revoke many 21") << l.revokeManyTitle(21) << "Atsaukt 21 vaučeru?";
        QTest::newRow("revoke many 11") << l.revokeManyTitle(11) << "Atsaukt 11 vaučerus?";
        QTest::newRow("preset 1 12") << l.proxyPresetDetails("L", 1, 12) << "L · 1 viesis · 12 vaučeru";
        QTest::newRow("preset 0 21") << l.proxyPresetDetails("L", 0, 21) << "L · 0 viesu · 21 vaučers";
        // 2 guests is other, "viesi", while 11 vouchers is zero, "vaučeru". Each count is chosen
        // separately.
        QTest::newRow("preset 2 11") << l.proxyPresetDetails("L", 2, 11) << "L · 2 viesi · 11 vaučeru";
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("L", 1, 5) << "L · 1 viesis · 5 vaučeri";
        QTest::newRow("remaining days") << l.remainingDays(3) << "Vēl 3 d";
        QTest::newRow("out of range") << l.createOutOfRange(1, 30, "U") << "Jābūt no 1 līdz 30 (U).";
        // The unit is placed in parentheses, and the negative bound keeps its sign.
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "min") << "Jābūt no -3 līdz 5 (min).";
        QTest::newRow("http") << l.errHttp(503) << "Pieprasījums neizdevās (HTTP 503)";
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ")
                                        << "Pievienot kontrolleri profilam „ %1 {p} “";
        QTest::newRow("two texts") << l.controllersProxyToken("P", "T") << "P · žetons „T“";
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("noildze"))
                                   << "Nevar sasniegt kontrolleri: noildze";
        QTest::newRow("limit") << l.presetsLimitReached(8) << "Vispirms noņem kādu — ierobežojums ir 8.";
        QTest::newRow("share subtitle") << l.profileShareSubtitle() << "Atver Tessevo otrā ierīcē un noskenē šo kodu.";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app — atbildam vienas dienas laikā";
        QTest::newRow("byline") << l.headerByline() << "no tessevo.app";
        QTest::newRow("same text") << l.wifiTitle() << "WiFi";
        // Any Latvian-speaking country gets the Latvian table.
        QTest::newRow("lv-LV") << lookupAppLocalizations(AppLocale::fromTag("lv-LV")).tabVouchers() << "Vaučeri";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        // Exact QString comparison, reported under the row name on failure.
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestTableLv)
#include "tst_table_lv.moc"
