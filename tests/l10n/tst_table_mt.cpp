#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Maltese table: every key Maltese except those that read the same as in English, and the
// four-way plural choice by the last two digits of the count.
class TestTableMt : public QObject {
    Q_OBJECT

private:
    static AppLocalizations mt() { return lookupAppLocalizations(AppLocale(QStringLiteral("mt"))); }

private slots:
    void everyKeyIsMaltese()
    {
        const QStringList faults = testsupport::translationFaults(mt(),
            { "commonOk", "controllersProxyToken", "createDownloadLimit", "createUploadLimit", "headerAppName",
                "headerSettings", "presetSummaryCount", "printStepFormat", "profileImportPasteHint",
                "settingsAboutCopyright", "shareWifiPassword", "tabWifi", "trayTooltip", "wifiPasswordPlaceholder",
                "wifiTitle",
                // "{count} min" in every form reads as the English for every count.
                "durationMinutes" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = mt();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // 1 is one; 2 has no form of its own and takes few, as do 0 and 3 to 10; 11 to 19 are
        // many; the rest is other. Above 100 only the last two digits count.
        QTest::newRow("days 1") << l.durationDays(1) << "1 jum";
        QTest::newRow("days 2") << l.durationDays(2) << "2 ijiem";
        QTest::newRow("days 0") << l.durationDays(0) << "0 ijiem";
        QTest::newRow("days 10") << l.durationDays(10) << "10 ijiem";
        QTest::newRow("days 11") << l.durationDays(11) << "11 jum";
        QTest::newRow("days 19") << l.durationDays(19) << "19 jum";
        QTest::newRow("days 20") << l.durationDays(20) << "20 jum";
        QTest::newRow("days 102") << l.durationDays(102) << "102 jum";
        QTest::newRow("days 103") << l.durationDays(103) << "103 ijiem";
        QTest::newRow("days 111") << l.durationDays(111) << "111 jum";
        QTest::newRow("days 365") << l.durationDays(365) << "365 jum";
        QTest::newRow("hours 3") << l.durationHours(3) << "3 sigħat";
        QTest::newRow("guests 5") << l.guestLimit(5) << "5 mistednin";
        QTest::newRow("history 4") << l.historyCount(4) << "4 dħul";
        QTest::newRow("controllers 2") << l.profileControllerCount(2) << "2 kontrolluri";
        // The four keys that choose a form only in some languages do so in Maltese.
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Tirrevoka l-vawċer?";
        QTest::newRow("revoke all 3") << l.revokeAllTitle(3) << "Tirrevoka l-3 vawċers kollha?";
        QTest::newRow("revoke all 15") << l.revokeAllTitle(15) << "Tirrevoka l-15 vawċer kollha?";
        QTest::newRow("revoke many 2") << l.revokeManyTitle(2) << "Tirrevoka 2 vawċers?";
        QTest::newRow("revoke many 1") << l.revokeManyTitle(1) << "Tirrevoka 1 vawċer?";
        QTest::newRow("created 4") << l.createdMany(4) << "4 vawċers maħluqa";
        QTest::newRow("created 25") << l.createdMany(25) << "25 vawċer maħluq";
        QTest::newRow("selected 7") << l.printSelectionCount(7) << "7 vawċers magħżula";
        QTest::newRow("preset 2 12") << l.proxyPresetDetails("D", 2, 12) << "D · 2 mistednin · 12 vawċer";
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("D", 1, 5) << "D · 1 mistieden · 5 vawċers";
        QTest::newRow("http") << l.errHttp(503) << "It-talba falliet (HTTP 503)";
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "min") << "Għandu jkun bejn -3 u 5 min.";
        QTest::newRow("remaining days") << l.remainingDays(3) << "3j fadal";
        QTest::newRow("under a minute") << l.remainingUnderAMinute() << "<1m fadal";
        QTest::newRow("elided location") << l.historyLocation(" /x ") << "Maħżun f’ /x ";
        QTest::newRow("any value") << l.mcpFailed(std::runtime_error("port okkupat")) << "Ma setax jibda: port okkupat";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app — nirrispondu fi żmien jum";
        QTest::newRow("byline") << l.headerByline() << "minn tessevo.app";
        QTest::newRow("mt-MT") << lookupAppLocalizations(AppLocale::fromTag("mt-MT")).tabVouchers() << "Vawċers";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestTableMt)
#include "tst_table_mt.moc"
