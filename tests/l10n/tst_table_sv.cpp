/*
 * Checks the Swedish table: translationFaults scans all keys, and composedTexts compares texts
 * built in composedTexts_data against exact strings. The last row checks that a Swedish tag with
 * the Finnish region still gets this table.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Swedish table: every key Swedish except those that read the same as in English, and the
// composed texts and plural choices as written for Swedish.
class TestTableSv : public QObject {
    Q_OBJECT

private:
    static AppLocalizations sv() { return lookupAppLocalizations(AppLocale(QStringLiteral("sv"))); }

private slots:
    void everyKeyIsSwedish()
    {
        const QStringList faults = testsupport::translationFaults(sv(),
            { "addModeController", "addModeProxy", "commonOk", "controllerListTitle", "createDataLimit", "createSite",
                "headerAppName", "presetSummaryCount", "printStepFormat", "profileImportPasteHint",
                "settingsAboutCopyright", "tabVouchers", "tabWifi", "trayTooltip", "vouchersTitle",
                "vouchersTitleCount", "vpresetsCount", "wifiTitle",
                // The Swedish words of these two happen to be the English ones in every form.
                "profileControllerCount", "durationMinutes" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = sv();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Swedish also chooses by count in createdMany.
        QTest::newRow("created 0") << l.createdMany(0) << "0 vouchers skapade";
        // Unlike the fixed-wording texts below, a count of 1 makes both noun and participle
        // singular: voucher skapad.
        QTest::newRow("created 1") << l.createdMany(1) << "1 voucher skapad";
        QTest::newRow("created 2") << l.createdMany(2) << "2 vouchers skapade";
        QTest::newRow("days 0") << l.durationDays(0) << "0 dagar";
        QTest::newRow("days 1") << l.durationDays(1) << "1 dag";
        // 21 takes the plural dagar, because only the count 1 is singular.
        QTest::newRow("days 21") << l.durationDays(21) << "21 dagar";
        QTest::newRow("hours 1") << l.durationHours(1) << "1 timme";
        QTest::newRow("hours 2") << l.durationHours(2) << "2 timmar";
        QTest::newRow("preset 1 1") << l.proxyPresetDetails("N", 1, 1) << "N · 1 gäst · 1 voucher";
        // Each count chooses on its own: 2 gäster beside 10 vouchers.
        QTest::newRow("preset 2 10") << l.proxyPresetDetails("N", 2, 10) << "N · 2 gäster · 10 vouchers";
        // These three keep their words for every count.
        QTest::newRow("revoke many 1") << l.revokeManyTitle(1) << "Återkalla 1 vouchers?";
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Återkalla alla 1 vouchers?";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "1 vouchers valda";
        QTest::newRow("limit") << l.presetsLimitReached(5) << "Ta bort en först – högst 5 är tillåtna.";
        // Minutes put a space before min and kvar after it.
        QTest::newRow("remaining minutes") << l.remainingMinutes(15) << "15 min kvar";
        QTest::newRow("remaining under a minute") << l.remainingUnderAMinute() << "<1 min kvar";
        // Swedish uses ” on both sides of the token.
        QTest::newRow("quoted token") << l.controllersProxyToken("P", "T") << "P · token ”T”";
        // The doubled backslash in the literal yields a backslash followed by n, not a newline.
        // That pair and {x} come out unchanged, and the argument's trailing space plus the text's
        // own space give two spaces before måste.
        QTest::newRow("verbatim text") << l.setupRequiredField(" {x} \\n ") << " {x} \\n  måste fyllas i.";
        // A seven-digit code is printed whole, with no digit grouping.
        QTest::newRow("http") << l.errHttp(1000000) << "Begäran misslyckades (HTTP 1000000)";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app – vi svarar inom ett dygn";
        QTest::newRow("byline") << l.headerByline() << "av tessevo.app";
        QTest::newRow("sv-FI") << lookupAppLocalizations(AppLocale::fromTag("sv-FI")).commonSave() << "Spara";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// Runs the slots under a QCoreApplication; the moc include supplies the Q_OBJECT code for this
// class.
QTEST_GUILESS_MAIN(TestTableSv)
#include "tst_table_sv.moc"
