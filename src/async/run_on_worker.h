#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

// Runs blocking work (file or database I/O, bulk decryption) as one job on the global thread pool
// and gives its result as a future to co_await on the UI thread. The promise carries a failure
// with its own type, where QtConcurrent::run would wrap a std::exception. The work must not touch
// objects the UI thread changes meanwhile: give it copies.
template <typename Work> QFuture<std::invoke_result_t<Work&>> runOnWorker(Work work)
{
    using Result = std::invoke_result_t<Work&>;
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> future = promise->future();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>)
                work();
            else
                promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}
