#pragma once

#include "async/periodic_timer.h"
#include "cloud/cloud_sync_state.h"
#include "state/app_lifecycle.h"
#include "state/registry.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

class AppController;

// Keeps this device in step with the voucher proxy's shared journal while proxy sync is on for
// the selected profile: every 3 s in the foreground, at once on resume and when the selection
// changes, one pass flushes the journal outbox and reads the pages that are new since the last
// pass, at most maxPagesPerPass of them (the phase stays "syncing" while more remain). The newest
// maxKeptEvents entries read so far and the pass's outcome are published as a CloudSyncState.
//
// Passes never overlap, and a pass whose connection, selection or foreground changed meanwhile
// publishes nothing. After an access (401, 403) or capacity (507) refusal the passes stop until
// retry() or another identity.
class ProxyJournalController : public QObject, public std::enable_shared_from_this<ProxyJournalController> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds period { 3000 };
    // The pages one pass reads at most; the next pass goes on from where it stopped.
    static constexpr int maxPagesPerPass = 50;
    // The events kept in the published journal, the newest ones.
    static constexpr qsizetype maxKeptEvents = 10000;

    // Nothing runs until build().
    static std::shared_ptr<ProxyJournalController> create(std::shared_ptr<AppController> app,
        QPointer<AppLifecycle> lifecycle, TimerFactory timers = qtTimerFactory(), bool enabled = true);
    ~ProxyJournalController() override;

    const CloudSyncState& state() const { return m_state; }

    // Listens to the application's state and lifecycle, starts the timer and schedules a first pass.
    // Disabled, it does nothing and the state stays the initial one.
    void build();
    // Stops everything; later results are dropped.
    void dispose();

    // One pass when one is due. Never fails: failures become the phase.
    QCoro::Task<void> tick();
    // Lifts a block after a refusal and runs a pass.
    QCoro::Task<void> retry();
    void didChangeAppLifecycleState(AppLifecycle::State state);

signals:
    void stateChanged();

private:
    // What a pass belongs to; any change starts the journal afresh.
    struct Identity {
        std::optional<QString> profileId;
        std::optional<QString> controllerId;
        qint64 epoch = 0;
        std::optional<QString> revision;
        std::optional<QString> journalProfileUuid;
        std::optional<QString> journalScope;
        std::optional<bool> proxySync;
        bool foreground = true;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    // The changes of the application's state that call for a pass at once.
    struct Trigger {
        std::optional<QString> profileId;
        std::optional<bool> proxySync;
        std::optional<QString> revision;
        friend bool operator==(const Trigger&, const Trigger&) = default;
    };

    ProxyJournalController(
        std::shared_ptr<AppController> app, QPointer<AppLifecycle> lifecycle, TimerFactory timers, bool enabled);

    Identity currentIdentity() const;
    Trigger currentTrigger() const;
    bool enabled() const;
    bool live(qint64 generation) const;
    void scheduleTick();
    void publish(CloudSyncState state);
    void publishPhase(CloudSyncPhase phase, std::optional<QList<Json>> journal = std::nullopt,
        std::optional<bool> ready = std::nullopt);

    std::shared_ptr<AppController> m_app;
    QPointer<AppLifecycle> m_lifecycle;
    TimerFactory m_timers;
    bool m_enabled;
    CloudSyncState m_state;
    std::unique_ptr<PeriodicTimer> m_timer;
    bool m_built = false;
    bool m_disposed = false;
    bool m_busy = false;
    bool m_foreground = true;
    bool m_blocked = false;
    qint64 m_generation = 0;
    qint64 m_nextSequence = 0;
    std::optional<Identity> m_identity;
    Trigger m_trigger;
};

// Always true: the proxy journal's sync is part of every build of the application.
extern const RegistryEntry<bool> proxyJournalEnabledProvider;
// The sync controller of the registry, built on its first read and disposed with the registry.
extern const RegistryEntry<ProxyJournalController> proxyJournalProvider;
