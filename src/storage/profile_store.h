#pragma once

#include "models/profile.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The user's profiles, each with its saved controllers and their secrets, and the selected one.
class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    // In stored order.
    virtual QCoro::Task<QList<Profile>> list() = 0;
    // Replaces the first profile with the same id in place, else appends.
    virtual QCoro::Task<> upsert(Profile profile) = 0;
    // Removes every profile with that id and clears the selection when it named that id.
    virtual QCoro::Task<> remove(QString id) = 0;
    // As stored: it may name no stored profile.
    virtual QCoro::Task<std::optional<QString>> selectedId() = 0;
    // None clears the selection.
    virtual QCoro::Task<> setSelectedId(std::optional<QString> id) = 0;
};
