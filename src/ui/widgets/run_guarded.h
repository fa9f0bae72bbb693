#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

// Runs what a button starts that shares, saves, exports or copies, and catches its failure: the
// failure is not shown (there is no text for it, and the view stays as it is), and one line goes
// to standard error with `what` failed, the view's key and the reason where it is the system's own
// (a file write's), never the data. A cancelled save dialog is no failure and logs nothing. The
// result never fails, so a slot may drop it; tests await it.
QCoro::Task<void> runGuarded(QPointer<QWidget> context, QCoro::Task<void> task, const char* what);
