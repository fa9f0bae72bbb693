/*
 * Checks the French localization table in two ways. One slot asks the shared translation checker
 * to report any key still in English, apart from a long list of keys whose French text matches. A
 * data-driven pair renders composed messages and compares each one with the exact French text,
 * including its spacing around punctuation. composedTexts_data evaluates every actual value from a
 * single table, and composedTexts fetches and compares each row, naming a failure by its tag.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The French table: every key French except those that read the same as in English, and the
// composed texts and plural choices as written for French.
class TestTableFr : public QObject {
    Q_OBJECT

private:
    // Looks up the table for the bare tag "fr" and returns a fresh copy on each call.
    static AppLocalizations fr() { return lookupAppLocalizations(AppLocale(QStringLiteral("fr"))); }

private slots:
    void everyKeyIsFrench()
    {
        // Many keys are listed, including the voucher titles and the minute units, because their
        // French text equals the English and the checker must not report them.
        const QStringList faults = testsupport::translationFaults(fr(),
            { "addModeProxy", "commonOk", "createMinutes", "createSite", "durationMinutes", "headerAppName",
                "presetSummaryCount", "printStepFormat", "profileImportPasteHint", "settingsAboutCopyright",
                "tabVouchers", "trayTooltip", "unitMinutes", "vouchersTitle", "vouchersTitleCount", "vpresetsCount" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = fr();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // French puts 0 and 1 in the one category, but the one form writes the digit 1, so 0 must
        // not take it; a million falls in a category French texts have no form for.
        QTest::newRow("days 1") << l.durationDays(1) << "1 jour";
        // 0 falls in the one category, yet the expected output is "0 jours", so 0 is given the
        // other form here.
        QTest::newRow("days 0") << l.durationDays(0) << "0 jours";
        QTest::newRow("days 2") << l.durationDays(2) << "2 jours";
        QTest::newRow("days 21") << l.durationDays(21) << "21 jours";
        QTest::newRow("days 101") << l.durationDays(101) << "101 jours";
        // The million row expects the other form, so a category with no French form falls back to
        // other.
        QTest::newRow("days 1000000") << l.durationDays(1000000) << "1000000 jours";
        QTest::newRow("hours 1") << l.durationHours(1) << "1 heure";
        QTest::newRow("hours 24") << l.durationHours(24) << "24 heures";
        QTest::newRow("minutes 1") << l.durationMinutes(1) << "1 min";
        // Both counts give "min", which is why durationMinutes is on the exemption list.
        QTest::newRow("minutes 90") << l.durationMinutes(90) << "90 min";
        QTest::newRow("guests 1") << l.guestLimit(1) << "1 invité";
        QTest::newRow("guests 5") << l.guestLimit(5) << "5 invités";
        QTest::newRow("history 1") << l.historyCount(1) << "1 entrée";
        QTest::newRow("history 11") << l.historyCount(11) << "11 entrées";
        QTest::newRow("controllers 1") << l.profileControllerCount(1) << "1 contrôleur";
        QTest::newRow("controllers 3") << l.profileControllerCount(3) << "3 contrôleurs";
        // The first argument is a nested composed text inserted unchanged; then 1 guest and 10
        // vouchers choose the singular and the plural separately.
        QTest::newRow("preset 1 10") << l.proxyPresetDetails(l.durationHours(1), 1, 10)
                                     << "1 heure · 1 invité · 10 vouchers";
        QTest::newRow("preset 3 1") << l.proxyPresetDetails("L", 3, 1) << "L · 3 invités · 1 voucher";
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("L", 1, 5) << "L · 1 invité · 5 vouchers";
        // These keep their plural wording for every count.
        QTest::newRow("created 1") << l.createdMany(1) << "1 vouchers créés";
        // Even for 1 the wording stays plural: "les 1 vouchers".
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Révoquer les 1 vouchers ?";
        QTest::newRow("revoke many 2") << l.revokeManyTitle(2) << "Révoquer 2 vouchers ?";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "1 vouchers sélectionnés";
        // The bounds are joined by "et", 1000000 has no group separators, and the unit follows
        // without parentheses.
        QTest::newRow("out of range") << l.createOutOfRange(1, 1000000, "min")
                                      << "Doit être compris entre 1 et 1000000 min.";
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "min") << "Doit être compris entre -3 et 5 min.";
        QTest::newRow("http") << l.errHttp(503) << "Échec de la requête (HTTP 503)";
        QTest::newRow("remaining days") << l.remainingDays(3) << "3 j restants";
        // The remaining-time texts agree with their unit, "restants" for days and "restantes" for
        // hours, so each unit has its own text rather than a shared pattern.
        QTest::newRow("remaining hours") << l.remainingHours(5) << "5 h restantes";
        // Ordinary spaces inside the guillemets and before the colon and question mark.
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ")
                                        << QStringLiteral("Ajouter un contrôleur à \u00ab  %1 {p}  \u00bb");
        // The two arguments go in order, with the token wrapped in spaced guillemets.
        QTest::newRow("two texts") << l.controllersProxyToken("P", "T") << "P · jeton « T »";
        // A space comes before the colon, and only the exception's message text follows it.
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("délai dépassé"))
                                   << "Impossible de joindre le contrôleur : délai dépassé";
        QTest::newRow("storage location") << l.storageLocation(QStringLiteral("/x")) << "Stocké dans /x";
        // The expected text uses a typographic apostrophe and an em dash, and compares exactly
        // against them.
        QTest::newRow("limit") << l.presetsLimitReached(8) << "Supprimez-en un d’abord — la limite est de 8.";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app — nous répondons sous un jour";
        QTest::newRow("byline") << l.headerByline() << "par tessevo.app";
        QTest::newRow("product") << l.profileShareSubtitle()
                                 << "Ouvrez Tessevo sur l’autre appareil et scannez ce code.";
        QTest::newRow("same text") << l.wifiTitle() << "Wi-Fi";
        // Any French-speaking country gets the French table.
        QTest::newRow("fr-CA") << lookupAppLocalizations(AppLocale::fromTag("fr-CA")).tabWifi() << "Wi-Fi";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// Runs the slots under a QCoreApplication with no GUI; the moc include supplies the meta-object
// code for the class defined in this file.
QTEST_GUILESS_MAIN(TestTableFr)
#include "tst_table_fr.moc"
