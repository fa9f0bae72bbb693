/*
 * Checks that proxyJournalStatus maps each CloudSyncPhase to its exact English status text, taken
 * from the app's English localizations. Each data row pairs one phase with the string expected for
 * it, and the conflict row expects the same text as the offline row.
 */
#include "l10n/locale_lookup.h"
#include "ui/proxy_journal/proxy_journal_status.h"

#include <QTest>

// Registers CloudSyncPhase with the meta-type system so a QTest data column can carry it.
Q_DECLARE_METATYPE(CloudSyncPhase)

class ProxyJournalStatusTest : public QObject {
    Q_OBJECT
private slots:
    void everyPhaseHasItsText_data()
    {
        QTest::addColumn<CloudSyncPhase>("phase");
        QTest::addColumn<QString>("text");
        // Shared by the offline and conflict rows, which must read the same.
        const QString offline
            = "Proxy journal could not be synchronized. Queued entries remain encrypted on this device.";
        QTest::newRow("paused") << CloudSyncPhase::paused << "Automatic proxy sync is off.";
        QTest::newRow("synced") << CloudSyncPhase::synced << "Proxy journal is up to date.";
        QTest::newRow("syncing") << CloudSyncPhase::syncing << "Synchronizing proxy journal…";
        QTest::newRow("denied") << CloudSyncPhase::denied
                                << "Journal access denied. Check your proxy token permissions and retry.";
        QTest::newRow("storage blocked")
            << CloudSyncPhase::storageBlocked
            << "Secure device storage could not be accessed. On macOS, approve access to the kivora Keychain "
               "entries and retry. Saving has not been confirmed.";
        QTest::newRow("capacity") << CloudSyncPhase::capacity << "The proxy journal is full. Contact its operator.";
        QTest::newRow("offline") << CloudSyncPhase::offline << offline;
        // The poller never publishes a conflict; should one come, it reads as offline.
        QTest::newRow("conflict") << CloudSyncPhase::conflict << offline;
    }
    void everyPhaseHasItsText()
    {
        QFETCH(CloudSyncPhase, phase);
        QFETCH(QString, text);
        // Looks up the English localizations for each row and compares the mapped text with the
        // row's string.
        QCOMPARE(proxyJournalStatus(lookupAppLocalizations(AppLocale(QStringLiteral("en"))), phase), text);
    }
};

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ProxyJournalStatusTest)
#include "tst_proxy_journal_status.moc"
