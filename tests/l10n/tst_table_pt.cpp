/*
 * Checks the Brazilian Portuguese table: translationFaults scans all keys against an exemption
 * list, and composedTexts compares texts built in composedTexts_data against exact strings. The
 * last rows check locale routing: from the country in the AppLocale, lookupAppLocalizations
 * returns either this table or the European one.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Brazilian Portuguese table: every key Portuguese except those that read the same as in
// English, and the composed texts and plural choices as written for Brazil.
class TestTablePt : public QObject {
    Q_OBJECT

private:
    // Uses the language only, with no country; the rows at the end show that this resolves the
    // same way as pt-BR and pt-AO.
    static AppLocalizations pt() { return lookupAppLocalizations(AppLocale(QStringLiteral("pt"))); }

private slots:
    void everyKeyIsPortuguese()
    {
        const QStringList faults = testsupport::translationFaults(pt(),
            { "addModeProxy", "commonOk", "controllersProxyToken", "createDownloadLimit", "createSite",
                "createUploadLimit", "durationMinutes", "headerAppName", "presetSummaryCount", "profileImportPasteHint",
                "settingsAboutCopyright", "tabVouchers", "trayTooltip", "vouchersTitle", "vouchersTitleCount",
                "vpresetsCount", "wifiChipManual" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = pt();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Portuguese puts 0 in the one category, but the one form writes the digit 1, so 0 takes
        // the other form; a million is "many", which these texts leave to the other form.
        QTest::newRow("days 1") << l.durationDays(1) << "1 dia";
        QTest::newRow("days 0") << l.durationDays(0) << "0 dias";
        QTest::newRow("days 2") << l.durationDays(2) << "2 dias";
        // The count is written as plain digits with no thousands separator, and a million takes
        // the same dias as 2.
        QTest::newRow("days 1000000") << l.durationDays(1000000) << "1000000 dias";
        QTest::newRow("hours 1") << l.durationHours(1) << "1 hora";
        QTest::newRow("minutes 5") << l.durationMinutes(5) << "5 min";
        QTest::newRow("guests 0") << l.guestLimit(0) << "0 convidados";
        QTest::newRow("history 1") << l.historyCount(1) << "1 registro";
        QTest::newRow("controllers 3") << l.profileControllerCount(3) << "3 controladores";
        // Both counts are 1, so both nouns are singular. The next rows show each count choosing
        // apart from the other: 5 convidados beside 2 vouchers, and 1 convidado beside 5 vouchers.
        QTest::newRow("preset 1 1") << l.proxyPresetDetails("D", 1, 1) << "D · 1 convidado · 1 voucher";
        QTest::newRow("preset 5 2") << l.proxyPresetDetails("D", 5, 2) << "D · 5 convidados · 2 vouchers";
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("D", 1, 5) << "D · 1 convidado · 5 vouchers";
        // These four keep their plural wording for every count.
        QTest::newRow("revoke many 1") << l.revokeManyTitle(1) << "Revogar 1 vouchers?";
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Revogar todos os 1 vouchers?";
        QTest::newRow("created 3") << l.createdMany(3) << "3 vouchers criados";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "1 vouchers selecionados";
        // remainingMinutes and remainingDays join number and unit with no space, as in 5min and
        // 2d, while remainingUnderAMinute uses the singular restante.
        QTest::newRow("remaining minutes") << l.remainingMinutes(5) << "5min restantes";
        QTest::newRow("remaining days") << l.remainingDays(2) << "2d restantes";
        QTest::newRow("under a minute") << l.remainingUnderAMinute() << "<1min restante";
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "min") << "Deve estar entre -3 e 5 min.";
        // The status code is inserted as a plain number inside the parentheses.
        QTest::newRow("http") << l.errHttp(503) << "A requisição falhou (HTTP 503)";
        // The placeholders and outer spaces in the argument survive unchanged inside the curly
        // quotes.
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Adicionar controlador a “ %1 {p} ”";
        // Each of the two arguments is inserted once: P before the dot, and T inside the quotes
        // after token.
        QTest::newRow("two texts") << l.controllersProxyToken("P", "T") << "P · token “T”";
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("tempo esgotado"))
                                   << "Não foi possível acessar o controlador: tempo esgotado";
        QTest::newRow("limit") << l.presetsLimitReached(8) << "Remova uma antes — o limite é 8.";
        QTest::newRow("qr hint") << l.printQrOnOpenHint("Hotel") << "Ao escanear, conecta a Hotel.";
        QTest::newRow("api key") << l.addApiKey() << "Chave de API";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app — respondemos em até um dia";
        QTest::newRow("byline") << l.headerByline() << "por tessevo.app";
        QTest::newRow("share subtitle") << l.profileShareSubtitle()
                                        << "Abra o Tessevo no outro dispositivo e escaneie este código.";
        QTest::newRow("same text") << l.wifiTitle() << "Wi-Fi";
        // Brazil, any other country but Portugal, and no country all get this table.
        QTest::newRow("pt-BR") << lookupAppLocalizations(AppLocale::fromTag("pt-BR")).durationHours(2) << "2 horas";
        QTest::newRow("pt-AO") << lookupAppLocalizations(AppLocale::fromTag("pt-AO")).tabWifi() << "Wi-Fi";
        // This row alone tells the European table apart: if pt-PT fell back to the Brazilian
        // table, tabWifi would read Wi-Fi and the row would fail.
        QTest::newRow("pt-PT differs") << lookupAppLocalizations(AppLocale::fromTag("pt-PT")).tabWifi() << "WiFi";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// Creates a QCoreApplication with no GUI and runs each private slot as a test; the moc include
// below supplies the Q_OBJECT code for this class.
QTEST_GUILESS_MAIN(TestTablePt)
#include "tst_table_pt.moc"
