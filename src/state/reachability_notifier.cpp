/*
 * Probes one controller target for reachability. start() builds a client from the target's host,
 * key and pin, then starts the periodic timer. The timer, the lifecycle's resume signal and a
 * queued first call all lead to probe(), which spawns one runProbe at a time. runProbe turns the
 * outcome of a timed verify into a status change. suspend() drops the client and resume() builds a
 * new one.
 */
#include "state/reachability_notifier.h"

#include "async/spawn.h"
#include "async/with_timeout.h"
#include "state/app_lifecycle.h"

std::shared_ptr<ReachabilityNotifier> ReachabilityNotifier::create(
    ReachabilityTarget target, ClientFactory clientFactory, AppLifecycle* lifecycle, Timing timing)
{
    std::shared_ptr<ReachabilityNotifier> notifier(
        new ReachabilityNotifier(std::move(target), std::move(clientFactory), timing));
    if (lifecycle) {
        // The connection is kept so that dispose() can cut it; because the notifier is the
        // context, Qt also cuts it when the notifier is destroyed.
        notifier->m_resumeListener
            = connect(lifecycle, &AppLifecycle::resumed, notifier.get(), &ReachabilityNotifier::probe);
    }
    notifier->start();
    return notifier;
}

ReachabilityNotifier::ReachabilityNotifier(ReachabilityTarget target, ClientFactory clientFactory, Timing timing)
    : m_target(std::move(target))
    , m_clientFactory(std::move(clientFactory))
    , m_timing(timing)
{
    connect(&m_timer, &QTimer::timeout, this, &ReachabilityNotifier::probe);
}

ReachabilityNotifier::~ReachabilityNotifier()
{
    dispose();
}

void ReachabilityNotifier::start()
{
    m_client = m_clientFactory(m_target.host, m_target.apiKey, std::make_shared<CertificatePin>(m_target.fingerprint));
    m_timer.start(m_timing.period);
    // Queued so that the first probe runs after create() has returned, not inside it.
    probeSoon();
}

void ReachabilityNotifier::probeSoon()
{
    QMetaObject::invokeMethod(this, &ReachabilityNotifier::probe, Qt::QueuedConnection);
}

void ReachabilityNotifier::probe()
{
    // Compared with the current client, so a probe still running on a client that suspend() closed
    // does not block probing with the new client after resume().
    if (m_disposed || !m_client || m_probing == m_client)
        return;
    spawn(runProbe(m_client), "reachability probe");
}

QCoro::Task<void> ReachabilityNotifier::runProbe(std::shared_ptr<UnifiClient> client)
{
    auto self = shared_from_this();
    m_probing = client;
    bool reachable = false;
    try {
        co_await withTimeout(client->verify(), m_timing.timeout);
        reachable = true;
    } catch (...) {
        // Any failure (refused certificate, wrong key, time-out, no connection) is unreachable.
    }
    // Cleared only when the slot still holds this probe's client; after a suspend and resume, a
    // newer probe may have taken it.
    if (m_probing == client)
        m_probing.reset();
    // A client closed meanwhile (suspended or disposed) no longer speaks for the target.
    if (m_disposed || m_client != client)
        co_return;
    setStatus(reachable ? ReachabilityStatus::reachable : ReachabilityStatus::unreachable);
}

void ReachabilityNotifier::setStatus(ReachabilityStatus status)
{
    // Repeated results emit nothing, so listeners hear only changes; the first result always
    // differs from the initial checking status.
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged(status);
}

void ReachabilityNotifier::suspend()
{
    if (m_disposed || !m_client)
        return;
    m_timer.stop();
    // Moved out first, so the notifier already counts as suspended when close() runs, and a probe
    // that finishes later sees the mismatch and drops its result.
    std::shared_ptr<UnifiClient> client = std::move(m_client);
    client->close();
}

void ReachabilityNotifier::resume()
{
    if (m_disposed || m_client)
        return;
    start();
}

void ReachabilityNotifier::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_timer.stop();
    disconnect(m_resumeListener);
    if (m_client) {
        m_client->close();
        m_client.reset();
    }
}
