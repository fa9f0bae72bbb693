#pragma once

#include <QCoroTask>
#include <QUrl>

// Opens a web address in the system's browser. True when the system accepted the address; a
// failure of the launcher itself reaches the caller.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;

    virtual QCoro::Task<bool> open(QUrl url) = 0;
};
