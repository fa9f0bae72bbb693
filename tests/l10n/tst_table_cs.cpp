/*
 * Checks the Czech localisation. One test requires every key to be translated except a listed set,
 * and the other compares composed strings from AppLocalizations with literal Czech texts. The rows
 * pin the three-way plural choice: one for 1, few for 2 to 4, and other for 0, 5 and up, including
 * 21 and 22. They also cover texts whose participle or quantifier changes with the count, and the
 * lookup with a region tag.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Czech table: every key Czech except those that read the same as in English, and the
// composed texts and plural choices (one, few for 2 to 4 only, other) as written for Czech.
class TestTableCs : public QObject {
    Q_OBJECT

private:
    // Every call looks up the table again from the bare "cs" code.
    static AppLocalizations cs() { return lookupAppLocalizations(AppLocale(QStringLiteral("cs"))); }

private slots:
    void everyKeyIsCzech()
    {
        // The first keys stay as in English; the comment below gives the reason for the last one.
        const QStringList faults = testsupport::translationFaults(cs(),
            { "commonOk", "createSite", "headerAppName", "presetSummaryCount", "profileImportPasteHint",
                "settingsAboutCopyright", "tabWifi", "trayTooltip", "voucherSheetTitle", "wifiTitle",
                // Czech writes minutes as "min" for every count, which is the English abbreviation.
                "durationMinutes" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        // The strings are built here, so a formatting error shows in the row data and not in the
        // comparison.
        const AppLocalizations l = cs();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // The few form covers 2 to 4 only, not 22 to 24.
        QTest::newRow("days 0") << l.durationDays(0) << "0 dní";
        QTest::newRow("days 1") << l.durationDays(1) << "1 den";
        QTest::newRow("days 2") << l.durationDays(2) << "2 dny";
        QTest::newRow("days 4") << l.durationDays(4) << "4 dny";
        QTest::newRow("days 5") << l.durationDays(5) << "5 dní";
        QTest::newRow("days 21") << l.durationDays(21) << "21 dní";
        QTest::newRow("days 22") << l.durationDays(22) << "22 dní";
        QTest::newRow("guests 1") << l.guestLimit(1) << "1 host";
        // Three takes the few form "hosté", and five takes the other form "hostů".
        QTest::newRow("guests 3") << l.guestLimit(3) << "3 hosté";
        QTest::newRow("guests 5") << l.guestLimit(5) << "5 hostů";
        QTest::newRow("hours 1") << l.durationHours(1) << "1 hodina";
        QTest::newRow("hours 2") << l.durationHours(2) << "2 hodiny";
        // Eleven is other ("hodin"), because few covers only 2 to 4.
        QTest::newRow("hours 11") << l.durationHours(11) << "11 hodin";
        QTest::newRow("minutes 3") << l.durationMinutes(3) << "3 min";
        QTest::newRow("history 3") << l.historyCount(3) << "3 záznamy";
        QTest::newRow("controllers 5") << l.profileControllerCount(5) << "5 kontrolérů";
        // In Czech these four choose by count too: the participle and "all" change with the noun.
        QTest::newRow("created 1") << l.createdMany(1) << "Vytvořen 1 voucher";
        QTest::newRow("created 3") << l.createdMany(3) << "Vytvořeny 3 vouchery";
        QTest::newRow("created 5") << l.createdMany(5) << "Vytvořeno 5 voucherů";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "Vybrán 1 voucher";
        QTest::newRow("selected 3") << l.printSelectionCount(3) << "Vybrány 3 vouchery";
        QTest::newRow("selected 5") << l.printSelectionCount(5) << "Vybráno 5 voucherů";
        // With a count of 1, the "all" word is dropped. The next two rows show few as "všechny"
        // and other as "všech".
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Zneplatnit 1 voucher?";
        QTest::newRow("revoke all 2") << l.revokeAllTitle(2) << "Zneplatnit všechny 2 vouchery?";
        QTest::newRow("revoke all 12") << l.revokeAllTitle(12) << "Zneplatnit všech 12 voucherů?";
        QTest::newRow("revoke many 2") << l.revokeManyTitle(2) << "Zneplatnit 2 vouchery?";
        // The guest and voucher nouns are chosen by their own counts: 2 gives few ("hosté") and 5
        // gives other ("voucherů").
        QTest::newRow("preset 2 5") << l.proxyPresetDetails("D", 2, 5) << "D · 2 hosté · 5 voucherů";
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("D", 1, 5) << "D · 1 host · 5 voucherů";
        QTest::newRow("usage") << l.guestUsage(2, 10) << "použito 2 z 10";
        QTest::newRow("remaining hours") << l.remainingHours(3) << "zbývá 3 h";
        QTest::newRow("under a minute") << l.remainingUnderAMinute() << "zbývá <1 min";
        // A negative bound is printed with its sign, and the unit is passed through as given.
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "min") << "Hodnota musí být mezi -3 a 5 min.";
        // The %1 and {p} in the argument stay literal, so the profile name is not treated as a
        // pattern.
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Přidat kontrolér do „ %1 {p} “";
        QTest::newRow("two texts") << l.controllersProxyToken("P", "T") << "P · token „T“";
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("časový limit"))
                                   << "Kontrolér není dostupný: časový limit";
        QTest::newRow("printing") << l.printWorking() << "Připravuji …";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app – odpovídáme do jednoho dne";
        QTest::newRow("byline") << l.headerByline() << "od tessevo.app";
        QTest::newRow("same text") << l.vouchersTitle() << "Vouchery";
        // Any Czech-speaking country gets the Czech table.
        QTest::newRow("cs-CZ") << lookupAppLocalizations(AppLocale::fromTag("cs-CZ")).commonCancel() << "Zrušit";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestTableCs)
#include "tst_table_cs.moc"
