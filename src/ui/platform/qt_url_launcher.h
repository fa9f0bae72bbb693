#pragma once

#include "platform/url_launcher.h"

// The system's handler for web addresses, as Qt reaches it.
class QtUrlLauncher : public UrlLauncher {
public:
    QCoro::Task<bool> open(QUrl url) override;
};
