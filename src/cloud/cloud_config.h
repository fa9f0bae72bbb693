#pragma once

#include "models/json_read.h"
#include "models/profile.h"

#include <QString>

// The configuration of a profile as the cloud carries it: what is uploaded, the hash that
// tells whether it changed, and how a downloaded one is laid over this device's own state.

// The profile's id, name and controllers (id, name, host, API key and, when set, fingerprint
// and via-proxy flag). Administrator credentials and device-local times stay on the device.
Json cloudProfilePayload(const Profile& profile);

// Hash of the payload without the local id and times, together with the settings. The same
// configuration hashes alike on every device, whatever the key order of the settings.
QString cloudConfigHash(const Profile& profile, const Json& settings);

// The JSON text the configuration hash is taken over: object keys sorted by UTF-16 code
// units at every depth, lists in their order, compact, only '"', '\' and control characters
// escaped, everything else written as UTF-8.
std::string canonicalJson(const Json& value);

// The remote name, binding and controllers (in the remote order) with this device's id,
// proxy-sync flag, active controller and times: a controller keeps its local last-use time
// when the local profile has a controller with the same id.
Profile cloudProfileWithDeviceState(const Profile& remote, const Profile& local);
