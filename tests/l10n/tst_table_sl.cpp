/*
 * Checks the Slovenian table: translationFaults scans all keys against the exemption list, and
 * composedTexts compares texts built in composedTexts_data against exact strings. The hour rows
 * trace all four plural forms across the hundreds. The other nouns show where forms coincide, and
 * the last row checks a Slovenian tag with a region.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Slovenian table: every key Slovenian except those that read the same as in English, and the
// composed texts and plural choices (one, two, few by the last two digits, other) as written for Slovenian.
class TestTableSl : public QObject {
    Q_OBJECT

private:
    static AppLocalizations sl() { return lookupAppLocalizations(AppLocale(QStringLiteral("sl"))); }

private slots:
    void everyKeyIsSlovenian()
    {
        const QStringList faults = testsupport::translationFaults(sl(),
            { "headerAppName", "headerByline", "presetSummaryCount", "profileImportPasteHint", "settingsAboutCopyright",
                "tabWifi", "trayTooltip", "wifiTitle",
                // Slovenian writes minutes as "min" for every count, which is the English abbreviation.
                "durationMinutes" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = sl();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // The category follows the count's last two digits, so 101 to 104 repeat 1 to 4.
        QTest::newRow("hours 0") << l.durationHours(0) << "0 ur";
        QTest::newRow("hours 1") << l.durationHours(1) << "1 ura";
        QTest::newRow("hours 2") << l.durationHours(2) << "2 uri";
        QTest::newRow("hours 3") << l.durationHours(3) << "3 ure";
        QTest::newRow("hours 4") << l.durationHours(4) << "4 ure";
        QTest::newRow("hours 5") << l.durationHours(5) << "5 ur";
        QTest::newRow("hours 11") << l.durationHours(11) << "11 ur";
        QTest::newRow("hours 21") << l.durationHours(21) << "21 ur";
        QTest::newRow("hours 101") << l.durationHours(101) << "101 ura";
        QTest::newRow("hours 102") << l.durationHours(102) << "102 uri";
        QTest::newRow("hours 103") << l.durationHours(103) << "103 ure";
        // Traced by count modulo 100: 101 gives 1, so ura, and 102 gives 2, so the two form uri.
        // 103 gives 3, which is few, so ure, and 111 gives 11, which is other, so ur. 21 stays 21,
        // so it is other, not one.
        QTest::newRow("hours 111") << l.durationHours(111) << "111 ur";
        QTest::newRow("days 1") << l.durationDays(1) << "1 dan";
        // Days use the two form dneva for 2, but few and other share dni, as 3 and 5 show.
        QTest::newRow("days 2") << l.durationDays(2) << "2 dneva";
        QTest::newRow("days 3") << l.durationDays(3) << "3 dni";
        QTest::newRow("days 5") << l.durationDays(5) << "5 dni";
        QTest::newRow("guests 2") << l.guestLimit(2) << "2 gosta";
        QTest::newRow("guests 4") << l.guestLimit(4) << "4 gostje";
        // Guests show three distinct forms: gosta for two, gostje for few and gostov for other.
        QTest::newRow("guests 7") << l.guestLimit(7) << "7 gostov";
        // 102 ends in 02, so history takes the two form vnosa.
        QTest::newRow("history 102") << l.historyCount(102) << "102 vnosa";
        // Both counts of 2 take the two form, gosta and bona; the next rows give boni for 4 and
        // bonov for 5 beside a singular gost.
        QTest::newRow("preset 2 2") << l.proxyPresetDetails("D", 2, 2) << "D · 2 gosta · 2 bona";
        QTest::newRow("preset 1 4") << l.proxyPresetDetails("D", 1, 4) << "D · 1 gost · 4 boni";
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("D", 1, 5) << "D · 1 gost · 5 bonov";
        // These four keep their words for every count.
        QTest::newRow("revoke many 3") << l.revokeManyTitle(3) << "Razveljavim bone (3)?";
        // The fixed wording keeps vseh and bonov even for 2, where proxyPresetDetails above gives
        // bona.
        QTest::newRow("revoke all 2") << l.revokeAllTitle(2) << "Razveljavim vseh 2 bonov?";
        QTest::newRow("created 1") << l.createdMany(1) << "Ustvarjeno bonov: 1";
        QTest::newRow("selected 2") << l.printSelectionCount(2) << "Izbranih bonov: 2";
        // Remaining days put še before the number and d after it.
        QTest::newRow("remaining days") << l.remainingDays(3) << "še 3 d";
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "min") << "Vrednost mora biti med -3 in 5 min.";
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Dodaj krmilnik v „ %1 {p} “";
        QTest::newRow("two texts") << l.controllersProxyToken("P", "T") << "P · žeton „T“";
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("časovna omejitev"))
                                   << "Krmilnika ni mogoče doseči: časovna omejitev";
        QTest::newRow("progress") << l.addScanning() << "Iskanje …";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app – odgovorimo v enem dnevu";
        // headerByline reads by tessevo.app in this table, which is why the exemption list above
        // includes it.
        QTest::newRow("byline") << l.headerByline() << "by tessevo.app";
        QTest::newRow("same text") << l.vouchersTitle() << "Boni";
        // Any Slovenian-speaking country gets the Slovenian table.
        QTest::newRow("sl-SI") << lookupAppLocalizations(AppLocale::fromTag("sl-SI")).commonOk() << "V redu";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// Runs each private slot as a test under a QCoreApplication.
QTEST_GUILESS_MAIN(TestTableSl)
#include "tst_table_sl.moc"
