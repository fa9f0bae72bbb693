#pragma once

#include "async/periodic_timer.h"
#include "cloud/cloud_sync_state.h"
#include "cloud/cloud_vault.h"
#include "models/profile.h"

#include <QObject>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class JournalSubscription;

// Keeps the selected cloud-linked profile in step with its encrypted copy on the service while the
// application is in the foreground and the profile's automatic sync is on: every 3 s it compares
// the configurations, uploads the owner's own changes, installs newer cloud configurations, keeps
// one live subscription to the voucher journal and re-sends pending journal entries. Conflicts and
// refusals halt it until retry(), a resolve or a new selection. Its status is published as a
// CloudSyncState.
//
// Everything runs on the UI thread. A selection generation fences every step across its waits
// against a change of selection, the background and disposal; a journal generation fences the
// callbacks of a stopped subscription. Ticks and resolves never overlap (busy).
class CloudSyncEngine : public QObject, public std::enable_shared_from_this<CloudSyncEngine> {
public:
    static constexpr std::chrono::milliseconds period { 3000 };
    // The journal's back-off after a failure, doubled each time from the first to the last.
    static constexpr int firstBackoffSeconds = 2;
    static constexpr int lastBackoffSeconds = 30;

    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Callbacks {
        // Read afresh at every use, never kept.
        std::function<std::optional<Profile>()> selectedProfile;
        std::function<QCoro::Task<Json>(Profile)> collectSettings;
        std::function<QCoro::Task<Profile>(Profile, bool remote)> installProfile;
        std::function<QCoro::Task<>()> retryLogs;
        std::function<void(CloudSyncState)> publish;
    };

    // Nothing starts until start().
    static std::shared_ptr<CloudSyncEngine> create(std::shared_ptr<CloudVault> vault, Callbacks callbacks,
        TimerFactory timers = qtTimerFactory(), Clock clock = &std::chrono::steady_clock::now);
    ~CloudSyncEngine() override;

    const CloudSyncState& state() const { return m_state; }

    // Starts the 3-s timer and runs a first tick.
    void start();
    // One synchronisation step; failures become the phase.
    QCoro::Task<> tick();
    // "Synchronize now": lifts a halt, clears the journal's wait, restarts the journal and ticks.
    QCoro::Task<> retry();
    // Settles a conflict of an owner: true installs the cloud configuration, false uploads this
    // device's on top of the cloud's revision. Fails with the failure of the step that failed and
    // leaves the phase as it was; does nothing on a member, while busy, or for a selection not live.
    QCoro::Task<> resolve(bool useRemote);
    void foreground(bool inForeground);
    // Stops everything for good; nothing is published afterwards.
    void dispose();

private:
    CloudSyncEngine(std::shared_ptr<CloudVault> vault, Callbacks callbacks, TimerFactory timers, Clock clock);

    bool live(qint64 generation) const;
    // The selection key holds the binding's token and key: it is compared, never logged or shown.
    QString selectionKey() const;
    void select();
    void emitPhase(CloudSyncPhase phase, std::optional<QList<Json>> journal = std::nullopt,
        std::optional<bool> ready = std::nullopt);
    // Steps of a tick that may stop early; the tick itself sets and clears busy.
    QCoro::Task<> sync(qint64 generation);
    void tickFailed(std::exception_ptr failure, qint64 generation);
    void halt(CloudSyncPhase phase);
    std::function<bool()> permission(qint64 generation) const;

    void subscribe();
    void delivered(QList<Json> journal, qint64 journalGeneration);
    void streamFailed(std::exception_ptr failure, qint64 journalGeneration);
    void stopJournal();

    std::shared_ptr<CloudVault> m_vault;
    Callbacks m_callbacks;
    TimerFactory m_timers;
    Clock m_clock;

    CloudSyncState m_state;
    std::unique_ptr<PeriodicTimer> m_timer;
    std::shared_ptr<JournalSubscription> m_subscription;
    qint64 m_selectionGeneration = 0;
    qint64 m_journalGeneration = 0;
    int m_backoffSeconds = firstBackoffSeconds;
    bool m_disposed = false;
    bool m_inForeground = true;
    bool m_busy = false;
    bool m_halted = false;
    // No journal subscription opens before this; none means no wait. A steady clock, so that
    // setting the computer's clock back cannot hold the journal closed.
    std::optional<std::chrono::steady_clock::time_point> m_retryNotBefore;
    QString m_selectionKey;
};
