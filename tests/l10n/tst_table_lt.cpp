/*
 * Checks the Lithuanian table looked up for the code "lt". One slot fails if
 * testsupport::translationFaults reports any key outside a short exempt list. A data-driven pair
 * checks composed texts and the three-way plural choice against exact Lithuanian strings. The rows
 * are concentrated on the boundaries of that choice: 1, 2, 9, 10, 11, 12, 21, 22, 101 and 111.
 * Every actual string is computed in composedTexts_data, and composedTexts compares one row per
 * run.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Lithuanian table: every key Lithuanian except those that read the same as in English, and the
// composed texts and plural choices (one, few, other by the last two digits) as written for Lithuanian.
class TestTableLt : public QObject {
    Q_OBJECT

private:
    static AppLocalizations lt() { return lookupAppLocalizations(AppLocale(QStringLiteral("lt"))); }

private slots:
    void everyKeyIsLithuanian()
    {
        const QStringList faults = testsupport::translationFaults(lt(),
            { "headerAppName", "presetSummaryCount", "profileImportPasteHint", "settingsAboutCopyright", "tabWifi",
                "trayTooltip", "wifiTitle" });
        // Lists every reported fault, one per line, in the failure message.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = lt();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // One ends in 1 outside 11 to 19; few ends in 2 to 9 outside 12 to 19; the rest is other.
        QTest::newRow("days 0") << l.durationDays(0) << "0 dienų";
        QTest::newRow("days 1") << l.durationDays(1) << "1 diena";
        QTest::newRow("days 2") << l.durationDays(2) << "2 dienos";
        QTest::newRow("days 9") << l.durationDays(9) << "9 dienos";
        // 10 ends in 0, which neither one nor few covers, so it takes other: "dienų".
        QTest::newRow("days 10") << l.durationDays(10) << "10 dienų";
        QTest::newRow("days 11") << l.durationDays(11) << "11 dienų";
        // 12 ends in 2, but 12 lies in 12 to 19, so it is other, not few.
        QTest::newRow("days 12") << l.durationDays(12) << "12 dienų";
        QTest::newRow("days 21") << l.durationDays(21) << "21 diena";
        QTest::newRow("days 22") << l.durationDays(22) << "22 dienos";
        // 101 has last two digits 01, so it takes one, "diena". 111 below ends in 1 too, but its
        // last two digits 11 fall in 11 to 19, so it takes other, "dienų".
        QTest::newRow("days 101") << l.durationDays(101) << "101 diena";
        QTest::newRow("days 111") << l.durationDays(111) << "111 dienų";
        QTest::newRow("hours 3") << l.durationHours(3) << "3 valandos";
        QTest::newRow("guests 1") << l.guestLimit(1) << "1 svečias";
        QTest::newRow("guests 5") << l.guestLimit(5) << "5 svečiai";
        // 15 lies in 11 to 19, so it is other, "svečių". 5 above is few, "svečiai".
        QTest::newRow("guests 15") << l.guestLimit(15) << "15 svečių";
        // "min." serves for one, few and other alike.
        QTest::newRow("minutes 1") << l.durationMinutes(1) << "1 min.";
        QTest::newRow("minutes 5") << l.durationMinutes(5) << "5 min.";
        QTest::newRow("minutes 15") << l.durationMinutes(15) << "15 min.";
        QTest::newRow("history 21") << l.historyCount(21) << "21 įrašas";
        QTest::newRow("controllers 4") << l.profileControllerCount(4) << "4 valdikliai";
        QTest::newRow("preset 1 12") << l.proxyPresetDetails("L", 1, 12) << "L · 1 svečias · 12 kuponų";
        // Two counts in one text choose separately. 0 guests is other, "svečių", and 21 vouchers
        // is one, "kuponas".
        QTest::newRow("preset 0 21") << l.proxyPresetDetails("L", 0, 21) << "L · 0 svečių · 21 kuponas";
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("L", 1, 5) << "L · 1 svečias · 5 kuponai";
        // These four put the count after a colon or in parentheses, with no form choice.
        QTest::newRow("created 21") << l.createdMany(21) << "Sukurta kuponų: 21";
        QTest::newRow("revoke all 3") << l.revokeAllTitle(3) << "Panaikinti visus kuponus (3)?";
        QTest::newRow("revoke many 1") << l.revokeManyTitle(1) << "Panaikinti kuponus (1)?";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "Pasirinkta kuponų: 1";
        QTest::newRow("remaining days") << l.remainingDays(3) << "liko 3 d.";
        QTest::newRow("remaining hours") << l.remainingHours(5) << "liko 5 val.";
        QTest::newRow("out of range") << l.createOutOfRange(1, 30, "U") << "Turi būti nuo 1 iki 30 (U).";
        // The unit goes inside the parentheses unchanged, and the negative bound keeps its sign.
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "min.") << "Turi būti nuo -3 iki 5 (min.).";
        QTest::newRow("http") << l.errHttp(503) << "Užklausa nepavyko (HTTP 503)";
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Pridėti valdiklį prie „ %1 {p} “";
        QTest::newRow("two texts") << l.controllersProxyToken("P", "T") << "P · raktas „T“";
        // The field name is placed inside the Lithuanian low and high quotes.
        QTest::newRow("required field") << l.setupRequiredField("Adresas") << "Laukas „Adresas“ privalomas.";
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("baigėsi laikas"))
                                   << "Nepavyksta pasiekti valdiklio: baigėsi laikas";
        QTest::newRow("limit") << l.presetsLimitReached(8) << "Pirmiausia pašalink vieną – riba yra 8.";
        QTest::newRow("share subtitle") << l.profileShareSubtitle()
                                        << "Kitame įrenginyje atverk Tessevo ir nuskenuok šį kodą.";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app – atsakome per dieną";
        QTest::newRow("byline") << l.headerByline() << "iš tessevo.app";
        // wifiTitle is on the exempt list, so this row is what pins its text.
        QTest::newRow("same text") << l.wifiTitle() << "WiFi";
        // Any Lithuanian-speaking country gets the Lithuanian table.
        QTest::newRow("lt-LT") << lookupAppLocalizations(AppLocale::fromTag("lt-LT")).tabVouchers() << "Kuponai";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestTableLt)
#include "tst_table_lt.moc"
