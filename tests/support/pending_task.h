#pragma once

#include "cloud/cloud_exception.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace testsupport {

// A task left running while the test goes on, and how it ended: "" for success, the code of a
// CloudException, or "other" for any other failure.
struct PendingTask {
    bool done = false;
    QString outcome;
    std::function<void()> onEnd;
};

namespace detail {
inline QCoro::Task<> follow(QCoro::Task<> task, std::shared_ptr<PendingTask> pending)
{
    try {
        co_await std::move(task);
    } catch (const CloudException& failure) {
        pending->outcome = failure.code();
    } catch (...) {
        pending->outcome = QStringLiteral("other");
    }
    pending->done = true;
    if (pending->onEnd)
        pending->onEnd();
}
} // namespace detail

inline std::shared_ptr<PendingTask> launch(QCoro::Task<> task, std::function<void()> onEnd = {})
{
    auto pending = std::make_shared<PendingTask>();
    pending->onEnd = std::move(onEnd);
    detail::follow(std::move(task), pending);
    return pending;
}

} // namespace testsupport
