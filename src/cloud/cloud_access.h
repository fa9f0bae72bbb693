#pragma once

#include "models/profile.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One grant of a cloud profile as its owner sees it. The label and the code come from the grant's
// note, which only the owner can open; the service knows neither. No debug text: the code is a secret.
struct CloudAccess {
    QString hash; // the grant hash, which names the grant for revocation
    std::optional<QString> label;
    std::optional<QString> code;
    std::optional<QDateTime> expiresAt; // UTC
    bool expired = false;
    bool singleDevice = false;
    std::optional<bool> claimed; // true: linked to a device, false: waiting, none: not said
};

// The outcome of joining a shared profile: the member profile as it was just fetched, and what
// acknowledging the join needs. No debug text: the receiver secret is this device's identity.
struct CloudJoin {
    Profile profile;
    QString locator;
    QString receiverSecret;
    bool permanent = false;
};
