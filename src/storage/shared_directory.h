#pragma once

#include "platform/environment.h"

#include <QString>

#include <optional>

// ProgramData + "\Tessevo\shared", or none when ProgramData is missing or empty.
std::optional<QString> windowsSharedDirectory(const platform::Environment& environment);
// The shared folder the application uses: the one above, else the platform's
// default machine-wide root (C:\ProgramData on Windows) + "\Tessevo\shared".
QString sharedDirectory(const platform::Environment& environment);
// folder + the platform's separator + name.
QString joinPath(const platform::Environment& environment, const QString& folder, const QString& name);
