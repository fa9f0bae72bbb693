/*
 * Fills a project whose file paths are relative to the executable's folder. A path is joined onto
 * that folder only after an empty path, an absolute one or one with a ".." segment has been
 * refused.
 */
#include "engine_project.h"

#include <stdexcept>

namespace {

constexpr const char* kDefaultEntryPoint = "tessevo_main";

bool isAbsolute(const std::string& path, char separator)
{
    if (path.empty())
        return false;
    if (path.front() == '/' || path.front() == '\\')
        return true;
    // A drive ("C:") on Windows.
    return separator == '\\' && path.size() >= 2 && path[1] == ':';
}

bool climbs(const std::string& path, char separator)
{
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(separator, start);
        if (end == std::string::npos)
            end = path.size();
        // Only a whole segment equal to ".." counts: "data/../x" climbs, "a..b" does not; a
        // trailing separator leaves an empty last segment, checked before the loop ends.
        if (path.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

EngineProject EngineProject::onDataFolder(char separator, std::vector<std::string> arguments)
{
    const std::string data = std::string("data") + separator;
    return EngineProject { data + "assets", data + "icudtl.dat", data + "app.so", std::string(), std::move(arguments) };
}

std::string EngineProject::entryPoint() const
{
    return entryPointName.empty() ? std::string(kDefaultEntryPoint) : entryPointName;
}

std::string resolveProjectPath(const std::string& executableFolder, const std::string& relativePath, char separator)
{
    if (!isAbsolute(executableFolder, separator))
        throw std::invalid_argument("the executable's folder is not an absolute path");
    if (relativePath.empty() || isAbsolute(relativePath, separator) || climbs(relativePath, separator))
        throw std::invalid_argument("a project path must stay inside the executable's folder");
    std::string folder = executableFolder;
    // isAbsolute has already refused an empty folder, so back() is defined; "/opt/app" and
    // "data/app.so" give "/opt/app/data/app.so".
    if (folder.back() != separator)
        folder.push_back(separator);
    return folder + relativePath;
}
