#pragma once

#include "api/client_factory.h"
#include "state/reachability_target.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

class AppLifecycle;

// Tells whether one saved controller answers with its stored key right now: one verify request at
// once, then every period and whenever the app is resumed, one at a time, each with a time-out.
// Owns the client it probes with; a refused certificate fails the probe before the key is sent.
class ReachabilityNotifier : public QObject, public std::enable_shared_from_this<ReachabilityNotifier> {
    Q_OBJECT
public:
    struct Timing {
        std::chrono::milliseconds period { 30'000 };
        std::chrono::milliseconds timeout { 6'000 };
    };

    // Starts at once: the first probe runs right after the current work.
    static std::shared_ptr<ReachabilityNotifier> create(
        ReachabilityTarget target, ClientFactory clientFactory, AppLifecycle* lifecycle, Timing timing);
    ~ReachabilityNotifier() override;

    const ReachabilityTarget& target() const { return m_target; }
    ReachabilityStatus status() const { return m_status; }

    // Skipped (not queued) when disposed, suspended, or while a probe is in flight.
    void probe();

    // While no saved controller has this target: no timer, no client, so its key is sent nowhere.
    void suspend();
    // Back with a new client and timer, probing at once.
    void resume();
    bool isSuspended() const { return !m_client; }

    // Stops everything for good; the result of a probe in flight is dropped.
    void dispose();

signals:
    void statusChanged(ReachabilityStatus status);

private:
    ReachabilityNotifier(ReachabilityTarget target, ClientFactory clientFactory, Timing timing);
    void start();
    void probeSoon();
    QCoro::Task<void> runProbe(std::shared_ptr<UnifiClient> client);
    void setStatus(ReachabilityStatus status);

    ReachabilityTarget m_target;
    ClientFactory m_clientFactory;
    Timing m_timing;
    std::shared_ptr<UnifiClient> m_client;
    std::shared_ptr<UnifiClient> m_probing; // the client of the probe in flight
    QTimer m_timer;
    QMetaObject::Connection m_resumeListener;
    ReachabilityStatus m_status = ReachabilityStatus::checking;
    bool m_disposed = false;
};
