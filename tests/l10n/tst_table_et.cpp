/*
 * Checks the Estonian localization table in two ways. One slot asks the shared translation checker
 * for keys still reading as English, apart from an exemption list. A data-driven pair renders
 * composed messages with sample counts, strings and exceptions and compares each with the exact
 * Estonian text. composedTexts_data computes every actual value up front from one table, and
 * composedTexts only fetches and compares the two columns, so each failure is named by its row
 * tag.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Estonian table: every key Estonian except those that read the same as in English, and the
// composed texts and plural choices (one for 1 only, the partitive other form for every other count)
// as written for Estonian.
class TestTableEt : public QObject {
    Q_OBJECT

private:
    // Looks up the table for the bare tag "et"; a fresh table is returned on each call.
    static AppLocalizations et() { return lookupAppLocalizations(AppLocale(QStringLiteral("et"))); }

private slots:
    void everyKeyIsEstonian()
    {
        // Keys such as commonOk and tabWifi are listed because their Estonian wording coincides
        // with the English one, so the checker must not report them.
        const QStringList faults = testsupport::translationFaults(et(),
            { "commonOk", "tabWifi", "wifiTitle", "presetSummaryCount",
                // Both forms are the number followed by "min", which reads as the English text for every count.
                "durationMinutes", "headerAppName", "trayTooltip", "profileImportPasteHint",
                "settingsAboutCopyright" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = et();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("days 1") << l.durationDays(1) << "1 päev";
        QTest::newRow("days 0") << l.durationDays(0) << "0 päeva";
        QTest::newRow("days 2") << l.durationDays(2) << "2 päeva";
        // 21 ends in 1 yet takes the other form "päeva", so the choice looks at the whole count
        // rather than its last digit.
        QTest::newRow("days 21") << l.durationDays(21) << "21 päeva";
        QTest::newRow("hours 1") << l.durationHours(1) << "1 tund";
        QTest::newRow("hours 24") << l.durationHours(24) << "24 tundi";
        QTest::newRow("minutes 1") << l.durationMinutes(1) << "1 min";
        QTest::newRow("minutes 5") << l.durationMinutes(5) << "5 min";
        QTest::newRow("guests 3") << l.guestLimit(3) << "3 külalist";
        QTest::newRow("history 1") << l.historyCount(1) << "1 kirje";
        // The other form adds a final t, so "kirje" for 1 becomes "kirjet" for 3.
        QTest::newRow("history 3") << l.historyCount(3) << "3 kirjet";
        QTest::newRow("controllers 1") << l.profileControllerCount(1) << "1 kontroller";
        QTest::newRow("controllers 3") << l.profileControllerCount(3) << "3 kontrollerit";
        QTest::newRow("preset 1 1") << l.proxyPresetDetails("L", 1, 1) << "L · 1 külaline · 1 kupong";
        QTest::newRow("preset 2 10") << l.proxyPresetDetails("L", 2, 10) << "L · 2 külalist · 10 kupongi";
        // The two counts choose separately: 2 guests and 10 vouchers both take the other form,
        // while 1 guest with 5 vouchers mixes the one form and the other form.
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("L", 1, 5) << "L · 1 külaline · 5 kupongi";
        // These four keep their plural wording for every count.
        QTest::newRow("revoke many 1") << l.revokeManyTitle(1) << "Tühistada 1 kupongi?";
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Tühistada kõik 1 kupongi?";
        QTest::newRow("created 1") << l.createdMany(1) << "1 kupongi loodud";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "1 kupongi valitud";
        QTest::newRow("remaining days") << l.remainingDays(3) << "3 p jäänud";
        // The remaining-time texts put a one-letter unit after the count with a space, for days
        // and for hours alike.
        QTest::newRow("remaining hours") << l.remainingHours(5) << "5 t jäänud";
        QTest::newRow("out of range") << l.createOutOfRange(1, 60, "U") << "Peab olema vahemikus 1 kuni 60 U.";
        // The bounds are joined by "kuni", and a negative lower bound keeps its sign.
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "min") << "Peab olema vahemikus -3 kuni 5 min.";
        QTest::newRow("http") << l.errHttp(503) << "Päring ebaõnnestus (HTTP 503)";
        // Both locations share one Estonian text.
        QTest::newRow("history location") << l.historyLocation("/x") << "Asukoht: /x";
        QTest::newRow("storage location") << l.storageLocation(QStringLiteral("/x")) << "Asukoht: /x";
        // The argument is kept verbatim, spaces and placeholder-like text included, between the
        // low opening quote and the high closing quote.
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Lisa kontroller profiili „ %1 {p} “";
        // The two arguments go in order: the first comes before the separator and the second
        // inside the quotes.
        QTest::newRow("two texts") << l.controllersProxyToken("P", "T") << "P · tunnus „T“";
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("ajalõpp"))
                                   << "Kontrollerit ei õnnestu kätte saada: ajalõpp";
        // The limit number closes the sentence after an en dash.
        QTest::newRow("limit") << l.presetsLimitReached(8) << "Eemalda esmalt mõni – piir on 8.";
        QTest::newRow("share subtitle") << l.profileShareSubtitle() << "Ava teisel seadmel Tessevo ja skanni see kood.";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app – vastame ühe päeva jooksul";
        QTest::newRow("byline") << l.headerByline() << "autor tessevo.app";
        // wifiTitle is on the exemption list, and this row pins its exact text.
        QTest::newRow("same text") << l.wifiTitle() << "WiFi";
        // Any Estonian-speaking country gets the Estonian table.
        QTest::newRow("et-EE") << lookupAppLocalizations(AppLocale::fromTag("et-EE")).tabVouchers() << "Kupongid";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// Runs the slots under a QCoreApplication with no GUI; the moc include supplies the meta-object
// code for the class defined here.
QTEST_GUILESS_MAIN(TestTableEt)
#include "tst_table_et.moc"
