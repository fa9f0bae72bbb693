#pragma once

#include "ui/root/screen_factory.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;
class HomeScreen;
class SplashOverlay;

// 1850 ms of logo animation over the screen switch: the logo fades in (0 to 742.5 ms) and grows
// with an overshoot (0 to 877.5 ms); at 1350 ms the screen switch is mounted under the overlay,
// which then fades away and is removed at 1850 ms. Until the mount the overlay takes every press;
// afterwards presses pass through it. Under reduced motion the logo shows at once at full size
// and the overlay goes at the mount.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 1850;
    static constexpr int kMountMs = 1350;

    SplashScreen(UiContext& context, ScreenFactory factory, bool reducedMotion, QWidget* parent = nullptr);

    bool isMounted() const { return m_mounted; }
    bool isDone() const { return m_done; }
    // The eased values at the animation's current time.
    qreal fade() const;
    qreal scale() const;
    qreal exit() const;

    HomeScreen* screenSwitch() const;
    // Null once removed.
    QWidget* overlay() const;
    QVariantAnimation* animation() const { return m_animation; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void tick();
    void finish();
    void removeOverlay();
    qreal elapsedMs() const;

    UiContext& m_context;
    ScreenFactory m_factory;
    bool m_reducedMotion;
    bool m_mounted = false;
    bool m_done = false;
    QVariantAnimation* m_animation;
    QPointer<SplashOverlay> m_overlay;
    QPointer<HomeScreen> m_switch;
};
