#pragma once

#include <QString>

// Whether a typed or received address may be used for a controller: not empty, no white
// space, "https://" implied when it has no "://", and then a URI with scheme http or https,
// a non-empty host and no user information. Any path, port or query is allowed. Addresses
// from outside (a pasted share code) decide where an API key is sent, so they pass this too.
bool isValidControllerAddress(const QString& host);
