#pragma once

#include "state/reachability_target.h"

#include <QWidget>

#include <memory>
#include <optional>

class ReachabilityNotifier;
class StatusDot;
class UiContext;

// The reachability of one saved controller (its host, API key and stored fingerprint) as a
// status dot. The probe belongs to the application's reachability registry, which keeps one per
// target, so every dot of a controller shows the same probe and the probe outlives the dot.
class ReachabilityDot : public QWidget {
    Q_OBJECT
public:
    ReachabilityDot(UiContext& context, QString host, QString apiKey, std::optional<QString> fingerprint, int size = 9,
        QWidget* parent = nullptr);
    ~ReachabilityDot() override;

    // Watches another target; nothing happens when it is the same one.
    void setTarget(QString host, QString apiKey, std::optional<QString> fingerprint);

    ReachabilityStatus status() const;
    StatusDot* statusDot() const { return m_dot; }

private:
    void watch(ReachabilityTarget target);

    UiContext& m_context;
    StatusDot* m_dot;
    std::shared_ptr<ReachabilityNotifier> m_notifier;
    QMetaObject::Connection m_listener;
};
