/*
 * Checks the Italian table looked up for the code "it". One slot fails if
 * testsupport::translationFaults reports any key outside a fixed exempt list. A data-driven pair
 * compares composed texts with exact Italian strings for chosen counts, names and errors. The
 * actual strings are all computed in composedTexts_data, and QtTest runs composedTexts once per
 * row to compare them.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Italian table: every key Italian except those that read the same as in English, and the
// composed texts and plural choices as written for Italian.
class TestTableIt : public QObject {
    Q_OBJECT

private:
    static AppLocalizations it() { return lookupAppLocalizations(AppLocale(QStringLiteral("it"))); }

private slots:
    void everyKeyIsItalian()
    {
        // durationMinutes is exempt because "min" serves for every count, as the rows for 1 and 5
        // below show.
        const QStringList faults = testsupport::translationFaults(it(),
            { "addModeController", "addModeProxy", "commonOk", "controllersProxyToken", "createDownloadLimit",
                "createUploadLimit", "durationMinutes", "headerAppName", "presetSummaryCount", "profileImportPasteHint",
                "settingsAboutCopyright", "setupCloudChoiceTitle", "shareWifiPassword", "trayTooltip",
                "wifiPasswordPlaceholder" });
        // Reports every fault, one per line, in a single failure message.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = it();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Only 1 takes the one form; a whole million falls in a category Italian texts have no form for.
        QTest::newRow("days 1") << l.durationDays(1) << "1 giorno";
        QTest::newRow("days 0") << l.durationDays(0) << "0 giorni";
        QTest::newRow("days 2") << l.durationDays(2) << "2 giorni";
        QTest::newRow("days 21") << l.durationDays(21) << "21 giorni";
        // The row shows that this missing category falls back to the other wording, "giorni", and
        // not to the one form.
        QTest::newRow("days 1000000") << l.durationDays(1000000) << "1000000 giorni";
        QTest::newRow("hours 1") << l.durationHours(1) << "1 ora";
        QTest::newRow("hours 2") << l.durationHours(2) << "2 ore";
        QTest::newRow("minutes 1") << l.durationMinutes(1) << "1 min";
        QTest::newRow("minutes 5") << l.durationMinutes(5) << "5 min";
        // 1 and 3 both give "controller", so the one and other forms of this key read alike.
        QTest::newRow("controllers 1") << l.profileControllerCount(1) << "1 controller";
        QTest::newRow("controllers 3") << l.profileControllerCount(3) << "3 controller";
        QTest::newRow("history 2") << l.historyCount(2) << "2 voci";
        // Each count chooses its form on its own. 1 guest with 12 vouchers gives "ospite", while 2
        // guests with 1 voucher gives "ospiti". "voucher" stays the same in both.
        QTest::newRow("preset 1 12") << l.proxyPresetDetails("Giorno", 1, 12) << "Giorno · 1 ospite · 12 voucher";
        QTest::newRow("preset 2 1") << l.proxyPresetDetails("Giorno", 2, 1) << "Giorno · 2 ospiti · 1 voucher";
        // These keep their plural wording for every count.
        QTest::newRow("created 1") << l.createdMany(1) << "1 voucher creati";
        QTest::newRow("created 5") << l.createdMany(5) << "5 voucher creati";
        QTest::newRow("revoke all 3") << l.revokeAllTitle(3) << "Revocare tutti i 3 voucher?";
        QTest::newRow("revoke many 3") << l.revokeManyTitle(3) << "Revocare 3 voucher?";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "1 voucher selezionati";
        // The unit letter joins the number directly.
        QTest::newRow("remaining days") << l.remainingDays(3) << "3g rimasti";
        QTest::newRow("remaining hours") << l.remainingHours(5) << "5h rimaste";
        // The unit is an arbitrary marker, written after the upper bound and before the closing
        // full stop.
        QTest::newRow("out of range") << l.createOutOfRange(1, 30, "U") << "Deve essere tra 1 e 30 U.";
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "min") << "Deve essere tra -3 e 5 min.";
        QTest::newRow("http") << l.errHttp(503) << "Richiesta non riuscita (HTTP 503)";
        // The argument's "%1", "{p}" and outer spaces must come through literally between the
        // curly quotes.
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Aggiungi controller a “ %1 {p} ”";
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("timeout"))
                                   << "Impossibile raggiungere il controller: timeout";
        QTest::newRow("storage location") << l.storageLocation(QStringLiteral("/x")) << "Salvato in /x";
        QTest::newRow("limit") << l.presetsLimitReached(8) << "Rimuovine prima uno: il limite è 8.";
        QTest::newRow("en dash") << l.testLabelPreviewHint() << "Dati di esempio – non è un voucher valido.";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app: rispondiamo entro un giorno";
        QTest::newRow("byline") << l.headerByline() << "di tessevo.app";
        QTest::newRow("same text") << l.vouchersTitle() << "Voucher";
        // Any Italian-speaking country gets the Italian table.
        QTest::newRow("it-CH") << lookupAppLocalizations(AppLocale::fromTag("it-CH")).tabWifi() << "Wi-Fi";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        // Exact QString comparison, reported under the row's name.
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestTableIt)
#include "tst_table_it.moc"
