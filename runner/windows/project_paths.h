#pragma once

// The project's paths stay relative to the executable until they are handed to the engine, and
// then resolve against the executable's own folder only: whatever lies in the working directory
// is never loaded.

#include "engine_project.h"

#include <string>

// The folder of the running executable as UTF-8, without a trailing separator.
std::string ExecutableFolder();

// The project with every path resolved under the folder. Throws std::invalid_argument when a path
// would leave it.
EngineProject ResolvedProject(const EngineProject& project, const std::string& folder);
