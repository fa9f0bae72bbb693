/*
 * Shows a probe owned by the registry through a StatusDot. Watch fetches the shared notifier for a
 * target, copies its current status into the dot, and forwards later changes to it.
 */
#include "ui/screens/profiles/reachability_dot.h"

#include "state/app_providers.h"
#include "state/reachability_registry.h"
#include "ui/screens/profiles/status_dot.h"
#include "ui/widgets/ui_context.h"

#include <QVBoxLayout>

ReachabilityDot::ReachabilityDot(
    UiContext& context, QString host, QString apiKey, std::optional<QString> fingerprint, int size, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_dot(new StatusDot(context, ReachabilityStatus::checking, size, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dot);
    // The widget takes the dot's full size, glow included, and lets clicks through to what lies
    // beneath.
    setFixedSize(m_dot->size());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    watch(ReachabilityTarget { std::move(host), std::move(apiKey), std::move(fingerprint) });
}

ReachabilityDot::~ReachabilityDot() = default;

void ReachabilityDot::setTarget(QString host, QString apiKey, std::optional<QString> fingerprint)
{
    ReachabilityTarget target { std::move(host), std::move(apiKey), std::move(fingerprint) };
    // An unchanged target keeps the current notifier and connection.
    if (m_notifier && m_notifier->target() == target)
        return;
    watch(std::move(target));
}

ReachabilityStatus ReachabilityDot::status() const
{
    return m_dot->status();
}

void ReachabilityDot::watch(ReachabilityTarget target)
{
    // Disconnecting first stops the notifier of the previous target from changing the dot.
    disconnect(m_listener);
    m_notifier = m_context.registry().read(reachabilityProvider)->notifier(target);
    m_dot->setStatus(m_notifier->status());
    m_listener = connect(m_notifier.get(), &ReachabilityNotifier::statusChanged, m_dot, &StatusDot::setStatus);
}
