/*
 * Checks the Irish localization table in two ways. One slot asks the shared translation checker
 * for keys still in English, apart from a short list of identical ones. A data-driven pair renders
 * messages across all five plural categories and compares each with the exact Irish string,
 * including the prefixes the count adds to the noun. composedTexts_data computes all actual values
 * from one table up front, and composedTexts compares them row by row.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Irish table: every key Irish except those that read the same as in English, and the composed
// texts with the five plural categories and the initial mutations they bring.
class TestTableGa : public QObject {
    Q_OBJECT

private:
    // Looks up the table for the bare tag "ga"; the ga-IE row checks that a region tag reaches the
    // same table.
    static AppLocalizations ga() { return lookupAppLocalizations(AppLocale(QStringLiteral("ga"))); }

private slots:
    void everyKeyIsIrish()
    {
        // Only keys whose Irish text is identical to the English are exempted from the checker.
        const QStringList faults = testsupport::translationFaults(ga(),
            { "commonOk", "headerAppName", "presetSummaryCount", "profileImportPasteHint", "settingsAboutCopyright",
                "tabWifi", "trayTooltip", "wifiTitle" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = ga();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // one 1, two 2, few 3-6, many 7-10, other for the rest: the whole number decides, not its last digit.
        QTest::newRow("hours 1") << l.durationHours(1) << "1 uair";
        // The two form for hours is spelled like the one form, "uair".
        QTest::newRow("hours 2") << l.durationHours(2) << "2 uair";
        // The few form for 3 to 6 adds an h prefix: "huaire".
        QTest::newRow("hours 3") << l.durationHours(3) << "3 huaire";
        QTest::newRow("hours 6") << l.durationHours(6) << "6 huaire";
        // The many form for 7 to 10 adds an "n-" prefix: "n-uaire".
        QTest::newRow("hours 7") << l.durationHours(7) << "7 n-uaire";
        QTest::newRow("hours 10") << l.durationHours(10) << "10 n-uaire";
        // 11 is past 10, so it falls in other, whose spelling happens to match one; 21 and 101
        // also take other despite ending in 1, as do 0 and 12.
        QTest::newRow("hours 11") << l.durationHours(11) << "11 uair";
        QTest::newRow("hours 21") << l.durationHours(21) << "21 uair";
        QTest::newRow("hours 0") << l.durationHours(0) << "0 uair";
        QTest::newRow("hours 12") << l.durationHours(12) << "12 uair";
        QTest::newRow("hours 101") << l.durationHours(101) << "101 uair";
        QTest::newRow("guests 7") << l.guestLimit(7) << "7 n-aoi";
        // For guests the few form is the plain word, while the many form at 7 adds "n-".
        QTest::newRow("guests 3") << l.guestLimit(3) << "3 aoi";
        QTest::newRow("guests 12") << l.guestLimit(12) << "12 aoi";
        QTest::newRow("history 8") << l.historyCount(8) << "8 n-iontráil";
        // Days, minutes and controllers show no prefix at 7, so each message carries its own forms
        // per category.
        QTest::newRow("days 7") << l.durationDays(7) << "7 lá";
        QTest::newRow("minutes 7") << l.durationMinutes(7) << "7 nóim";
        QTest::newRow("controllers 7") << l.profileControllerCount(7) << "7 rialaitheoir";
        // The two counts of a proxy preset are chosen independently.
        QTest::newRow("preset 2 2") << l.proxyPresetDetails(l.durationDays(1), 2, 2) << "1 lá · 2 aoi · 2 dhearbhán";
        QTest::newRow("preset 7 5") << l.proxyPresetDetails("L", 7, 5) << "L · 7 n-aoi · 5 dhearbhán";
        QTest::newRow("preset 1 9") << l.proxyPresetDetails("L", 1, 9) << "L · 1 aoi · 9 ndearbhán";
        QTest::newRow("preset 1 1") << l.proxyPresetDetails("L", 1, 1) << "L · 1 aoi · 1 dearbhán";
        QTest::newRow("preset 1 11") << l.proxyPresetDetails("L", 1, 11) << "L · 1 aoi · 11 dearbhán";
        // These four choose no form: the count is simply written in.
        QTest::newRow("created 7") << l.createdMany(7) << "Cruthaíodh 7 dearbhán";
        // This title writes the count in parentheses at the end of the sentence.
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Cúlghair gach dearbhán (1)?";
        QTest::newRow("revoke many 3") << l.revokeManyTitle(3) << "Cúlghair 3 dearbhán?";
        QTest::newRow("selected 2") << l.printSelectionCount(2) << "2 dearbhán roghnaithe";
        // The unit letter follows the digits without a space.
        QTest::newRow("remaining days") << l.remainingDays(5) << "5l fágtha";
        // A negative count passes through unchanged, sign included.
        QTest::newRow("remaining minutes") << l.remainingMinutes(-1) << "-1n fágtha";
        // 1000000 is printed in full, and the unit is appended as given.
        QTest::newRow("out of range") << l.createOutOfRange(1, 1000000, "min")
                                      << "Caithfidh sé a bheith idir 1 agus 1000000 min.";
        QTest::newRow("http") << l.errHttp(503) << "Theip ar an iarratas (HTTP 503)";
        // The expected body is two paragraphs separated by a blank line, built from adjacent
        // literals; only the leading name comes from the argument.
        QTest::newRow("cert warning")
            << l.certWarningBody("h")
            << "Níl h ag cur an teastais i láthair ar tugadh iontaoibh dó. Tarlaíonn sé sin "
               "nuair a athshuiteáiltear nó nuair a athraítear consól — ach is é sin an chuma "
               "atá air freisin nuair a bhíonn rud éigin ar an líonra ag ligean air gurb é atá "
               "ann.\n\nMura bhfuil an rialaitheoir seo athshuiteáilte agat díreach anois, ná "
               "lean ar aghaidh: seolfaí d’eochair API chuig cibé rud a d’fhreagair.";
        // Curly double quotes enclose the argument, which is kept verbatim.
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Cuir rialaitheoir le “ %1 {p} ”";
        QTest::newRow("two texts") << l.controllersProxyToken("P", "T") << "P · comhartha “T”";
        // Only the exception's message text appears after the colon.
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("am istigh"))
                                   << "Ní féidir teacht ar an rialaitheoir: am istigh";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app — freagraímid laistigh de lá";
        QTest::newRow("byline") << l.headerByline() << "le tessevo.app";
        QTest::newRow("share subtitle") << l.profileShareSubtitle()
                                        << "Oscail Tessevo ar an ngléas eile agus scan an cód seo.";
        // Pins the exact text of a unit label.
        QTest::newRow("same text") << l.unitMinutes() << "Nóiméid";
        // Any Irish-speaking country gets the Irish table.
        QTest::newRow("ga-IE") << lookupAppLocalizations(AppLocale::fromTag("ga-IE")).tabVouchers() << "Dearbháin";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// Runs the slots under a QCoreApplication with no GUI; the moc include provides the meta-object
// code for the class in this file.
QTEST_GUILESS_MAIN(TestTableGa)
#include "tst_table_ga.moc"
