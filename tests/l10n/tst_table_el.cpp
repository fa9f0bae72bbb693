/*
 * Checks the Greek localization table in two ways. One slot asks the shared translation checker to
 * report every key whose Greek text is still English, apart from a fixed list of keys allowed to
 * match. A data-driven pair renders composed messages with sample arguments and compares each one
 * with the exact Greek string. Each row's actual text is produced when composedTexts_data runs, so
 * composedTexts only fetches the two columns and compares them, and a failure is reported under
 * the row's tag.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QtTest>

// The Greek table: every key Greek except those that read the same as in English, and the
// composed texts and plural choices as written for Greek.
class TestTableEl : public QObject {
    Q_OBJECT

private:
    // Builds a fresh table from the bare language tag on each call; composedTexts_data calls it
    // once and reuses that copy for every row.
    static AppLocalizations el() { return lookupAppLocalizations(AppLocale(QStringLiteral("el"))); }

private slots:
    void everyKeyIsGreek()
    {
        // The second argument names the keys whose Greek wording reads the same as the English, so
        // the checker does not report them.
        const QStringList faults = testsupport::translationFaults(el(),
            { "addModeController", "commonOk", "tabWifi", "wifiTitle", "presetSummaryCount", "headerAppName",
                "trayTooltip", "profileImportPasteHint", "settingsAboutCopyright" });
        // Joining the faults with newlines puts every reported key into one failure message rather
        // than stopping at the first.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void composedTexts_data()
    {
        const AppLocalizations l = el();
        // These column names and types must match the QFETCH calls in composedTexts, or the fetch
        // fails at run time.
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Only 1 is singular; the Greek one forms write the count itself.
        QTest::newRow("days 1") << l.durationDays(1) << "1 ημέρα";
        QTest::newRow("days 0") << l.durationDays(0) << "0 ημέρες";
        QTest::newRow("days 2") << l.durationDays(2) << "2 ημέρες";
        // 21 ends in 1 but still takes the plural, so the choice looks at the whole count and not
        // its last digit.
        QTest::newRow("days 21") << l.durationDays(21) << "21 ημέρες";
        QTest::newRow("minutes 1") << l.durationMinutes(1) << "1 λεπτό";
        QTest::newRow("minutes 5") << l.durationMinutes(5) << "5 λεπτά";
        // The word is the same for 1 and 3, so these two rows check only that the count is written
        // in.
        QTest::newRow("controllers 1") << l.profileControllerCount(1) << "1 controller";
        QTest::newRow("controllers 3") << l.profileControllerCount(3) << "3 controller";
        QTest::newRow("guests 1") << l.guestLimit(1) << "1 επισκέπτης";
        QTest::newRow("history 0") << l.historyCount(0) << "0 εγγραφές";
        // The guest and voucher counts pick their forms independently: the last row, with 1 guest
        // and 5 vouchers, mixes a singular and a plural.
        QTest::newRow("preset 1 1") << l.proxyPresetDetails("L", 1, 1) << "L · 1 επισκέπτης · 1 κουπόνι";
        QTest::newRow("preset 2 10") << l.proxyPresetDetails("L", 2, 10) << "L · 2 επισκέπτες · 10 κουπόνια";
        QTest::newRow("preset 1 5") << l.proxyPresetDetails("L", 1, 5) << "L · 1 επισκέπτης · 5 κουπόνια";
        QTest::newRow("remaining days") << l.remainingDays(3) << "3ημ. ακόμη";
        QTest::newRow("remaining minutes") << l.remainingMinutes(5) << "5λ. ακόμη";
        QTest::newRow("out of range") << l.createOutOfRange(1, 60, "U") << "Πρέπει να είναι μεταξύ 1 και 60 (U).";
        // A negative lower bound is printed with its minus sign, and the unit is wrapped in
        // parentheses as given.
        QTest::newRow("negative") << l.createOutOfRange(-3, 5, "U") << "Πρέπει να είναι μεταξύ -3 και 5 (U).";
        QTest::newRow("required field") << l.setupRequiredField("F") << "Το πεδίο «F» είναι υποχρεωτικό.";
        QTest::newRow("article") << l.errCertificate("h") << "Το h παρουσίασε πιστοποιητικό που δεν είναι αξιόπιστο.";
        // The article stays fixed whatever text is inserted, even a plural phrase such as "2
        // ώρες".
        QTest::newRow("preset there") << l.presetAlreadyThere("2 ώρες") << "Το 2 ώρες υπάρχει ήδη.";
        // These four keep their plural wording for every count.
        QTest::newRow("revoke many 1") << l.revokeManyTitle(1) << "Ανάκληση 1 κουπονιών;";
        QTest::newRow("revoke all 1") << l.revokeAllTitle(1) << "Ανάκληση και των 1 κουπονιών;";
        QTest::newRow("created 1") << l.createdMany(1) << "1 κουπόνια δημιουργήθηκαν";
        QTest::newRow("selected 1") << l.printSelectionCount(1) << "1 κουπόνια επιλέχθηκαν";
        QTest::newRow("history location") << l.historyLocation("/x") << "Αποθηκεύεται στο /x";
        QTest::newRow("storage location") << l.storageLocation(QStringLiteral("/x")) << "Αποθηκεύεται στο /x";
        // The argument carries placeholder-like text and padding spaces, and the expected output
        // keeps them verbatim inside the guillemets, so the substitution must neither expand them
        // a second time nor trim them.
        QTest::newRow("quoted profile") << l.connectAddToProfile(" %1 {p} ") << "Προσθήκη controller στο « %1 {p} »";
        QTest::newRow("two texts") << l.controllersProxyToken("P", "T") << "P · token «T»";
        // The method takes an exception object, and only its message text appears after the colon.
        QTest::newRow("any value") << l.mcpFailed(std::runtime_error("θύρα σε χρήση"))
                                   << "Δεν ήταν δυνατή η εκκίνηση: θύρα σε χρήση";
        QTest::newRow("support") << l.settingsSupportSubtitle() << "support@tessevo.app — απαντάμε εντός μίας ημέρας";
        QTest::newRow("byline") << l.headerByline() << "από tessevo.app";
        QTest::newRow("same text") << l.unitMinutes() << "Λεπτά";
        // Cyprus gets the Greek table too.
        QTest::newRow("el-CY") << lookupAppLocalizations(AppLocale::fromTag("el-CY")).revokeOneTitle()
                               << "Ανάκληση κουπονιού;";
    }

    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// Runs the slots under a QCoreApplication with no GUI; the moc include supplies the meta-object
// code for the Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestTableEl)
#include "tst_table_el.moc"
