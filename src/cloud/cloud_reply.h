#pragma once

#include "models/json_read.h"

#include <QString>

#include <string_view>

// Strict readers for the cloud service's replies. A value of the wrong type fails with a TypeError
// that names the key, never the value (a reply may carry secrets).
QString requireText(const Json& object, std::string_view key);
const Json& requireObject(const Json& object, std::string_view key);
const Json& requireList(const Json& object, std::string_view key);
// A JSON integer that fits 64 bits: a text, a fraction, 1.0 or a larger number is refused.
qint64 requireInteger(const Json& object, std::string_view key);
