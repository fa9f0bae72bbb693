#pragma once

#include "models/cloud_profile_binding.h"
#include "models/json_read.h"
#include "models/saved_controller.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// A location or customer the user keeps: a name, its saved controllers, the active one and
// optionally the link to the cloud sync service. An immutable value, copied with changes.
struct Profile {
    QString id; // "p" + creation time in base 36; "cloud-..." for profiles received from the cloud
    QString name;
    std::shared_ptr<const CloudProfileBinding> cloud; // compared by identity
    bool proxySync = false;
    QList<SavedController> controllers; // in the order added; ids unique
    std::optional<QString> activeControllerId;
    std::optional<QDateTime> lastUsedAt;

    static Profile create(const QString& name);
    // "p" followed by the microseconds since the epoch in base 36 (digits 0-9, a-z).
    static QString idFor(std::chrono::microseconds sinceEpoch);

    // Fields left unset are kept. cloud and lastUsedAt can be replaced but not cleared.
    // clearActiveIf: when equal to the current active id, the copy has no active controller,
    // whatever activeControllerId says.
    struct Changes {
        std::optional<QString> name = {};
        std::shared_ptr<const CloudProfileBinding> cloud = {};
        std::optional<bool> proxySync = {};
        std::optional<QList<SavedController>> controllers = {};
        std::optional<QString> activeControllerId = {};
        std::optional<QDateTime> lastUsedAt = {};
        std::optional<QString> clearActiveIf = {};
    };
    Profile copyWith(const Changes& changes) const;

    // Replaces the first controller with the same id in place, else appends.
    Profile withController(const SavedController& controller) const;
    // Removes every controller with that id and clears the active id when it was that one.
    Profile withoutController(const QString& controllerId) const;
    Profile withoutCloud() const;
    bool contains(const QString& controllerId) const;
    // The controller named by activeControllerId, else the first one; none when there are none.
    std::optional<SavedController> activeController() const;

    Json toJson() const;
    // Tolerant like SavedController::fromJson, except that a "cloud" object that is not a valid
    // binding fails with TypeError.
    static Profile fromJson(const Json& object);

    friend bool operator==(const Profile&, const Profile&) = default;
};

size_t qHash(const Profile& profile, size_t seed = 0) noexcept;
