/*
 * Checks the Polish table in two ways: translationFaults scans every key, and composedTexts
 * compares single texts against exact strings. composedTexts_data calls the table while it builds
 * its rows, so every actual string exists before any comparison runs. composedTexts then runs once
 * per row. Each function fetches its own table through pl(), so the functions share no state.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Polish table: every key Polish except those that read the same as in English, and the
// composed texts and plural choices (one, few, many; no whole count reaches other) as written for Polish.
class TestTablePl : public QObject {
    Q_OBJECT

private:
    // Builds the locale from the language code alone, with no country; the pl-PL row at the end
    // reaches the same table through fromTag with a region.
    static AppLocalizations pl() { return lookupAppLocalizations(AppLocale(QStringLiteral("pl"))); }

private slots:
    void everyKeyIsPolish()
    {
        const QStringList faults = testsupport::translationFaults(pl(),
            { "commonOk", "headerAppName", "presetSummaryCount", "printStepFormat", "profileImportPasteHint",
                "settingsAboutCopyright", "tabWifi", "trayTooltip", "wifiTitle",
                // Polish writes minutes as "min" for every count, which is the English abbreviation.
                "durationMinutes" });
        // Any fault fails the test, and all faults, joined one per line, form the failure message,
        // so one run reports every bad key at once.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = pl();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Expected literals reach the QString column as UTF-8, so the Polish letters in them
        // depend on this file being saved as UTF-8.
        QTest::newRow("days 1") << l.durationDays(1) << "1 dzień";
        // Every count except 1 reads dni, even 21, whose last digit is 1. So these rows pin only
        // the singular, because few and many share this word.
        QTest::newRow("days 2") << l.durationDays(2) << "2 dni";
        QTest::newRow("days 4") << l.durationDays(4) << "4 dni";
        QTest::newRow("days 5") << l.durationDays(5) << "5 dni";
        QTest::newRow("days 12") << l.durationDays(12) << "12 dni";
        QTest::newRow("days 14") << l.durationDays(14) << "14 dni";
        QTest::newRow("days 21") << l.durationDays(21) << "21 dni";
        QTest::newRow("days 22") << l.durationDays(22) << "22 dni";
        QTest::newRow("days 0") << l.durationDays(0) << "0 dni";
        // The three whole-count forms differ here: 12 to 14 are many, 22 is few again.
        QTest::newRow("history 1") << l.historyCount(1) << "1 wpis";
        // Few is a last digit of 2 to 4 outside 12 to 14: 2 gives wpisy, 5 gives wpisów, 12 ends
        // in 2 but is a teen so gives wpisów, and 22 gives wpisy.
        QTest::newRow("history 2") << l.historyCount(2) << "2 wpisy";
        QTest::newRow("history 5") << l.historyCount(5) << "5 wpisów";
        QTest::newRow("history 12") << l.historyCount(12) << "12 wpisów";
        QTest::newRow("history 22") << l.historyCount(22) << "22 wpisy";
        QTest::newRow("hours 3") << l.durationHours(3) << "3 godziny";
        QTest::newRow("hours 11") << l.durationHours(11) << "11 godzin";
        QTest::newRow("guests 1") << l.guestLimit(1) << "1 gość";
        QTest::newRow("guests 2") << l.guestLimit(2) << "2 gości";
        QTest::newRow("guests 5") << l.guestLimit(5) << "5 gości";
        QTest::newRow("controllers 13") << l.profileControllerCount(13) << "13 kontrolerów";
        // The label comes first, and each count picks its own form, joined with middle dots: 3
        // guests takes gości and 10 vouchers takes voucherów.
        QTest::newRow("preset 3 10") << l.proxyPresetDetails("D", 3, 10) << "D · 3 gości · 10 voucherów";
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("D", 1, 5) << "D · 1 gość · 5 voucherów";
        QTest::newRow("preset 2 3") << l.proxyPresetDetails("D", 2, 3) << "D · 2 gości · 3 vouchery";
        // These four keep their words for every count; the count stands apart.
        QTest::newRow("created 5") << l.createdMany(5) << "Utworzono vouchery: 5";
        QTest::newRow("revoke all 3") << l.revokeAllTitle(3) << "Unieważnić wszystkie vouchery (3)?";
        QTest::newRow("revoke many 1") << l.revokeManyTitle(1) << "Unieważnić vouchery: 1?";
        QTest::newRow("selected 2") << l.printSelectionCount(2) << "Wybrane vouchery: 2";
        QTest::newRow("out of range") << l.createOutOfRange(1, 30, "U")
                                      << "Wartość musi mieścić się między 1 a 30 (U).";
        // The lower bound keeps its minus sign, and the unit min is wrapped in parentheses like U
        // above.
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "min")
                                  << "Wartość musi mieścić się między -3 a 5 (min).";
        QTest::newRow("usage") << l.guestUsage(3, 10) << "Użyto 3 / 10";
        QTest::newRow("remaining hours") << l.remainingHours(5) << "Zostało 5 godz.";
        QTest::newRow("under a minute") << l.remainingUnderAMinute() << "Zostało <1 min";
        QTest::newRow("required field") << l.setupRequiredField("Nazwa") << "Pole „Nazwa” jest wymagane.";
        // The %1, the {p} and the outer spaces come out untouched inside the Polish quotes, so
        // inserted text is neither substituted again nor trimmed.
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Dodaj kontroler do „ %1 {p} ”";
        // The exception's message appears unchanged after the colon.
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("limit czasu"))
                                   << "Nie można połączyć się z kontrolerem: limit czasu";
        QTest::newRow("printing") << l.printWorking() << "Przygotowywanie …";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app — odpowiadamy w ciągu doby";
        QTest::newRow("byline") << l.headerByline() << "od tessevo.app";
        QTest::newRow("same text") << l.vouchersTitle() << "Vouchery";
        // Any Polish-speaking country gets the Polish table.
        QTest::newRow("pl-PL") << lookupAppLocalizations(AppLocale::fromTag("pl-PL")).commonCancel() << "Anuluj";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestTablePl)
#include "tst_table_pl.moc"
