#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QVariantAnimation>

namespace testsupport {

// Drives every Qt animation by hand while it exists: time moves only when the test steps it, so
// an animation can be stopped at an exact millisecond.
class SteppingAnimationDriver : public QAnimationDriver {
public:
    SteppingAnimationDriver() { install(); }
    ~SteppingAnimationDriver() override { uninstall(); }

    qint64 elapsed() const override { return m_elapsed; }

    void step(qint64 milliseconds)
    {
        m_elapsed += milliseconds;
        advance();
    }
    // Steps until the animation's own time is `milliseconds`. A newly started animation joins the
    // timer only once the event loop has run, so that runs first: a step before it would be lost
    // or counted twice.
    void advanceTo(const QVariantAnimation* animation, int milliseconds)
    {
        QCoreApplication::processEvents();
        step(0);
        while (animation->state() == QAbstractAnimation::Running && animation->currentTime() < milliseconds)
            step(milliseconds - animation->currentTime());
    }

private:
    qint64 m_elapsed = 0;
};

} // namespace testsupport
