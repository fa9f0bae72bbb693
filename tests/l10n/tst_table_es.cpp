/*
 * Checks the Spanish localization table in two ways. One slot asks the shared translation checker
 * for keys still left in English, apart from a list of keys whose Spanish wording is the same. A
 * data-driven pair renders messages with sample counts and arguments and compares each with the
 * exact Spanish text. The rows are built once in composedTexts_data from a single table, then
 * compared one at a time in composedTexts.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Spanish table: every key Spanish except those that read the same as in English, and the
// composed texts and plural choices as written for Spanish.
class TestTableEs : public QObject {
    Q_OBJECT

private:
    // Looks up the table for the bare tag "es"; the es-MX row further down checks that a region
    // tag reaches the same table.
    static AppLocalizations es() { return lookupAppLocalizations(AppLocale(QStringLiteral("es"))); }

private slots:
    void everyKeyIsSpanish()
    {
        // Keys such as the voucher titles and durationMinutes are listed because their Spanish
        // text equals the English, for example "5 min", so the checker must not report them.
        const QStringList faults = testsupport::translationFaults(es(),
            { "tabVouchers", "vouchersTitle", "vpresetsCount", "wifiChipManual", "controllersProxyToken",
                "durationMinutes", "vouchersTitleCount", "presetSummaryCount", "headerAppName", "trayTooltip",
                "profileImportPasteHint", "settingsAboutCopyright" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = es();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Only 1 takes the one form; a whole million falls in a category Spanish texts have no form for.
        QTest::newRow("days 1") << l.durationDays(1) << "1 día";
        QTest::newRow("days 0") << l.durationDays(0) << "0 días";
        QTest::newRow("days 2") << l.durationDays(2) << "2 días";
        QTest::newRow("days 21") << l.durationDays(21) << "21 días";
        // The expected output uses the other form, so a count whose category has no Spanish form
        // must fall back to other rather than to the one form.
        QTest::newRow("days 1000000") << l.durationDays(1000000) << "1000000 días";
        QTest::newRow("hours 1") << l.durationHours(1) << "1 hora";
        // Both counts give "min", which is why durationMinutes appears in the exemption list.
        QTest::newRow("minutes 1") << l.durationMinutes(1) << "1 min";
        QTest::newRow("minutes 5") << l.durationMinutes(5) << "5 min";
        QTest::newRow("controllers 1") << l.profileControllerCount(1) << "1 controlador";
        QTest::newRow("controllers 3") << l.profileControllerCount(3) << "3 controladores";
        QTest::newRow("history 1") << l.historyCount(1) << "1 entrada";
        QTest::newRow("guests 4") << l.guestLimit(4) << "4 invitados";
        QTest::newRow("preset 1 1") << l.proxyPresetDetails("L", 1, 1) << "L · 1 invitado · 1 voucher";
        QTest::newRow("preset 2 10") << l.proxyPresetDetails("L", 2, 10) << "L · 2 invitados · 10 vouchers";
        // Each of the two counts picks its form independently, so 1 guest and 5 vouchers give a
        // singular and then a plural.
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("L", 1, 5) << "L · 1 invitado · 5 vouchers";
        // These keep their plural wording for every count.
        QTest::newRow("revoke all 5") << l.revokeAllTitle(5) << "¿Revocar los 5 vouchers?";
        // A count of 1 still produces "vouchers": these messages make no plural choice at all.
        QTest::newRow("revoke many 1") << l.revokeManyTitle(1) << "¿Revocar 1 vouchers?";
        QTest::newRow("created 1") << l.createdMany(1) << "1 vouchers creados";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "1 vouchers seleccionados";
        QTest::newRow("remaining days") << l.remainingDays(3) << "3 d restantes";
        QTest::newRow("out of range") << l.createOutOfRange(1, 60, "U") << "Debe estar entre 1 y 60 U.";
        // A negative lower bound keeps its sign, and the unit is appended as given, without
        // parentheses.
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "min") << "Debe estar entre -3 y 5 min.";
        QTest::newRow("history location") << l.historyLocation("/x") << "Guardado en /x";
        QTest::newRow("storage location") << l.storageLocation(QStringLiteral("/x")) << "Guardado en /x";
        // The status code is inserted as a plain integer.
        QTest::newRow("http") << l.errHttp(503) << "La solicitud ha fallado (HTTP 503)";
        // The placeholder-like text and padding spaces of the argument come through verbatim
        // inside the curly quotes.
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Añadir controlador a “ %1 {p} ”";
        // Only the exception's message text reaches the output, after the colon.
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("tiempo agotado"))
                                   << "No se puede acceder al controlador: tiempo agotado";
        QTest::newRow("limit") << l.presetsLimitReached(8) << "Elimina uno primero: el límite es 8.";
        // Spanish breaks clauses with a colon where English has a dash.
        QTest::newRow("no dash") << l.errAuth() << "Error de autenticación: comprueba la clave de API";
        // The colon style also applies here, in place of a dash after the address.
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app: respondemos en un día";
        QTest::newRow("byline") << l.headerByline() << "de tessevo.app";
        QTest::newRow("same text") << l.wifiTitle() << "Wi-Fi";
        // Spain and Latin America share one table.
        QTest::newRow("es-MX") << lookupAppLocalizations(AppLocale::fromTag("es-MX")).revokeOneTitle()
                               << "¿Revocar voucher?";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// Runs the slots under a QCoreApplication with no GUI; the moc include provides the meta-object
// code for the class declared in this file.
QTEST_GUILESS_MAIN(TestTableEs)
#include "tst_table_es.moc"
