#pragma once

#include "state/reachability_notifier.h"

#include <QObject>
#include <QSet>

#include <memory>
#include <unordered_map>

// One notifier per distinct target, created when first watched and kept until the registry is
// disposed, so a view that watches a target again finds its last status.
class ReachabilityRegistry : public QObject {
    Q_OBJECT
public:
    ReachabilityRegistry(ClientFactory clientFactory, AppLifecycle* lifecycle,
        ReachabilityNotifier::Timing timing = ReachabilityNotifier::Timing(), QObject* parent = nullptr);
    ~ReachabilityRegistry() override;

    // The target's notifier, created and started on the first call.
    std::shared_ptr<ReachabilityNotifier> notifier(const ReachabilityTarget& target);
    std::size_t size() const { return m_notifiers.size(); }

    // The targets of every saved controller. Notifiers of other targets stop probing and close
    // their clients (a deleted controller's key is not sent on); they start again when their
    // target is saved again.
    void setSavedTargets(const QSet<ReachabilityTarget>& targets);

    void dispose();

private:
    ClientFactory m_clientFactory;
    QPointer<AppLifecycle> m_lifecycle;
    ReachabilityNotifier::Timing m_timing;
    std::unordered_map<ReachabilityTarget, std::shared_ptr<ReachabilityNotifier>> m_notifiers;
    bool m_disposed = false;
};
