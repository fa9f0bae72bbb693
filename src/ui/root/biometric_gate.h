#pragma once

#include "state/app_lifecycle.h"
#include "ui/root/screen_factory.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class AppFrame;
class AppUnlocked;
class Biometrics;
class LockClock;
class LockPage;
class QStackedLayout;
class SplashScreen;

// The app lock in front of everything. While the stored lock flag is read nothing is drawn; with
// the lock off the splash follows at once. With it on, the lock page shows and the biometric
// check is asked for; a passed check shows a new splash (and with it a new screen switch). After a
// minute or more in the background the lock closes again, measured on the local clock and on the
// time since boot, so neither a clock set back nor a suspend keeps it open. While locked the
// frame's dialogs, popups and toasts are hidden (not closed), so nothing behind the lock can be
// seen or reached, and they come back after the unlock. A change of the flag in the settings counts
// at once: the window stays open, since the change asked the check, and the background rule
// follows the new flag from then on.
class BiometricGate : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kRelockAfter { 60 };

    BiometricGate(AppFrame& frame, ScreenFactory factory, QWidget* parent = nullptr);
    ~BiometricGate() override;

    bool isLoading() const { return m_loading; }
    bool isLockEnabled() const { return m_enabled; }
    bool isUnlocked() const { return m_unlocked; }
    // Null until the gate first locks.
    LockPage* lockPage() const { return m_lockPage; }
    // The splash shown now; null while loading or locked.
    SplashScreen* splash() const;

private:
    struct BackgroundTime {
        std::chrono::microseconds local;
        std::chrono::microseconds sinceBoot;
    };

    QCoro::Task<void> load();
    QCoro::Task<void> unlock();
    void lifecycleChanged(AppLifecycle::State state);
    void lockSwitched(bool enabled);
    void publish();
    void rebuild();

    AppFrame& m_frame;
    ScreenFactory m_factory;
    std::shared_ptr<Biometrics> m_biometrics;
    std::shared_ptr<AppUnlocked> m_appUnlocked;
    std::shared_ptr<AppLifecycle> m_lifecycle;
    std::shared_ptr<LockClock> m_clock;
    bool m_reducedMotion = false;

    bool m_enabled = false;
    bool m_unlocked = false;
    bool m_loading = true;
    bool m_unlockRunning = false;
    std::optional<BackgroundTime> m_background;

    QStackedLayout* m_pages;
    QWidget* m_empty;
    LockPage* m_lockPage = nullptr;
    QWidget* m_content;
    QPointer<SplashScreen> m_splash;
};
