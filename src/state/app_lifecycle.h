#pragma once

#include <QObject>

// Whether the application is in the foreground. The probes, the journal poller and the root view
// listen here; the desktop shell reports what the window does (shown or activated: resumed; hidden
// or minimised: paused; closing: detached). Until it does, nothing is reported. Tests report by hand.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    enum class State { resumed, paused, detached };
    Q_ENUM(State)

    explicit AppLifecycle(QObject* parent = nullptr);

    State state() const { return m_state; }
    // Announces a change; reporting the current state again announces nothing.
    void report(State state);

signals:
    void resumed();
    void paused();
    void detached();
    void stateChanged(AppLifecycle::State state);

private:
    State m_state = State::resumed;
};
