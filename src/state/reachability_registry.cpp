/*
 * Keeps one notifier per target in a map and hands out the existing one on later calls. It passes
 * saved-target changes and disposal on to every notifier.
 */
#include "state/reachability_registry.h"

#include "state/app_lifecycle.h"

ReachabilityRegistry::ReachabilityRegistry(
    ClientFactory clientFactory, AppLifecycle* lifecycle, ReachabilityNotifier::Timing timing, QObject* parent)
    : QObject(parent)
    , m_clientFactory(std::move(clientFactory))
    , m_lifecycle(lifecycle)
    , m_timing(timing)
{
}

ReachabilityRegistry::~ReachabilityRegistry()
{
    dispose();
}

std::shared_ptr<ReachabilityNotifier> ReachabilityRegistry::notifier(const ReachabilityTarget& target)
{
    auto found = m_notifiers.find(target);
    if (found != m_notifiers.end())
        return found->second;
    auto created = ReachabilityNotifier::create(target, m_clientFactory, m_lifecycle.data(), m_timing);
    // A notifier asked for after disposal is still created, stored and returned, but it is
    // disposed at once, so it never reports a status.
    if (m_disposed)
        created->dispose();
    m_notifiers.emplace(target, created);
    return created;
}

void ReachabilityRegistry::setSavedTargets(const QSet<ReachabilityTarget>& targets)
{
    for (auto& [target, notifier] : m_notifiers) {
        // resume() on a notifier that has a client, or suspend() on one that has none, does
        // nothing, so repeating the same set changes nothing.
        if (targets.contains(target))
            notifier->resume();
        else
            notifier->suspend();
    }
}

void ReachabilityRegistry::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    for (auto& [target, notifier] : m_notifiers)
        notifier->dispose();
}
