/*
 * Each call to next() swaps in a new pending future as the tail and waits for the previous tail. A
 * Turn finishes its promise when released, which lets the next waiter run.
 */
#include "async/operation_chain.h"

#include <QCoroFuture>

#include <utility>

OperationChain::Turn& OperationChain::Turn::operator=(Turn&& other) noexcept
{
    if (this != &other) {
        release();
        m_done = std::move(other.m_done);
    }
    return *this;
}

void OperationChain::Turn::release()
{
    if (m_done) {
        m_done->finish();
        m_done.reset();
    }
}

QCoro::Task<OperationChain::Turn> OperationChain::next()
{
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    // The exchange happens before the first suspension, so a caller's place in the queue is fixed
    // at the call.
    QFuture<void> previous = std::exchange(m_tail, done->future());
    Turn turn(std::move(done));
    co_await previous;
    co_return turn;
}
