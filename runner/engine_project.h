#pragma once

// Qt-free: what both runners hand to the application host. The paths are relative to the
// executable's own folder and become file names only through resolveProjectPath, so the working
// directory never decides what code is loaded.

#include <string>
#include <vector>

struct EngineProject {
    std::string assetFolder; // "data" + separator + "assets"
    std::string icuDataFile; // "data" + separator + "icudtl.dat"; kept for the host, the system ICU serves
    std::string applicationLibrary; // "data" + separator + "app.so"
    std::string entryPointName; // empty: the library's default entry point
    std::vector<std::string> entryPointArguments; // UTF-8, in command-line order, without the program name

    // The project on the folder "data" next to the executable.
    static EngineProject onDataFolder(char separator, std::vector<std::string> arguments);
    // The entry point the empty name stands for.
    std::string entryPoint() const;
};

// The project path as a file name under the executable's folder (an absolute path). A path that is
// not relative, or that climbs out of the folder, is refused with std::invalid_argument.
std::string resolveProjectPath(const std::string& executableFolder, const std::string& relativePath, char separator);
