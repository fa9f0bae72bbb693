#pragma once

// A total deadline around any operation: the result when the task ends in time, TimeoutFailure when
// the limit passes first. The task itself runs on to its own end in the background (its result is
// dropped), so a transport that can abort its work should take the deadline itself
// (HttpRequest::timeout); this helper is for operations that cannot.

#include "async/timeout_failure.h"

#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace timeout_detail {

template <typename T> struct Race {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value {};
    std::exception_ptr error;
    bool done = false;
    bool expired = false;
    std::coroutine_handle<> waiter;
    QTimer timer;

    void wake()
    {
        timer.stop();
        if (auto handle = std::exchange(waiter, {}))
            handle.resume();
    }
};

template <typename T> struct RaceEnd {
    Race<T>* race;
    bool await_ready() const noexcept { return race->done || race->expired; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { race->waiter = handle; }
    void await_resume() const noexcept { }
};

template <typename T> QCoro::Task<void> settle(QCoro::Task<T> task, std::shared_ptr<Race<T>> race)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            race->value.emplace(co_await std::move(task));
    } catch (...) {
        race->error = std::current_exception();
    }
    race->done = true;
    if (!race->expired)
        race->wake();
}

} // namespace timeout_detail

template <typename T> QCoro::Task<T> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    auto race = std::make_shared<timeout_detail::Race<T>>();
    race->timer.setSingleShot(true);
    race->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&race->timer, &QTimer::timeout, [raw = race.get()] {
        raw->expired = true;
        raw->wake();
    });
    race->timer.start(limit);
    timeout_detail::settle<T>(std::move(task), race);
    co_await timeout_detail::RaceEnd<T> { race.get() };
    race->timer.stop();
    if (!race->done)
        throw TimeoutFailure();
    if (race->error)
        std::rethrow_exception(race->error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*race->value);
}
