#pragma once

#include <QCoroTask>

// Starts a task that nobody awaits. A dropped task would swallow its failure silently, so the
// failure is logged under `what` (its type only: exception texts may quote server replies).
// Operations that must leave the state consistent catch their own failures before this.
void spawn(QCoro::Task<void> task, const char* what);
