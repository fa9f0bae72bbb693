#pragma once

#include "models/json_read.h"

#include <QString>

// Parses JSON that may hold secrets. A failure is a FormatError that names only
// what was parsed and the byte position: the parser's own message quotes the
// last token read, which could be part of a secret.
Json parseSecretJson(const QString& text, const QString& what);
