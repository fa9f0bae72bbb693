/*
 * Records the window state the shell reports and announces each change, first through
 * stateChanged, then through that state's own signal.
 */
#include "state/app_lifecycle.h"

AppLifecycle::AppLifecycle(QObject* parent)
    : QObject(parent)
{
}

void AppLifecycle::report(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
    switch (state) {
    case State::resumed:
        emit resumed();
        break;
    case State::paused:
        emit paused();
        break;
    case State::detached:
        emit detached();
        break;
    }
}
