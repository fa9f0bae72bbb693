/*
 * Checks the German localisation. One test requires every key to be German except a listed set
 * that keeps its English text, and the other compares composed strings from AppLocalizations with
 * literal German texts. The rows cover singular and plural choices, nouns that are the same in
 * both numbers, texts that keep the plural for a count of 1, placeholders given as plain strings,
 * QString or exception messages, and the lookup with a region tag.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The German table: every key German except those that read the same as in English, and the
// composed texts and plural choices as written for German.
class TestTableDe : public QObject {
    Q_OBJECT

private:
    // The table is looked up from the bare "de" code on each call.
    static AppLocalizations de() { return lookupAppLocalizations(AppLocale(QStringLiteral("de"))); }

private slots:
    void everyKeyIsGerman()
    {
        // Keys in this list may equal the English text; any other untranslated or faulty key is
        // reported one per line.
        const QStringList faults = testsupport::translationFaults(de(),
            { "addModeController", "cloudDeviceName", "commonOk", "createDownloadLimit", "createLimitsOptional",
                "createNameOptional", "createUploadLimit", "printStepFormat", "presetSummaryCount", "headerAppName",
                "trayTooltip", "profileImportPasteHint", "settingsAboutCopyright" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        // The actual strings are built while the rows are made, so the test slot only compares
        // them.
        const AppLocalizations l = de();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // German has no special form for counts ending in 1; the one form is written with its digit.
        QTest::newRow("days 1") << l.durationDays(1) << "1 Tag";
        QTest::newRow("days 0") << l.durationDays(0) << "0 Tage";
        QTest::newRow("days 2") << l.durationDays(2) << "2 Tage";
        QTest::newRow("days 21") << l.durationDays(21) << "21 Tage";
        QTest::newRow("hours 1") << l.durationHours(1) << "1 Stunde";
        QTest::newRow("minutes 1") << l.durationMinutes(1) << "1 Min.";
        QTest::newRow("minutes 5") << l.durationMinutes(5) << "5 Min.";
        QTest::newRow("guests 3") << l.guestLimit(3) << "3 Gäste";
        QTest::newRow("history 1") << l.historyCount(1) << "1 Eintrag";
        QTest::newRow("controllers 1") << l.profileControllerCount(1) << "1 Controller";
        // "Controller" reads the same for 1 and 3, so this row pins that no plural ending is
        // added.
        QTest::newRow("controllers 3") << l.profileControllerCount(3) << "3 Controller";
        QTest::newRow("preset 1 1") << l.proxyPresetDetails("L", 1, 1) << "L · 1 Gast · 1 Voucher";
        // "Voucher" is also the same for 1 and 10, while the guest noun changes between "Gast" and
        // "Gäste".
        QTest::newRow("preset 2 10") << l.proxyPresetDetails("L", 2, 10) << "L · 2 Gäste · 10 Voucher";
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("L", 1, 5) << "L · 1 Gast · 5 Voucher";
        // These four keep their plural wording for every count.
        QTest::newRow("revoke many 1") << l.revokeManyTitle(1) << "1 Gutscheine sperren?";
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Alle 1 Gutscheine sperren?";
        QTest::newRow("created 1") << l.createdMany(1) << "1 Gutscheine erstellt";
        // Unlike the three rows above it, this one uses "Voucher", which reads the same in
        // singular and plural.
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "1 Voucher ausgewählt";
        QTest::newRow("out of range") << l.createOutOfRange(1, 60, "U") << "Muss zwischen 1 und 60 U liegen.";
        // A negative bound keeps its sign, and the unit goes in exactly as given.
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "Min.") << "Muss zwischen -3 und 5 Min. liegen.";
        QTest::newRow("remaining hours") << l.remainingHours(5) << "5 Std. übrig";
        QTest::newRow("http") << l.errHttp(503) << "Anfrage fehlgeschlagen (HTTP 503)";
        QTest::newRow("history location") << l.historyLocation("/x") << "Gespeichert unter /x";
        // This text takes a QString and says "in", while the history text above takes a plain
        // literal and says "unter".
        QTest::newRow("storage location") << l.storageLocation(QStringLiteral("/x")) << "Gespeichert in /x";
        // The %1 and {p} in the argument come out unchanged, so the profile name is inserted once
        // and not expanded.
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Controller zu „ %1 {p} “ hinzufügen";
        QTest::newRow("two texts") << l.controllersProxyToken("P", "T") << "P · Token „T“";
        // The exception's message is placed after the colon.
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("Zeitüberschreitung"))
                                   << "Controller nicht erreichbar: Zeitüberschreitung";
        // The limit number is placed inside the sentence, not at its end.
        QTest::newRow("limit") << l.presetsLimitReached(8) << "Entferne zuerst eine — 8 ist das Maximum.";
        QTest::newRow("support") << l.settingsSupportSubtitle()
                                 << "support@tessevo.app — wir antworten binnen eines Tages";
        QTest::newRow("byline") << l.headerByline() << "von tessevo.app";
        QTest::newRow("same text") << l.wifiTitle() << "WLAN";
        // Any German-speaking country gets the German table.
        QTest::newRow("de-AT") << lookupAppLocalizations(AppLocale::fromTag("de-AT")).tabWifi() << "WLAN";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestTableDe)
#include "tst_table_de.moc"
