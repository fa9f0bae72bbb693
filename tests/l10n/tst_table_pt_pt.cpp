/*
 * Checks the European Portuguese table, which lookupAppLocalizations returns here when the locale
 * carries the PT country. translationFaults scans all keys; composedTexts_data builds texts
 * through ptPt(), and composedTexts compares them. One group of rows expects the Brazilian wording
 * for keys without a European text, so a change to the Brazilian table can also move expectations
 * here.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The European Portuguese table: its own texts for the keys it words differently, the Brazilian
// texts for all others, and the European plural rule (0 is plural, unlike in Brazil).
class TestTablePtPt : public QObject {
    Q_OBJECT

private:
    static AppLocalizations ptPt()
    {
        // Both language and country are given; the pt tests show that the language alone yields
        // the Brazilian table.
        return lookupAppLocalizations(AppLocale(QStringLiteral("pt"), QStringLiteral("PT")));
    }

private slots:
    void everyKeyIsEuropeanPortuguese()
    {
        // Compared with the Brazilian list, this list adds tabWifi and wifiTitle and drops
        // createDownloadLimit and createUploadLimit, so those two must be worded unlike English
        // here.
        const QStringList faults = testsupport::translationFaults(ptPt(),
            { "addModeProxy", "commonOk", "controllersProxyToken", "createSite", "headerAppName", "presetSummaryCount",
                "profileImportPasteHint", "settingsAboutCopyright", "tabVouchers", "tabWifi", "trayTooltip",
                "vouchersTitle", "vouchersTitleCount", "vpresetsCount", "wifiChipManual", "wifiTitle",
                // "{count} min" in both forms reads as the English for every count.
                "durationMinutes" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = ptPt();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Only 1 is singular; 0 and a million take the other form.
        QTest::newRow("days 1") << l.durationDays(1) << "1 dia";
        QTest::newRow("days 0") << l.durationDays(0) << "0 dias";
        QTest::newRow("days 2") << l.durationDays(2) << "2 dias";
        QTest::newRow("days 1000000") << l.durationDays(1000000) << "1000000 dias";
        QTest::newRow("history 1") << l.historyCount(1) << "1 entrada";
        QTest::newRow("history 3") << l.historyCount(3) << "3 entradas";
        QTest::newRow("guests 0") << l.guestLimit(0) << "0 convidados";
        QTest::newRow("controllers 1") << l.profileControllerCount(1) << "1 controlador";
        QTest::newRow("preset 1 2") << l.proxyPresetDetails("D", 1, 2) << "D · 1 convidado · 2 vouchers";
        // 0 guests takes the plural convidados, while 1 voucher stays singular.
        QTest::newRow("preset 0 1") << l.proxyPresetDetails("D", 0, 1) << "D · 0 convidados · 1 voucher";
        // The countdowns start with faltam, but the under-a-minute text below uses the singular
        // falta.
        QTest::newRow("remaining hours") << l.remainingHours(2) << "faltam 2 h";
        QTest::newRow("remaining minutes") << l.remainingMinutes(5) << "faltam 5 min";
        QTest::newRow("under a minute") << l.remainingUnderAMinute() << "falta <1 min";
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "min") << "Tem de estar entre -3 e 5 min.";
        QTest::newRow("http") << l.errHttp(404) << "O pedido falhou (HTTP 404)";
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("tempo esgotado"))
                                   << "Não é possível aceder ao controlador: tempo esgotado";
        // The password is inserted unchanged, so its leading space gives two spaces after the
        // colon and its trailing space ends the text.
        QTest::newRow("password") << l.shareWifiPassword(" a b ") << "Palavra-passe:  a b ";
        QTest::newRow("same text") << l.wifiQrCopy() << "Copiar palavra-passe";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app — respondemos num dia";
        QTest::newRow("share subtitle") << l.profileShareSubtitle()
                                        << "Abre o Tessevo no outro dispositivo e digitaliza este código.";
        // Keys without a European text of their own answer with the Brazilian one.
        QTest::newRow("inherited selected") << l.vouchersSelected(4) << "4 selecionados";
        QTest::newRow("inherited revoke all") << l.revokeAllTitle(3) << "Revogar todos os 3 vouchers?";
        QTest::newRow("inherited api key") << l.addApiKey() << "Chave de API";
        QTest::newRow("inherited byline") << l.headerByline() << "por tessevo.app";
        // The code uses an underscore, pt_PT, not the hyphen of pt-PT.
        QTest::newRow("locale code") << l.localeCode() << "pt_PT";
        // fromTag also accepts the underscore form and resolves it to this table.
        QTest::newRow("pt_PT tag") << lookupAppLocalizations(AppLocale::fromTag("pt_PT")).tabWifi() << "WiFi";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// Runs each private slot as a test under a QCoreApplication.
QTEST_GUILESS_MAIN(TestTablePtPt)
#include "tst_table_pt_pt.moc"
