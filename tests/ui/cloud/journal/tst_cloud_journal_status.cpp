/*
 * Checks how cloudJournalStatus picks a status text and how liveJournalFlags derives its flags.
 * The text follows a fixed order: a local error text first, then loading, then denial, then
 * failure, whose wording depends on whether log sync is on, then the live or manual line.
 * liveJournalFlags turns each sync-engine phase and the ready bit into the loading, denied and
 * failed flags. Both data-driven tests build English localizations, so every expected string is
 * the English text.
 */
#include "l10n/locale_lookup.h"
#include "ui/cloud/journal/cloud_journal_status.h"

#include <QTest>

class CloudJournalStatusTest : public QObject {
    Q_OBJECT
private slots:
    void theFirstRuleThatHoldsGivesTheText_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("denied");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("text");
        const QString error = QStringLiteral("The local setting could not be saved.");
        // With every flag set and an error text given, the error text still wins, which puts it
        // above every other rule.
        QTest::newRow("an error text over everything") << true << true << true << true << true << error;
        // Loading beats both denied and failed here, even though those two flags are set.
        QTest::newRow("loading over a denial") << true << true << true << false << false << "Loading encrypted journal…";
        QTest::newRow("denied over failed") << false << true << true << true << false
                                            << "Cloud access is unavailable or was revoked. Contact the owner.";
        // Only the on column differs from the next row: with log sync on, a failure promises
        // reconnection, and without it the user is asked to refresh.
        QTest::newRow("failed with log sync on") << false << false << true << true << false
                                                 << "Connection interrupted · reconnecting and catching up…";
        QTest::newRow("failed with log sync off") << false << false << true << false << false
                                                  << "Could not load the journal. Try refreshing again.";
        QTest::newRow("live") << false << false << false << true << false
                              << "Live · updates usually arrive within about one second";
        QTest::newRow("manual") << false << false << false << false << false
                                << "Automatic sync is off · this is a manual snapshot";
    }
    void theFirstRuleThatHoldsGivesTheText()
    {
        QFETCH(bool, loading);
        QFETCH(bool, denied);
        QFETCH(bool, failed);
        QFETCH(bool, on);
        QFETCH(bool, error);
        QFETCH(QString, text);
        // The error column only decides whether a text is passed. The text matches the first row's
        // expected string, so that row can compare it directly.
        const std::optional<QString> errorText
            = error ? std::optional<QString>(QStringLiteral("The local setting could not be saved.")) : std::nullopt;
        QCOMPARE(cloudJournalStatus(CloudJournalFlags { loading, denied, failed }, on, errorText,
                     lookupAppLocalizations(AppLocale(QStringLiteral("en")))),
            text);
    }

    void theEnginesPhaseGivesTheLiveFlags_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("denied");
        QTest::addColumn<bool>("failed");
        // The ready bit separates a first load from later syncing: syncing before any delivery
        // reads as loading, and the same phase after a delivery sets no flag.
        QTest::newRow("syncing, nothing delivered yet") << int(CloudSyncPhase::syncing) << false << true << false << false;
        QTest::newRow("syncing after a delivery") << int(CloudSyncPhase::syncing) << true << false << false << false;
        QTest::newRow("synced") << int(CloudSyncPhase::synced) << false << false << false << false;
        QTest::newRow("paused") << int(CloudSyncPhase::paused) << false << false << false << false;
        // These rows set ready, which shows that a delivery does not clear denied or failed. The
        // storage-blocked row gives failed with ready unset, and it is not loading either.
        QTest::newRow("denied") << int(CloudSyncPhase::denied) << true << false << true << false;
        QTest::newRow("offline") << int(CloudSyncPhase::offline) << true << false << false << true;
        QTest::newRow("storage blocked") << int(CloudSyncPhase::storageBlocked) << false << false << false << true;
        // Conflict and capacity set no flag even though they are neither synced nor syncing, so
        // they read as live.
        QTest::newRow("a conflict reads live") << int(CloudSyncPhase::conflict) << true << false << false << false;
        QTest::newRow("capacity reads live") << int(CloudSyncPhase::capacity) << true << false << false << false;
    }
    void theEnginesPhaseGivesTheLiveFlags()
    {
        QFETCH(int, phase);
        QFETCH(bool, ready);
        QFETCH(bool, loading);
        QFETCH(bool, denied);
        QFETCH(bool, failed);
        CloudSyncState state;
        state.phase = CloudSyncPhase(phase);
        state.ready = ready;
        const CloudJournalFlags flags = liveJournalFlags(state);
        QCOMPARE(flags.loading, loading);
        QCOMPARE(flags.denied, denied);
        QCOMPARE(flags.failed, failed);
        // With log sync on and no error text, the live line appears exactly when no flag is set.
        // This ties the phase mapping to the precedence checked in the first test.
        QCOMPARE(cloudJournalStatus(flags, true, std::nullopt, lookupAppLocalizations(AppLocale(QStringLiteral("en"))))
                     == QStringLiteral("Live · updates usually arrive within about one second"),
            !loading && !denied && !failed);
    }
};

QTEST_GUILESS_MAIN(CloudJournalStatusTest)
#include "tst_cloud_journal_status.moc"
