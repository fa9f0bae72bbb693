/*
 * Finds the executable's folder and resolves the project's asset, ICU data and library paths under
 * it.
 */
#include "project_paths.h"

#include "command_line.h"

#include "platform/win/executable_path.h"

std::string ExecutableFolder()
{
    std::wstring path = platform::win::executablePath();
    const std::size_t separator = path.find_last_of(L'\\');
    // Without a separator the path becomes empty; C:\App\run.exe becomes C:\App.
    path.erase(separator == std::wstring::npos ? 0 : separator);
    return Utf16ToUtf8(path.c_str());
}

EngineProject ResolvedProject(const EngineProject& project, const std::string& folder)
{
    // Other fields, such as the entry-point arguments, are copied unchanged.
    EngineProject resolved = project;
    resolved.assetFolder = resolveProjectPath(folder, project.assetFolder, '\\');
    resolved.icuDataFile = resolveProjectPath(folder, project.icuDataFile, '\\');
    resolved.applicationLibrary = resolveProjectPath(folder, project.applicationLibrary, '\\');
    return resolved;
}
