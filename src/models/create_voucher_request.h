#pragma once

#include "models/json_read.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// What the user asks the controller to create. It checks nothing itself: the create form,
// the presets and the proxy policy decide what is allowed.
struct CreateVoucherRequest {
    QString name;
    qint64 count = 1;
    qint64 timeLimitMinutes = 0;
    qint64 authorizedGuestLimit = 1;
    std::optional<qint64> dataUsageLimitMBytes;
    std::optional<qint64> rxRateLimitKbps;
    std::optional<qint64> txRateLimitKbps;

    // The body of the create call: the four fixed keys, then only the limits that are set.
    Json toJson() const;
};
