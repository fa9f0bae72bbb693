#pragma once

#include "platform/environment.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// How a system program ended: its exit code and what it wrote to standard error.
struct ProgramRun {
    int exitCode = 0;
    QString standardError;
};

// Runs a program given by its absolute path with an argument list (never through a shell) and
// waits for it to end.
using ProgramRunner = std::function<QCoro::Task<ProgramRun>(QString program, QStringList arguments)>;

// Runs programs with QProcess; a program that cannot be started, crashes or is still running at the
// deadline (it is killed then) ends with exit code -1.
ProgramRunner systemProgramRunner(std::chrono::milliseconds deadline = std::chrono::minutes(1));

// %SystemRoot%\System32\icacls.exe, with C:\Windows when SystemRoot is missing or empty.
QString icaclsPath(const platform::Environment& environment);

// Gives the local Users group modify rights on the folder and everything created in it. A non-zero
// exit fails with FileSystemError "Could not share <folder>: <standard error>" (trimmed).
QCoro::Task<> grantUsersModify(QString folder, QString icacls, ProgramRunner run);
