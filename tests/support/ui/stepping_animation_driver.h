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
    void advanceTo(QVariantAnimation* animation, int milliseconds)
    {
        QCoreApplication::processEvents();
        step(0);
        // Qt times an animation by the wall clock until a driver runs, so on a busy machine its
        // first tick may already carry a millisecond of real time; set it back to the step's time.
        if (animation->state() == QAbstractAnimation::Running && animation->currentTime() > milliseconds)
            animation->setCurrentTime(milliseconds);
        while (animation->state() == QAbstractAnimation::Running && animation->currentTime() < milliseconds)
            step(milliseconds - animation->currentTime());
    }

private:
    qint64 m_elapsed = 0;
};

} // namespace testsupport
