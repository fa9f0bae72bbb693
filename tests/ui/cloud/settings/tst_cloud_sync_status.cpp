/*
 * Checks that cloudSyncStatus picks the expected English text, icon name and theme role for each
 * cloud sync phase. The data table pairs each phase with the localization getter, icon and role it
 * expects. The test function rebuilds the status from a fresh English lookup and compares all
 * three fields. Several failure phases share the warning icon and the destructive role and differ
 * only in their text.
 */
#include "l10n/locale_lookup.h"
#include "ui/cloud/settings/cloud_sync_status.h"

#include <QTest>

class CloudSyncStatusTest : public QObject {
    Q_OBJECT
private slots:
    void eachPhaseHasItsTextAndIcon_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("role");
        // The expected texts come from the same English localization the status builder receives,
        // so the test checks which string is chosen rather than its wording.
        const AppLocalizations l = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
        // Roles are stored as int because the data column is declared int, and the test function
        // casts status.role the same way before comparing.
        const int muted = int(ThemeRole::mutedForeground);
        const int accent = int(ThemeRole::accent);
        const int destructive = int(ThemeRole::destructive);
        QTest::newRow("paused") << int(CloudSyncPhase::paused) << l.cloudSyncPaused() << "pause" << muted;
        QTest::newRow("syncing") << int(CloudSyncPhase::syncing) << l.cloudSyncWorking() << "refresh" << accent;
        QTest::newRow("synced") << int(CloudSyncPhase::synced) << l.cloudSyncUpToDate() << "check" << accent;
        QTest::newRow("offline") << int(CloudSyncPhase::offline) << l.cloudSyncOffline() << "cloud-off" << muted;
        QTest::newRow("conflict") << int(CloudSyncPhase::conflict) << l.cloudSyncConflict() << "warning" << destructive;
        QTest::newRow("denied") << int(CloudSyncPhase::denied) << l.cloudAccessDenied() << "warning" << destructive;
        QTest::newRow("storage blocked") << int(CloudSyncPhase::storageBlocked) << l.cloudSecureStorageFailed()
                                         << "warning" << destructive;
        QTest::newRow("capacity") << int(CloudSyncPhase::capacity) << l.cloudStorageFull() << "warning" << destructive;
    }
    void eachPhaseHasItsTextAndIcon()
    {
        QFETCH(int, phase);
        QFETCH(QString, text);
        QFETCH(QString, icon);
        QFETCH(int, role);
        // The phase went through int in the table and is cast back to the enum here.
        const CloudSyncStatus status
            = cloudSyncStatus(CloudSyncPhase(phase), lookupAppLocalizations(AppLocale(QStringLiteral("en"))));
        QCOMPARE(status.text, text);
        QCOMPARE(status.icon, icon);
        QCOMPARE(int(status.role), role);
    }
};

QTEST_GUILESS_MAIN(CloudSyncStatusTest)
#include "tst_cloud_sync_status.moc"
