#pragma once

// Starts a task that a test lets run while it taps through the window, and records how it ended.
// The record keeps the task it awaits alive until the test lets go of the record, so a finished
// task is never destroyed from inside its own completion.

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace testsupport {

template <typename T> struct Pending {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr failure;
    std::optional<QCoro::Task<void>> running;
};

namespace detail {
template <typename T, typename R> QCoro::Task<void> record(QCoro::Task<T> task, std::weak_ptr<Pending<R>> into)
{
    std::optional<R> value;
    std::exception_ptr failure;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            value = true;
        } else {
            value = co_await std::move(task);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The test may have dropped the record while the task ran.
    if (auto pending = into.lock()) {
        pending->value = std::move(value);
        pending->failure = failure;
        pending->done = true;
    }
}
} // namespace detail

template <typename T> std::shared_ptr<Pending<T>> start(QCoro::Task<T> task)
{
    auto pending = std::make_shared<Pending<T>>();
    pending->running.emplace(detail::record<T, T>(std::move(task), pending));
    return pending;
}

// A task without a result: the value is true once it completed.
inline std::shared_ptr<Pending<bool>> startVoid(QCoro::Task<void> task)
{
    auto pending = std::make_shared<Pending<bool>>();
    pending->running.emplace(detail::record<void, bool>(std::move(task), pending));
    return pending;
}

} // namespace testsupport
