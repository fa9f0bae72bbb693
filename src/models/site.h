#pragma once

#include "models/json_read.h"

#include <QString>

// One site of the controller.
struct Site {
    QString id;
    QString name;

    // Never fails on an object; a site without any name is named by its id, else "site".
    static Site fromJson(const Json& object);

    QString toString() const;

    friend bool operator==(const Site&, const Site&) = default;
};

size_t qHash(const Site& site, size_t seed = 0) noexcept;
