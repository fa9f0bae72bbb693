/*
 * Runs the body once in the background and turns its outcome into one closing signal. cancel()
 * silences every signal and calls the stop hook the body installed.
 */
#include "cloud/journal_subscription.h"

#include "async/spawn.h"

std::shared_ptr<JournalSubscription> JournalSubscription::create(Body body)
{
    return std::shared_ptr<JournalSubscription>(new JournalSubscription(std::move(body)));
}

JournalSubscription::JournalSubscription(Body body)
    : m_body(std::move(body))
{
}

void JournalSubscription::start()
{
    if (m_started)
        return;
    m_started = true;
    m_running = true;
    // run() catches every failure of the read itself.
    spawn(run(), "journal subscription");
}

QCoro::Task<> JournalSubscription::run()
{
    // Keeps the subscription alive for the whole run, even if every outside owner drops it.
    auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        co_await m_body(self);
    } catch (...) {
        failure = std::current_exception();
    }
    m_running = false;
    // Once the body has returned, a late cancel() finds no hook to call.
    m_stop = nullptr;
    if (m_cancelled)
        co_return;
    if (failure)
        emit failed(failure);
    else
        emit ended();
}

void JournalSubscription::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (auto stop = std::exchange(m_stop, nullptr))
        stop();
}

void JournalSubscription::deliver(QList<Json> journal)
{
    if (!m_cancelled)
        emit delivered(std::move(journal));
}

void JournalSubscription::onCancel(std::function<void()> stop)
{
    m_stop = std::move(stop);
}
