#pragma once

#include <QCoroTask>

// The link to a companion watch application on platforms that have one. This desktop has
// none: registering completes at once and does nothing.
class WatchBridge {
public:
    // "register" itself is a reserved word in C++.
    QCoro::Task<> registerBridge();
};
