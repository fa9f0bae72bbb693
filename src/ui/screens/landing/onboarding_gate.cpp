/*
 * Chooses between the onboarding pages and the gate's child from a stored flag. The constructor
 * defers read until the event loop runs. read fetches the flag from the settings store, and sync
 * then builds either an OnboardingScreen or, once the flag is seen, the child from the factory,
 * dropping the onboarding screen. When the pages finish, done marks the flag seen, switches to the
 * child at once and spawns storeSeen, which only logs a failed write.
 */
#include "ui/screens/landing/onboarding_gate.h"

#include "async/spawn.h"
#include "state/app_providers.h"
#include "storage/settings_store.h"
#include "ui/screens/landing/onboarding_screen.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/ui_context.h"

#include <QDebug>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <typeinfo>

namespace {

// Takes the store by shared pointer so it lives until the write completes; a failure is logged
// with the exception's type name only.
QCoro::Task<void> storeSeen(std::shared_ptr<SettingsStore> settings)
{
    try {
        co_await settings->setOnboardingSeen();
    } catch (const std::exception& failure) {
        qWarning().noquote() << "storing that onboarding was seen failed, it shows again at the next start:"
                             << typeid(failure).name();
    } catch (...) {
        qWarning().noquote() << "storing that onboarding was seen failed, it shows again at the next start";
    }
}

} // namespace

OnboardingGate::OnboardingGate(UiContext& context, Child child, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_makeChild(std::move(child))
{
    setObjectName(QStringLiteral("onboarding-gate"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // From the event loop, once the screen switch has placed the gate: what it shows is styled
    // in its final place.
    QTimer::singleShot(0, this, [this] { spawn(read(), "reading whether onboarding was seen"); });
}

OnboardingScreen* OnboardingGate::onboarding() const
{
    return m_onboarding;
}

QWidget* OnboardingGate::child() const
{
    return m_child;
}

QCoro::Task<void> OnboardingGate::read()
{
    // The gate can be destroyed while the read is suspended, and the guarded pointer shows that
    // before any member is touched.
    QPointer<OnboardingGate> self(this);
    bool seen = true;
    try {
        std::shared_ptr<SettingsStore> settings = m_context.registry().read(settingsStoreProvider);
        seen = co_await settings->getOnboardingSeen();
    } catch (...) {
        // Better the landing screen than pages that could come back on every start.
        seen = true;
    }
    // A value already set by done wins over the late read, so finished pages are not shown again.
    if (!self || m_seen)
        co_return;
    m_seen = seen;
    sync();
}

void OnboardingGate::done()
{
    // Comparing the optional with true holds only for a set, true value, so a repeated call, or a
    // call after the read gave true, does nothing and writes nothing.
    if (m_seen == true)
        return;
    m_seen = true;
    sync();
    spawn(storeSeen(m_context.registry().read(settingsStoreProvider)), "storing that onboarding was seen");
}

void OnboardingGate::sync()
{
    // Nothing is built while the flag is unknown, so only the painted background shows.
    if (!m_seen)
        return;
    if (*m_seen) {
        if (m_child)
            return;
        if (m_onboarding) {
            // It may be inside the click that finished it.
            m_onboarding->hide();
            m_onboarding->deleteLater();
        }
        // The factory runs again only if the child is gone; while it exists, later syncs return
        // early.
        m_child = m_makeChild();
        layout()->addWidget(m_child);
        m_child->show();
        return;
    }
    if (!m_onboarding) {
        m_onboarding = new OnboardingScreen(m_context, [this] { done(); });
        layout()->addWidget(m_onboarding);
        m_onboarding->show();
    }
}

void OnboardingGate::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // Fills the whole gate with the theme background, which is all that shows before either page
    // is built.
    painter.fillRect(rect(), ThemeHolder::of(this).background);
}
