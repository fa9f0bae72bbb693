#pragma once

#include "models/cloud_profile_binding.h"
#include "models/json_read.h"

#include <QString>

// The configuration envelope of a cloud profile: revision R of profile <id> is sealed with a key
// derived from the profile's root key and with a context naming the profile and R, so that an
// envelope can be moved neither to another profile nor to another revision.

// CloudCrypto::derive(binding.key, binding.id, the configuration purpose).
QString configurationKey(const CloudProfileBinding& binding);
// The configuration word + "/" + id + "/" + revision (CloudCrypto puts the protocol prefix in front).
QString configurationContext(const QString& id, qint64 revision);
// {"schema":1, "profile":payload, "settings":settings, "read_only":true}, in that order.
Json configurationPlaintext(const Json& payload, const Json& settings);
