/*
 * Checks the Croatian localization table in two ways. One slot asks the shared translation checker
 * for keys still in English, apart from an exemption list. A data-driven pair renders composed
 * messages across the one, few and other categories and compares each with the exact Croatian
 * string. It also covers messages whose verb and quantifier change with the count.
 * composedTexts_data evaluates every actual value from a single table, and composedTexts fetches
 * and compares each row by its tag.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Croatian table: every key Croatian except those that read the same as in English, and the
// composed texts and the three-way plural choice (one / few / other by the last digits).
class TestTableHr : public QObject {
    Q_OBJECT

private:
    // Looks up the table for the bare tag "hr" and returns a fresh copy on each call.
    static AppLocalizations hr() { return lookupAppLocalizations(AppLocale(QStringLiteral("hr"))); }

private slots:
    void everyKeyIsCroatian()
    {
        // durationMinutes: the given Croatian forms are all "<count> min", which is also the English text.
        const QStringList faults = testsupport::translationFaults(hr(),
            { "addProxyToken", "headerAppName", "presetSummaryCount", "printStepFormat", "profileImportPasteHint",
                "settingsAboutCopyright", "tabWifi", "trayTooltip", "wifiTitle", "durationMinutes" });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = hr();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // One for counts ending in 1 (not 11), few for 2-4 (not 12-14), other for the rest.
        QTest::newRow("hours 1") << l.durationHours(1) << "1 sat";
        QTest::newRow("hours 2") << l.durationHours(2) << "2 sata";
        QTest::newRow("hours 3") << l.durationHours(3) << "3 sata";
        QTest::newRow("hours 4") << l.durationHours(4) << "4 sata";
        QTest::newRow("hours 5") << l.durationHours(5) << "5 sati";
        QTest::newRow("hours 11") << l.durationHours(11) << "11 sati";
        QTest::newRow("hours 12") << l.durationHours(12) << "12 sati";
        // 0 ends in 0, so it takes the other form "sati".
        QTest::newRow("hours 0") << l.durationHours(0) << "0 sati";
        // 21 and 101 end in 1 and not in 11, so both take the one form "sat".
        QTest::newRow("hours 21") << l.durationHours(21) << "21 sat";
        QTest::newRow("hours 101") << l.durationHours(101) << "101 sat";
        QTest::newRow("hours 22") << l.durationHours(22) << "22 sata";
        QTest::newRow("hours 25") << l.durationHours(25) << "25 sati";
        // 111 ends in 11 and so takes the other form, while 104 below ends in 4 but not in 14 and
        // takes the few form "zapisa".
        QTest::newRow("hours 111") << l.durationHours(111) << "111 sati";
        QTest::newRow("days 21") << l.durationDays(21) << "21 dan";
        QTest::newRow("days 3") << l.durationDays(3) << "3 dana";
        QTest::newRow("minutes 1") << l.durationMinutes(1) << "1 min";
        QTest::newRow("guests 1") << l.guestLimit(1) << "1 gost";
        QTest::newRow("guests 3") << l.guestLimit(3) << "3 gosta";
        QTest::newRow("guests 5") << l.guestLimit(5) << "5 gostiju";
        // 14 is a teen, so it takes the other form even though it ends in 4.
        QTest::newRow("guests 14") << l.guestLimit(14) << "14 gostiju";
        QTest::newRow("guests 21") << l.guestLimit(21) << "21 gost";
        QTest::newRow("history 104") << l.historyCount(104) << "104 zapisa";
        QTest::newRow("controllers 1") << l.profileControllerCount(1) << "1 kontroler";
        // The four texts that keep one wording in English choose by count here.
        QTest::newRow("created 1") << l.createdMany(1) << "Izrađen je 1 vaučer";
        QTest::newRow("created 3") << l.createdMany(3) << "Izrađena su 3 vaučera";
        QTest::newRow("created 5") << l.createdMany(5) << "Izrađeno je 5 vaučera";
        QTest::newRow("created 21") << l.createdMany(21) << "Izrađen je 21 vaučer";
        QTest::newRow("created 12") << l.createdMany(12) << "Izrađeno je 12 vaučera";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "Odabran je 1 vaučer";
        QTest::newRow("selected 3") << l.printSelectionCount(3) << "Odabrana su 3 vaučera";
        QTest::newRow("selected 5") << l.printSelectionCount(5) << "Odabrano je 5 vaučera";
        // For counts in the one category the word for "all" is dropped, so 1 and 21 give "Opozvati
        // N vaučer?", while 2 takes "sva" and 5 takes "svih".
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Opozvati 1 vaučer?";
        QTest::newRow("revoke all 2") << l.revokeAllTitle(2) << "Opozvati sva 2 vaučera?";
        QTest::newRow("revoke all 5") << l.revokeAllTitle(5) << "Opozvati svih 5 vaučera?";
        QTest::newRow("revoke all 21") << l.revokeAllTitle(21) << "Opozvati 21 vaučer?";
        QTest::newRow("revoke many 1") << l.revokeManyTitle(1) << "Opozvati 1 vaučer?";
        QTest::newRow("revoke many 3") << l.revokeManyTitle(3) << "Opozvati 3 vaučera?";
        QTest::newRow("revoke many 5") << l.revokeManyTitle(5) << "Opozvati 5 vaučera?";
        // The two counts of a proxy preset are chosen independently.
        QTest::newRow("preset 2 5") << l.proxyPresetDetails(l.durationDays(1), 2, 5) << "1 dan · 2 gosta · 5 vaučera";
        QTest::newRow("preset 21 1") << l.proxyPresetDetails("L", 21, 1) << "L · 21 gost · 1 vaučer";
        QTest::newRow("out of range") << l.createOutOfRange(1, 1000000, "min") << "Mora biti između 1 i 1000000 min.";
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "min") << "Mora biti između -3 i 5 min.";
        QTest::newRow("http") << l.errHttp(503) << "Zahtjev nije uspio (HTTP 503)";
        // guestUsage writes the used count and the limit separated by a spaced slash.
        QTest::newRow("usage") << l.guestUsage(3, 5) << "Iskorišteno 3 / 5";
        // The remaining-time text puts "još" before the count and the unit letter after it.
        QTest::newRow("remaining days") << l.remainingDays(2) << "još 2 d";
        // The expected body is two paragraphs separated by a blank line, built from adjacent
        // literals; only the leading name comes from the argument.
        QTest::newRow("cert warning")
            << l.certWarningBody("h")
            << "h ne predočuje certifikat kojem je vjerovano. To se događa kad se konzola "
               "ponovno instalira ili zamijeni – ali tako izgleda i kad se nešto na mreži "
               "lažno predstavlja kao ona.\n\nAko ovaj kontroler nisi upravo ponovno "
               "instalirao, nemoj nastaviti: tvoj API ključ bio bi poslan onome što se javilo.";
        // A low opening quote and a high closing quote enclose the argument, which is kept
        // verbatim.
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Dodaj kontroler u „ %1 {p} ”";
        QTest::newRow("two texts") << l.controllersProxyToken("P", "T") << "P · token „T”";
        QTest::newRow("any value") << l.errUnreachable(std::runtime_error("isteklo"))
                                   << "Kontroler nije dostupan: isteklo";
        QTest::newRow("support") << l.settingsSupportSubtitle()
                                 << "support@tessevo.app – odgovaramo u roku od jednog dana";
        QTest::newRow("byline") << l.headerByline() << "od tessevo.app";
        QTest::newRow("share subtitle") << l.profileShareSubtitle()
                                        << "Otvori Tessevo na drugom uređaju i skeniraj ovaj kôd.";
        // Pins the exact text of the minutes unit label.
        QTest::newRow("same text") << l.unitMinutes() << "Minute";
        // Any Croatian-speaking country gets the Croatian table.
        QTest::newRow("hr-BA") << lookupAppLocalizations(AppLocale::fromTag("hr-BA")).tabVouchers() << "Vaučeri";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// Runs the slots under a QCoreApplication with no GUI; the moc include supplies the meta-object
// code for the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestTableHr)
#include "tst_table_hr.moc"
