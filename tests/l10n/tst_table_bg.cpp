/*
 * Checks the Bulgarian localisation. One test requires every key to be translated except a listed
 * set that stays as in English. The other compares the composed strings from AppLocalizations,
 * including plural choices, placeholders and region lookup, with literal expected texts. The data
 * function computes each actual string when it builds its row, so composedTexts only compares two
 * strings.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Bulgarian table: every key Bulgarian except those that read the same as in English, and the
// composed texts and plural choices as written for Bulgarian.
class TestTableBg : public QObject {
    Q_OBJECT

private:
    // The table comes from lookupAppLocalizations with a bare language code, which is the same
    // entry point the region rows use.
    static AppLocalizations bg() { return lookupAppLocalizations(AppLocale(QStringLiteral("bg"))); }

private slots:
    void everyKeyIsBulgarian()
    {
        // The listed key names are passed as exceptions, and every other fault comes back as one
        // line of the failure message.
        const QStringList faults = testsupport::translationFaults(bg(),
            { "commonOk", "headerAppName", "presetSummaryCount", "profileImportPasteHint", "settingsAboutCopyright",
                "tabWifi", "trayTooltip", "wifiTitle" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = bg();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Only the count 1 takes the one form; 0, 11 and 21 take the other form.
        QTest::newRow("days 0") << l.durationDays(0) << "0 дни";
        QTest::newRow("days 1") << l.durationDays(1) << "1 ден";
        QTest::newRow("days 2") << l.durationDays(2) << "2 дни";
        QTest::newRow("days 11") << l.durationDays(11) << "11 дни";
        QTest::newRow("days 21") << l.durationDays(21) << "21 дни";
        QTest::newRow("hours 1") << l.durationHours(1) << "1 час";
        QTest::newRow("hours 5") << l.durationHours(5) << "5 часа";
        // The minutes abbreviation "мин" is the same for every count.
        QTest::newRow("minutes 5") << l.durationMinutes(5) << "5 мин";
        QTest::newRow("history 1") << l.historyCount(1) << "1 запис";
        QTest::newRow("history 3") << l.historyCount(3) << "3 записа";
        // For 0, the other form "контролера" is used, while 1 takes "контролер".
        QTest::newRow("controllers 0") << l.profileControllerCount(0) << "0 контролера";
        QTest::newRow("controllers 1") << l.profileControllerCount(1) << "1 контролер";
        QTest::newRow("guests 2") << l.guestLimit(2) << "2 гости";
        // The guest and voucher nouns are each chosen by their own count, so 1 and 5 give "гост"
        // and "ваучера".
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("L", 1, 5) << "L · 1 гост · 5 ваучера";
        QTest::newRow("preset 5 1") << l.proxyPresetDetails("L", 5, 1) << "L · 5 гости · 1 ваучер";
        // These four keep their words for every count.
        QTest::newRow("revoke many 1") << l.revokeManyTitle(1) << "Да се анулират ли 1 ваучера?";
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Да се анулират ли всичките 1 ваучера?";
        QTest::newRow("created 1") << l.createdMany(1) << "Създадени ваучери: 1";
        QTest::newRow("selected 7") << l.printSelectionCount(7) << "Избрани ваучери: 7";
        QTest::newRow("remaining days") << l.remainingDays(3) << "остават 3 д";
        QTest::newRow("under a minute") << l.remainingUnderAMinute() << "остава <1 мин";
        QTest::newRow("usage") << l.guestUsage(2, 10) << "2 / 10 използвани";
        // A negative lower bound is printed with its minus sign, and the unit is inserted exactly
        // as passed.
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "мин") << "Трябва да е между -3 и 5 мин.";
        QTest::newRow("http") << l.errHttp(503) << "Заявката е неуспешна (HTTP 503)";
        // The %1 and {p} inside the argument come out unchanged, so the name is substituted once
        // and not read again as a pattern.
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Добавяне на контролер към „ %1 {p} “";
        QTest::newRow("two texts") << l.controllersProxyToken("P", "T") << "P · токен „T“";
        // The exception's message text is inserted after the colon.
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("изтекло време"))
                                   << "Контролерът е недостъпен: изтекло време";
        QTest::newRow("limit") << l.presetsLimitReached(8) << "Първо премахнете един — лимитът е 8.";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app — отговаряме до един ден";
        QTest::newRow("byline") << l.headerByline() << "от tessevo.app";
        QTest::newRow("share subtitle") << l.profileShareSubtitle()
                                        << "Отворете Tessevo на другото устройство и сканирайте този код.";
        QTest::newRow("working") << l.printWorking() << "Подготовка …";
        QTest::newRow("same text") << l.unitMinutes() << "Минути";
        // Any Bulgarian-speaking country gets the Bulgarian table.
        QTest::newRow("bg-BG") << lookupAppLocalizations(AppLocale::fromTag("bg-BG")).tabVouchers() << "Ваучери";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestTableBg)
#include "tst_table_bg.moc"
