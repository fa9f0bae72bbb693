/*
 * Checks the Danish localisation. One test requires every key to be Danish except a listed set
 * that keeps its English text, and the other compares composed strings with literal Danish texts.
 * Only the count 1 takes the singular form, and a few texts keep the plural for every count. The
 * last row resolves a region tag to the Danish table.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Danish table: every key Danish except those that read the same as in English, and the
// composed texts and plural choices as written for Danish.
class TestTableDa : public QObject {
    Q_OBJECT

private:
    static AppLocalizations da() { return lookupAppLocalizations(AppLocale(QStringLiteral("da"))); }

private slots:
    void everyKeyIsDanish()
    {
        // This exception list is longer than for the other tables, because more keys read the same
        // as in English here, such as the limit and mode labels.
        const QStringList faults = testsupport::translationFaults(da(),
            { "addModeController", "addModeProxy", "commonOk", "controllersProxyToken", "createDownloadLimit",
                "createSite", "createUploadLimit", "headerAppName", "presetSummaryCount", "printStepFormat",
                "profileImportPasteHint", "settingsAboutCopyright", "setupCloudChoiceTitle", "tabWifi", "trayTooltip",
                "wifiTitle" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        // Each row stores the string built by the table, next to its expected text.
        const AppLocalizations l = da();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Only the count 1 takes the one form.
        QTest::newRow("days 0") << l.durationDays(0) << "0 dage";
        QTest::newRow("days 1") << l.durationDays(1) << "1 dag";
        QTest::newRow("days 2") << l.durationDays(2) << "2 dage";
        QTest::newRow("days 21") << l.durationDays(21) << "21 dage";
        QTest::newRow("hours 1") << l.durationHours(1) << "1 time";
        QTest::newRow("hours 2") << l.durationHours(2) << "2 timer";
        QTest::newRow("history 1") << l.historyCount(1) << "1 post";
        QTest::newRow("history 7") << l.historyCount(7) << "7 poster";
        // Zero takes the plural "controllere", not the singular.
        QTest::newRow("controllers 0") << l.profileControllerCount(0) << "0 controllere";
        // The abbreviation "min." is the same for 1 and for 20.
        QTest::newRow("minutes 1") << l.durationMinutes(1) << "1 min.";
        QTest::newRow("minutes 20") << l.durationMinutes(20) << "20 min.";
        // Guests and vouchers are chosen by their own counts, so swapping 1 and 5 swaps which noun
        // is singular.
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("N", 1, 5) << "N · 1 gæst · 5 vouchere";
        QTest::newRow("preset 5 1") << l.proxyPresetDetails("N", 5, 1) << "N · 5 gæster · 1 voucher";
        // These four keep their words for every count.
        QTest::newRow("created 1") << l.createdMany(1) << "1 vouchere oprettet";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "1 vouchere valgt";
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Tilbagekald alle 1 vouchere?";
        QTest::newRow("revoke many 1") << l.revokeManyTitle(1) << "Tilbagekald 1 vouchere?";
        QTest::newRow("remaining minutes") << l.remainingMinutes(5) << "5 min. tilbage";
        QTest::newRow("remaining under a minute") << l.remainingUnderAMinute() << "<1 min. tilbage";
        QTest::newRow("usage") << l.guestUsage(2, 10) << "2 / 10 brugt";
        // A negative revision number is printed with its minus sign.
        QTest::newRow("negative") << l.cloudSavedRevision(-3) << "Krypteret cloudkonfiguration gemt · version -3";
        // Quote marks already in the name are kept, so they sit inside the text's own quotes and
        // look doubled.
        QTest::newRow("quoted profile") << l.connectAddToProfile("“q”") << "Tilføj controller til ““q””";
        QTest::newRow("limit") << l.presetsLimitReached(8) << "Fjern først en – grænsen er 8.";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app – vi svarer inden for en dag";
        QTest::newRow("byline") << l.headerByline() << "af tessevo.app";
        // A tag with a region resolves to the Danish table.
        QTest::newRow("da-GL") << lookupAppLocalizations(AppLocale::fromTag("da-GL")).commonSave() << "Gem";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestTableDa)
#include "tst_table_da.moc"
