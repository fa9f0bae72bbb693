#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>

// How a child process ended.
struct ChildRun {
    enum class End { exited, crashed, failedToStart, timedOut };
    End end = End::exited;
    int exitCode = 0;
    QByteArray standardOutput;
    QByteArray standardError;
    // The system's text for a start failure or a crash.
    QString errorString;
};

// Runs a program given by its absolute path with an argument list (never through a shell), gives
// it input on standard input (then closes it) and waits for it to end, at most for the deadline.
// A child still running then is killed and reaped later by the event loop: neither the deadline
// nor an exit waits on the calling thread, and a child that ignores the kill costs nothing but its
// process entry.
QCoro::Task<ChildRun> runChildProcess(
    QString program, QStringList arguments, QByteArray input, std::chrono::milliseconds deadline);
