/*
 * Checks the Slovak table: translationFaults scans all keys against the exemption list, and
 * composedTexts compares texts built in composedTexts_data against exact strings. The plural rows
 * cover all three forms. The rows for fixed-wording texts show where Slovak does not agree with
 * the count, and the last row checks a Slovak tag with a region.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Slovak table: every key Slovak except those that read the same as in English, and the
// composed texts and plural choices (one, few for 2 to 4 only, other) as written for Slovak.
class TestTableSk : public QObject {
    Q_OBJECT

private:
    static AppLocalizations sk() { return lookupAppLocalizations(AppLocale(QStringLiteral("sk"))); }

private slots:
    void everyKeyIsSlovak()
    {
        const QStringList faults = testsupport::translationFaults(sk(),
            { "commonOk", "headerAppName", "presetSummaryCount", "profileImportPasteHint", "settingsAboutCopyright",
                "tabWifi", "trayTooltip", "wifiTitle",
                // Slovak writes minutes as "min" for every count, which is the English abbreviation.
                "durationMinutes" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = sk();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // The few form covers 2 to 4 only, not 22 to 24 or 102 to 104.
        QTest::newRow("days 0") << l.durationDays(0) << "0 dní";
        QTest::newRow("days 1") << l.durationDays(1) << "1 deň";
        QTest::newRow("days 2") << l.durationDays(2) << "2 dni";
        QTest::newRow("days 4") << l.durationDays(4) << "4 dni";
        QTest::newRow("days 5") << l.durationDays(5) << "5 dní";
        // 21 takes dní, because the one form matches only the count 1, not a last digit of 1.
        QTest::newRow("days 21") << l.durationDays(21) << "21 dní";
        QTest::newRow("days 22") << l.durationDays(22) << "22 dní";
        QTest::newRow("days 102") << l.durationDays(102) << "102 dní";
        QTest::newRow("hours 1") << l.durationHours(1) << "1 hodina";
        QTest::newRow("hours 3") << l.durationHours(3) << "3 hodiny";
        // Hours show all three forms: hodina for 1, hodiny for 3 and hodín for 12.
        QTest::newRow("hours 12") << l.durationHours(12) << "12 hodín";
        QTest::newRow("guests 2") << l.guestLimit(2) << "2 hostia";
        QTest::newRow("history 7") << l.historyCount(7) << "7 záznamov";
        QTest::newRow("controllers 3") << l.profileControllerCount(3) << "3 kontroléry";
        // Slovak chooses by count in the two revoke titles only.
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Zneplatniť všetky 1 poukaz?";
        QTest::newRow("revoke all 3") << l.revokeAllTitle(3) << "Zneplatniť všetky 3 poukazy?";
        // The adjective changes along with the noun: všetky for 1 and 3, všetkých for 5. So both
        // words come from the count's plural form.
        QTest::newRow("revoke all 5") << l.revokeAllTitle(5) << "Zneplatniť všetkých 5 poukazov?";
        QTest::newRow("revoke many 2") << l.revokeManyTitle(2) << "Zneplatniť 2 poukazy?";
        QTest::newRow("revoke many 10") << l.revokeManyTitle(10) << "Zneplatniť 10 poukazov?";
        // 4 is few and gives poukazy; in the next row 1 voucher is singular, poukaz, beside 5
        // hostí.
        QTest::newRow("preset 1 4") << l.proxyPresetDetails("D", 1, 4) << "D · 1 hosť · 4 poukazy";
        QTest::newRow("preset 5 1") << l.proxyPresetDetails("D", 5, 1) << "D · 5 hostí · 1 poukaz";
        // createdMany keeps one wording for every count, so 1 and 3 both read poukazov
        // vytvorených.
        QTest::newRow("created 1") << l.createdMany(1) << "1 poukazov vytvorených";
        QTest::newRow("created 3") << l.createdMany(3) << "3 poukazov vytvorených";
        // The count follows a colon, so the noun does not agree with it.
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "Vybrané poukazy: 1";
        QTest::newRow("usage") << l.guestUsage(3, 10) << "použité 3 / 10";
        QTest::newRow("remaining hours") << l.remainingHours(5) << "zostáva 5 h";
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "min") << "Musí byť medzi -3 a 5 min.";
        // The text opens with the low „ and closes with “, and the argument's placeholders and
        // spaces survive unchanged between them.
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Pridať kontrolér do „ %1 {p} “";
        QTest::newRow("two texts") << l.controllersProxyToken("P", "T") << "P · token „T“";
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("časový limit"))
                                   << "Kontrolér sa nedá dosiahnuť: časový limit";
        // The size bounds are fixed numbers in the text, 30 to 150 mm by 20 to 100 mm, with no
        // arguments.
        QTest::newRow("range") << l.labelSizeInvalid() << "Zadajte šírku 30 – 150 mm a výšku 20 – 100 mm.";
        QTest::newRow("printing") << l.printWorking() << "Pripravuje sa …";
        // This line uses an en dash, where the Polish and Portuguese lines use an em dash.
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app – odpovedáme do jedného dňa";
        QTest::newRow("byline") << l.headerByline() << "od tessevo.app";
        QTest::newRow("same text") << l.vouchersTitle() << "Poukazy";
        // Any Slovak-speaking country gets the Slovak table.
        QTest::newRow("sk-SK") << lookupAppLocalizations(AppLocale::fromTag("sk-SK")).commonCancel() << "Zrušiť";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// Runs each private slot as a test under a QCoreApplication.
QTEST_GUILESS_MAIN(TestTableSk)
#include "tst_table_sk.moc"
