/*
 * Checks the Hungarian table looked up for the code "hu". One slot fails if
 * testsupport::translationFaults reports any key outside a fixed exempt list. A data-driven pair
 * feeds each composed text sample counts, names or errors and compares the result with the exact
 * Hungarian string. composedTexts_data computes every actual string while it builds the table, and
 * QtTest then runs composedTexts once per row.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Hungarian table: every key Hungarian except those that read the same as in English, and the
// composed texts. Hungarian keeps the noun singular after a number, so both plural forms read alike.
class TestTableHu : public QObject {
    Q_OBJECT

private:
    static AppLocalizations hu() { return lookupAppLocalizations(AppLocale(QStringLiteral("hu"))); }

private slots:
    void everyKeyIsHungarian()
    {
        // The list holds the keys let through although their Hungarian text reads as in English. A
        // new key with that property has to be added here, or this slot fails.
        const QStringList faults = testsupport::translationFaults(hu(),
            { "commonOk", "headerAppName", "presetSummaryCount", "profileImportPasteHint", "settingsAboutCopyright",
                "tabWifi", "trayTooltip", "wifiTitle" });
        // Joins the faults one per line as the failure message, so a single run reports all of
        // them and not only the first.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = hu();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // 0, 1 and 21 all give "nap", so no count picks a different noun form. A Hungarian entry
        // whose plural forms differed would break these rows.
        QTest::newRow("days 0") << l.durationDays(0) << "0 nap";
        QTest::newRow("days 1") << l.durationDays(1) << "1 nap";
        QTest::newRow("days 21") << l.durationDays(21) << "21 nap";
        QTest::newRow("hours 2") << l.durationHours(2) << "2 óra";
        QTest::newRow("minutes 1") << l.durationMinutes(1) << "1 perc";
        QTest::newRow("guests 5") << l.guestLimit(5) << "5 vendég";
        QTest::newRow("history 3") << l.historyCount(3) << "3 bejegyzés";
        QTest::newRow("controllers 2") << l.profileControllerCount(2) << "2 vezérlő";
        QTest::newRow("preset 1 12") << l.proxyPresetDetails("Napijegy", 1, 12) << "Napijegy · 1 vendég · 12 kupon";
        // These four choose no form: the count is simply written in.
        QTest::newRow("created 1") << l.createdMany(1) << "1 kupon létrehozva";
        QTest::newRow("created 5") << l.createdMany(5) << "5 kupon létrehozva";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "1 kupon kijelölve";
        // "a(z)" stands for both forms of the article, so the text needs no choice by the number
        // that follows.
        QTest::newRow("revoke all 5") << l.revokeAllTitle(5) << "Mind a(z) 5 kupont visszavonod?";
        QTest::newRow("revoke many 5") << l.revokeManyTitle(5) << "5 kupont visszavonsz?";
        // A version is an ordinal: the number comes before ". verzió".
        QTest::newRow("revision") << l.cloudSavedRevision(3) << "Titkosított felhőkonfiguráció mentve · 3. verzió";
        QTest::newRow("out of range") << l.createOutOfRange(1, 30, "perc") << "1 és 30 perc között legyen.";
        // A negative lower bound is written with its sign, not rejected or clamped.
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "perc") << "-3 és 5 perc között legyen.";
        QTest::newRow("remaining hours") << l.remainingHours(2) << "még 2 óra";
        QTest::newRow("summary count") << l.presetSummaryCount(4) << "×4";
        QTest::newRow("http") << l.errHttp(503) << "A kérés nem sikerült (HTTP 503)";
        QTest::newRow("usage") << l.guestUsage(3, 5) << "3 / 5 használta";
        // The argument itself holds "%1", "{p}" and outer spaces. The row passes only if that text
        // is inserted once, untrimmed, between the Hungarian quotes, with no second substitution.
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Vezérlő hozzáadása ehhez: „ %1 {p} ”";
        QTest::newRow("two texts") << l.controllersProxyToken("P", "T") << "P · token: „T”";
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("időtúllépés"))
                                   << "A vezérlő nem érhető el: időtúllépés";
        QTest::newRow("storage location") << l.storageLocation(QStringLiteral("/x")) << "Tárolási hely: /x";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app – egy napon belül válaszolunk";
        // The domain comes first, the ending straight after it.
        QTest::newRow("byline") << l.headerByline() << "a tessevo.app-től";
        QTest::newRow("share subtitle") << l.profileShareSubtitle()
                                        << "Nyisd meg a Tessevo appot a másik eszközön, és olvasd be ezt a kódot.";
        QTest::newRow("same text") << l.cloudShareCopy() << "Kód másolása";
        // Any Hungarian-speaking country gets the Hungarian table.
        QTest::newRow("hu-RO") << lookupAppLocalizations(AppLocale::fromTag("hu-RO")).tabVouchers() << "Kuponok";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        // Compares QStrings exactly, so a wrong quote mark, dash or space fails the row, and the
        // failure is reported under the row's name.
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestTableHu)
#include "tst_table_hu.moc"
