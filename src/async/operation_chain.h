#pragma once

#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include <memory>

// Runs the operations of one object strictly one after another in call order.
// An operation awaits its turn, does its work and lets the turn go when it ends,
// successfully or not; a failure reaches only that operation's own caller.
//
//     auto turn = co_await m_chain.next();
//     ... work ...
//     // the turn ends when `turn` goes out of scope
class OperationChain {
public:
    class Turn {
    public:
        Turn() = default;
        explicit Turn(std::shared_ptr<QPromise<void>> done)
            : m_done(std::move(done))
        {
        }
        Turn(Turn&&) noexcept = default;
        Turn& operator=(Turn&& other) noexcept;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() { release(); }

    private:
        void release();
        std::shared_ptr<QPromise<void>> m_done;
    };

    // Queues the caller behind every operation queued before it. The place in
    // the queue is taken synchronously, at the call, not when it is awaited.
    QCoro::Task<Turn> next();

private:
    QFuture<void> m_tail = QtFuture::makeReadyFuture();
};
