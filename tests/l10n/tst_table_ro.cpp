/*
 * Checks the Romanian table: translationFaults scans all keys against the exemption list, and
 * composedTexts compares texts built in composedTexts_data against exact strings. The plural rows
 * walk the edges of the Romanian categories. The final rows check that a country tag and the code
 * mo both reach this table.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Romanian table: every key Romanian except those that read the same as in English, and the
// composed texts and the three-way plural choices as written for Romanian.
class TestTableRo : public QObject {
    Q_OBJECT

private:
    static AppLocalizations ro() { return lookupAppLocalizations(AppLocale(QStringLiteral("ro"))); }

private slots:
    void everyKeyIsRomanian()
    {
        const QStringList faults = testsupport::translationFaults(ro(),
            { "commonOk", "createSite", "headerAppName", "presetSummaryCount", "printStepFormat",
                "profileImportPasteHint", "settingsAboutCopyright", "tabWifi", "trayTooltip", "vouchersFilterActive",
                "wifiChipManual", "wifiTitle",
                // All three Romanian forms read "<count> min", which is the English text for every count.
                "durationMinutes" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = ro();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // few covers 0 and every count ending in 01 to 19 after the hundreds; other takes "de".
        QTest::newRow("days 0") << l.durationDays(0) << "0 zile";
        QTest::newRow("days 1") << l.durationDays(1) << "1 zi";
        QTest::newRow("days 2") << l.durationDays(2) << "2 zile";
        QTest::newRow("days 19") << l.durationDays(19) << "19 zile";
        QTest::newRow("days 20") << l.durationDays(20) << "20 de zile";
        QTest::newRow("days 21") << l.durationDays(21) << "21 de zile";
        // Traced by count modulo 100: 19 stays in few and gives zile, while 20 leaves it and gives
        // de zile. 100 gives 0, which is neither 1 to 19 nor the count 0 itself, so de zile. 101
        // gives 1, which is few, and 119 gives 19, also few. 120 gives 20, which is other.
        QTest::newRow("days 100") << l.durationDays(100) << "100 de zile";
        QTest::newRow("days 101") << l.durationDays(101) << "101 zile";
        QTest::newRow("days 119") << l.durationDays(119) << "119 zile";
        QTest::newRow("days 120") << l.durationDays(120) << "120 de zile";
        QTest::newRow("hours 1") << l.durationHours(1) << "1 oră";
        // The same split holds for hours: 24 is other, so de ore.
        QTest::newRow("hours 24") << l.durationHours(24) << "24 de ore";
        QTest::newRow("guests 1") << l.guestLimit(1) << "1 oaspete";
        QTest::newRow("guests 5") << l.guestLimit(5) << "5 oaspeți";
        // 5 is few and reads oaspeți; 25 is other and puts de before the same noun.
        QTest::newRow("guests 25") << l.guestLimit(25) << "25 de oaspeți";
        QTest::newRow("history 3") << l.historyCount(3) << "3 înregistrări";
        QTest::newRow("controllers 40") << l.profileControllerCount(40) << "40 de controlere";
        QTest::newRow("minutes 1") << l.durationMinutes(1) << "1 min";
        // Every form reads the number and min, so 1 and 20 differ only in their digits.
        QTest::newRow("minutes 20") << l.durationMinutes(20) << "20 min";
        // Each count chooses on its own: 1 gives oaspete and 20 gives de vouchere, and in the next
        // row 1 voucher stays singular beside 3 oaspeți.
        QTest::newRow("preset 1 20") << l.proxyPresetDetails("L", 1, 20) << "L · 1 oaspete · 20 de vouchere";
        QTest::newRow("preset 3 1") << l.proxyPresetDetails("L", 3, 1) << "L · 3 oaspeți · 1 voucher";
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("L", 1, 5) << "L · 1 oaspete · 5 vouchere";
        // These keep their words for every count.
        QTest::newRow("revoke many 1") << l.revokeManyTitle(1) << "Revoci 1 vouchere?";
        // The fixed wording has no de even at 20, unlike proxyPresetDetails with 20 above.
        QTest::newRow("revoke all 20") << l.revokeAllTitle(20) << "Revoci toate cele 20 vouchere?";
        QTest::newRow("created 1") << l.createdMany(1) << "1 vouchere create";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "1 vouchere selectate";
        // Days are shortened to z, joined to the number as in 3z.
        QTest::newRow("remaining days") << l.remainingDays(3) << "3z rămase";
        QTest::newRow("out of range") << l.createOutOfRange(-3, 5, "min") << "Trebuie să fie între -3 și 5 min.";
        QTest::newRow("http") << l.errHttp(503) << "Cererea a eșuat (HTTP 503)";
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Adaugă controler la „ %1 {p} ”";
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("timp expirat"))
                                   << "Controlerul nu poate fi contactat: timp expirat";
        // The path is inserted unchanged after în.
        QTest::newRow("storage location") << l.storageLocation(QStringLiteral("/x")) << "Stocat în /x";
        QTest::newRow("limit") << l.presetsLimitReached(8) << "Elimină mai întâi una — limita este 8.";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app — răspundem într-o zi";
        QTest::newRow("byline") << l.headerByline() << "de tessevo.app";
        QTest::newRow("same text") << l.vouchersTitle() << "Vouchere";
        // Any country, and the deprecated code for Moldavian, get the Romanian table.
        QTest::newRow("ro-MD") << lookupAppLocalizations(AppLocale::fromTag("ro-MD")).tabVouchers() << "Vouchere";
        // Built from the bare code mo through the constructor rather than fromTag, while ro-MD
        // above goes through fromTag.
        QTest::newRow("mo") << lookupAppLocalizations(AppLocale(QStringLiteral("mo"))).tabVouchers() << "Vouchere";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// Runs the slots under a QCoreApplication; the moc include after it supplies the meta-object code
// that Q_OBJECT needs.
QTEST_GUILESS_MAIN(TestTableRo)
#include "tst_table_ro.moc"
