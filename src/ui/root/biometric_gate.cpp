#include "ui/root/biometric_gate.h"

#include "async/spawn.h"
#include "platform/biometrics.h"
#include "platform/lock_clock.h"
#include "platform/motion_preference.h"
#include "state/app_lock_switch.h"
#include "state/app_providers.h"
#include "state/app_unlocked.h"
#include "storage/settings_store.h"
#include "ui/platform/system_seams.h"
#include "ui/root/lock_page.h"
#include "ui/root/splash_screen.h"
#include "ui/widgets/app_fonts.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/kit_button.h"

#include <QDebug>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <typeinfo>

#include <exception>

BiometricGate::BiometricGate(AppFrame& frame, ScreenFactory factory, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("biometric-gate"));
    Registry& registry = frame.context().registry();
    m_biometrics = registry.read(biometricsProvider);
    m_appUnlocked = registry.read(appUnlockedProvider);
    m_lifecycle = registry.read(appLifecycleProvider);
    m_clock = registry.read(lockClockProvider);
    m_reducedMotion = registry.read(motionPreferenceProvider)->reducedMotion();

    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_empty = new QWidget;
    m_content = new QWidget;
    auto* contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_content);
    m_pages->setCurrentWidget(m_empty);

    connect(m_lifecycle.get(), &AppLifecycle::stateChanged, this, &BiometricGate::lifecycleChanged);
    connect(registry.read(appLockSwitchProvider).get(), &AppLockSwitch::switched, this, &BiometricGate::lockSwitched);
    // From the event loop, once the creator has placed the gate in the frame: a page shown (and
    // so styled) before its final place keeps the look of the style it was first shown under.
    QTimer::singleShot(0, this, [this] { spawn(load(), "reading the app lock"); });
}

BiometricGate::~BiometricGate()
{
    m_frame.setCovered(false);
}

SplashScreen* BiometricGate::splash() const
{
    return m_splash;
}

QCoro::Task<void> BiometricGate::load()
{
    QPointer<BiometricGate> self(this);
    bool enabled = false;
    try {
        std::shared_ptr<SettingsStore> settings = m_frame.context().registry().read(settingsStoreProvider);
        enabled = co_await settings->getBiometricLock();
    } catch (...) {
        // An unreadable flag counts as off: the app opens as it would without the lock.
        enabled = false;
    }
    if (!self)
        co_return;
    m_enabled = enabled;
    m_unlocked = !enabled;
    m_loading = false;
    rebuild();
    publish();
    if (m_enabled)
        co_await unlock();
}

QCoro::Task<void> BiometricGate::unlock()
{
    if (m_unlockRunning)
        co_return;
    m_unlockRunning = true;
    QPointer<BiometricGate> self(this);
    std::shared_ptr<Biometrics> biometrics = m_biometrics;
    const QString reason = m_frame.context().l10n().lockPromptUnlockApp();
    try {
        const bool passed = co_await biometrics->authenticate(reason);
        if (self && passed) {
            m_unlocked = true;
            rebuild();
            publish();
        }
    } catch (const std::exception& failure) {
        // The lock stays; the button works again.
        qWarning().noquote() << "the biometric check failed:" << typeid(failure).name();
    } catch (...) {
        qWarning().noquote() << "the biometric check failed";
    }
    if (self)
        m_unlockRunning = false;
}

void BiometricGate::lifecycleChanged(AppLifecycle::State state)
{
    if (!m_enabled || m_loading)
        return;
    switch (state) {
    case AppLifecycle::State::paused:
        // A later background event keeps the first time.
        if (!m_background)
            m_background = BackgroundTime { m_clock->localNow(), m_clock->sinceBootNow() };
        publish();
        break;
    case AppLifecycle::State::resumed: {
        // Either clock reaching the limit re-locks: the local one can be set back, the other
        // misses nothing while the computer sleeps.
        bool relock = false;
        if (m_background) {
            relock = shouldReauthenticate(m_background->local, m_enabled, m_clock->localNow())
                || shouldReauthenticate(m_background->sinceBoot, m_enabled, m_clock->sinceBootNow());
        }
        m_background.reset();
        if (relock) {
            m_unlocked = false;
            rebuild();
            spawn(unlock(), "unlocking the app");
        }
        publish();
        break;
    }
    case AppLifecycle::State::detached:
        break;
    }
}

void BiometricGate::lockSwitched(bool enabled)
{
    // Switched from the settings, so behind an open lock and after a passed check. A background
    // time noted under the old flag must not count under a later one.
    m_enabled = enabled;
    m_unlocked = true;
    if (!enabled)
        m_background.reset();
    publish();
}

void BiometricGate::publish()
{
    if (m_loading)
        return;
    m_appUnlocked->set(!m_enabled || (m_unlocked && !m_background));
}

void BiometricGate::rebuild()
{
    if (m_loading) {
        m_pages->setCurrentWidget(m_empty);
        return;
    }
    if (m_unlocked) {
        if (!m_splash) {
            m_splash = new SplashScreen(m_frame.context(), m_factory, m_reducedMotion);
            m_content->layout()->addWidget(m_splash);
        }
        m_pages->setCurrentWidget(m_content);
        m_frame.setCovered(false);
        return;
    }
    // Everything under the lock goes; the application state stays with the controller.
    delete m_splash.data();
    if (!m_lockPage) {
        // Built at the first lock only: the stacked layout asks every page for its size, so a
        // hidden page of text would load fonts for the window's first frame. The bundled fonts
        // are in the database before the page's first text (they are otherwise registered just
        // after that frame).
        app_fonts::registerBundledFonts(app_fonts::bundledFontDir());
        m_lockPage = new LockPage(m_frame.context());
        m_pages->addWidget(m_lockPage);
        connect(m_lockPage, &LockPage::unlockPressed, this, [this] { spawn(unlock(), "unlocking the app"); });
    }
    m_pages->setCurrentWidget(m_lockPage);
    m_frame.setCovered(true);
    m_lockPage->unlockButton()->setFocus(Qt::OtherFocusReason);
}
