#pragma once

#include <QEventLoop>
#include <QTimer>

namespace testsupport {

// Runs the event loop until the condition holds or the limit passes; returns the condition.
template <typename Condition> bool spinUntil(Condition condition, int limitMs = 10000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    if (!condition())
        loop.exec();
    return condition();
}

} // namespace testsupport
