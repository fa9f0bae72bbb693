/*
 * Checks the Dutch table looked up for the code "nl". One slot fails if
 * testsupport::translationFaults reports any key outside a long exempt list. A data-driven pair
 * compares composed texts and one-versus-other plural choices with exact Dutch strings. The actual
 * strings are computed in composedTexts_data, and QtTest runs composedTexts once per row to
 * compare them.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Dutch table: every key Dutch except those that read the same as in English, and the
// composed texts and plural choices as written for Dutch.
class TestTableNl : public QObject {
    Q_OBJECT

private:
    static AppLocalizations nl() { return lookupAppLocalizations(AppLocale(QStringLiteral("nl"))); }

private slots:
    void everyKeyIsDutch()
    {
        // Keys in this list are let through although they read as in English. A new key with that
        // property needs adding here, or this slot fails.
        const QStringList faults = testsupport::translationFaults(nl(),
            { "addModeController", "addModeProxy", "commonOk", "controllerListTitle", "controllersProxyToken",
                "createDataLimit", "createDownloadLimit", "createSite", "createUploadLimit", "headerAppName",
                "presetSummaryCount", "profileImportPasteHint", "settingsAboutCopyright", "setupCloudChoiceTitle",
                "tabVouchers", "trayTooltip", "vouchersTitle", "vouchersTitleCount", "vpresetsCount",
                // The Dutch words of these two happen to be the English ones in every form.
                "profileControllerCount", "durationMinutes" });
        // All faults are reported together, one per line.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = nl();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("days 1") << l.durationDays(1) << "1 dag";
        // 0 takes the plural "dagen": only 1 selects the singular.
        QTest::newRow("days 0") << l.durationDays(0) << "0 dagen";
        QTest::newRow("days 2") << l.durationDays(2) << "2 dagen";
        // 1 and 5 both give "uur", so the two forms of durationHours read alike.
        QTest::newRow("hours 1") << l.durationHours(1) << "1 uur";
        QTest::newRow("hours 5") << l.durationHours(5) << "5 uur";
        QTest::newRow("guests 1") << l.guestLimit(1) << "1 gast";
        QTest::newRow("history 7") << l.historyCount(7) << "7 items";
        // Dutch also chooses by count in these four, keeping the number in the one form.
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Alle 1 voucher intrekken?";
        QTest::newRow("revoke all 2") << l.revokeAllTitle(2) << "Alle 2 vouchers intrekken?";
        QTest::newRow("revoke many 1") << l.revokeManyTitle(1) << "1 voucher intrekken?";
        // 0 takes the plural wording here too, "vouchers".
        QTest::newRow("revoke many 0") << l.revokeManyTitle(0) << "0 vouchers intrekken?";
        QTest::newRow("created 1") << l.createdMany(1) << "1 voucher aangemaakt";
        QTest::newRow("created 3") << l.createdMany(3) << "3 vouchers aangemaakt";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "1 voucher geselecteerd";
        QTest::newRow("selected 2") << l.printSelectionCount(2) << "2 vouchers geselecteerd";
        // The duration text comes before "geldig", unchanged.
        QTest::newRow("valid for") << l.voucherValidFor("D") << "D geldig";
        QTest::newRow("share validity") << l.shareVoucherValidity("D") << "Na eerste gebruik D geldig.";
        QTest::newRow("out of range") << l.createOutOfRange(1, 30, "U") << "Moet tussen 1 en 30 U liggen.";
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("D", 1, 5) << "D · 1 gast · 5 vouchers";
        // 2 guests takes "gasten", while 1 voucher takes the singular. Each count is chosen
        // separately.
        QTest::newRow("preset 2 1") << l.proxyPresetDetails("D", 2, 1) << "D · 2 gasten · 1 voucher";
        QTest::newRow("remaining days") << l.remainingDays(3) << "nog 3 d";
        QTest::newRow("remaining under a minute") << l.remainingUnderAMinute() << "nog <1 m";
        QTest::newRow("limit") << l.presetsLimitReached(8) << "Verwijder er eerst een — het maximum is 8.";
        // The argument "%1" must appear literally between the quotes, not be substituted again.
        QTest::newRow("quoted profile") << l.setupProxyInProfile("%1") << "Proxy voor “%1”";
        // Only the exception's message appears after the colon.
        QTest::newRow("any value") << l.mcpFailed(std::runtime_error("poort bezet")) << "Starten mislukt: poort bezet";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app — we antwoorden binnen een dag";
        QTest::newRow("byline") << l.headerByline() << "door tessevo.app";
        // The tag "nl-BE" through AppLocale::fromTag must resolve to the Dutch table. Its "Wifi"
        // is written without a hyphen.
        QTest::newRow("nl-BE") << lookupAppLocalizations(AppLocale::fromTag("nl-BE")).tabWifi() << "Wifi";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        // Exact QString comparison, reported under the row name.
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestTableNl)
#include "tst_table_nl.moc"
