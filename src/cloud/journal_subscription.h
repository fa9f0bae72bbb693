#pragma once

#include "models/json_read.h"

#include <QList>
#include <QObject>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>

// A live read of a profile's voucher journal. It is made unstarted: the listener connects its
// signals first and then calls start(), so that no signal, not even an immediate failure, fires
// before anyone listens. The running read keeps the subscription alive until it ends.
//
// Exactly one of failed() and ended() closes a started subscription, unless it was cancelled:
// after cancel() no signal fires at all.
class JournalSubscription : public QObject, public std::enable_shared_from_this<JournalSubscription> {
    Q_OBJECT
public:
    // The read itself: delivers through deliver(), returns for a quiet end and throws for a failure.
    // It asks isCancelled() after every step and installs, through onCancel(), what stops the step
    // it waits for.
    using Body = std::function<QCoro::Task<>(std::shared_ptr<JournalSubscription>)>;

    static std::shared_ptr<JournalSubscription> create(Body body);

    // Runs the read; a second call does nothing.
    void start();
    // Stops the read at its next step; no signal fires after this.
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    bool isRunning() const { return m_running; }

    // For the body.
    void deliver(QList<Json> journal);
    void onCancel(std::function<void()> stop);

signals:
    // The whole journal read so far, deduplicated, each time it changed.
    void delivered(QList<Json> journal);
    void failed(std::exception_ptr failure);
    // The quiet end: journal sync was switched off or the profile left while the read ran.
    void ended();

private:
    explicit JournalSubscription(Body body);
    QCoro::Task<> run();

    Body m_body;
    std::function<void()> m_stop;
    bool m_started = false;
    bool m_running = false;
    bool m_cancelled = false;
};
