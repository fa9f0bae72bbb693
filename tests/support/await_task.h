#pragma once

// Runs a coroutine to its end inside a test, with an event loop and a time limit, so that a hanging
// operation fails the test instead of blocking the suite.

#include <QEventLoop>
#include <QtGlobal>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace testsupport {

// Thrown when the task did not finish within its limit.
class TaskTimedOut : public std::runtime_error {
public:
    TaskTimedOut()
        : std::runtime_error("the task did not finish in time")
    {
    }
};

namespace detail {

template <typename T> struct Outcome {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value {};
    std::exception_ptr error;
    bool done = false;
    QEventLoop* loop = nullptr;
};

template <typename T> QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (outcome->loop)
        outcome->loop->quit();
}

} // namespace detail

template <typename T> T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    auto outcome = std::make_shared<detail::Outcome<T>>();
    auto driver = detail::drive<T>(std::move(task), outcome);
    if (!outcome->done) {
        QEventLoop loop;
        outcome->loop = &loop;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
        outcome->loop = nullptr;
    }
    if (!outcome->done)
        throw TaskTimedOut();
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

// Runs the task and returns the failure of type E it ended with; any other failure propagates, and
// success is an error of its own.
template <typename E, typename T>
E awaitFailure(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    try {
        awaitTask(std::move(task), limit);
    } catch (const E& failure) {
        return failure;
    } catch (const std::exception& other) {
        qWarning("the task failed otherwise: %s", other.what());
        throw;
    }
    qWarning("the task succeeded where a failure was expected");
    throw std::runtime_error("the task succeeded where a failure was expected");
}

// Spins the event loop until the condition holds or the limit passes; returns the condition.
template <typename Condition>
bool spinUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    if (!condition())
        loop.exec();
    return condition();
}

} // namespace testsupport
