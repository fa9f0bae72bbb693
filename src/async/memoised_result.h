#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// One shared result of an expensive asynchronous load: while it is pending or after it
// succeeded every caller gets that same result; a failure is forgotten before it reaches
// the callers, so the next call starts a new load.
template <typename T> class MemoisedResult {
public:
    QCoro::Task<T> get(std::function<QCoro::Task<T>()> start)
    {
        auto slot = m_slot;
        QFuture<T> future;
        if (*slot) {
            future = **slot;
        } else {
            auto promise = std::make_shared<QPromise<T>>();
            promise->start();
            future = promise->future();
            *slot = future;
            // A load that fails at once has cleared the slot again when this returns.
            settle(start(), promise, slot);
        }
        co_return co_await future;
    }

    bool isHeld() const { return m_slot->has_value(); }

private:
    using Slot = std::optional<QFuture<T>>;

    static QCoro::Task<> settle(QCoro::Task<T> load, std::shared_ptr<QPromise<T>> promise, std::shared_ptr<Slot> slot)
    {
        try {
            promise->addResult(co_await std::move(load));
        } catch (...) {
            slot->reset();
            promise->setException(std::current_exception());
        }
        promise->finish();
    }

    std::shared_ptr<Slot> m_slot = std::make_shared<Slot>();
};
