#pragma once

#include "platform/url_launcher.h"

#include <QList>

#include <stdexcept>

namespace testsupport {

// Records the addresses it was asked to open; answers `answer`, or fails when `fail` is set.
class FakeUrlLauncher : public UrlLauncher {
public:
    QList<QUrl> opened;
    bool answer = true;
    bool fail = false;

    QCoro::Task<bool> open(QUrl url) override
    {
        opened.append(url);
        if (fail)
            throw std::runtime_error("no browser");
        co_return answer;
    }
};

} // namespace testsupport
