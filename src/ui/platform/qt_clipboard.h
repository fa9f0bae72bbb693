#pragma once

#include "async/periodic_timer.h"
#include "platform/clipboard.h"

#include <QPointer>

#include <chrono>
#include <memory>

class QMimeData;

// The clipboard of the running Qt application.
class QtClipboard : public Clipboard {
public:
    explicit QtClipboard(
        std::chrono::milliseconds secretLifetime = std::chrono::seconds(60), TimerFactory timers = qtTimerFactory());

    void setText(QString text) override;
    void setSecretText(QString text) override;
    QCoro::Task<std::optional<QString>> readText() override;

private:
    void dropSecret();

    std::chrono::milliseconds m_secretLifetime;
    TimerFactory m_timers;
    // The clipboard owns the data; it deletes it at the next copy, whoever makes it.
    QPointer<QMimeData> m_secret;
    std::unique_ptr<PeriodicTimer> m_timer;
};
