/*
 * Builds the machine-wide "Tessevo\shared" folder path from the environment's ProgramData
 * variable, falling back to the platform's default ProgramData root. Every join uses the
 * environment's own path separator rather than a fixed character.
 */
#include "storage/shared_directory.h"

namespace {

QString underRoot(const platform::Environment& environment, const QString& root)
{
    // Two joins nest the folders; with separator '\' and root C:\ProgramData the result is
    // C:\ProgramData\Tessevo\shared.
    return joinPath(environment, joinPath(environment, root, QStringLiteral("Tessevo")), QStringLiteral("shared"));
}

} // namespace

QString joinPath(const platform::Environment& environment, const QString& folder, const QString& name)
{
    return folder + QChar(environment.pathSeparator()) + name;
}

std::optional<QString> windowsSharedDirectory(const platform::Environment& environment)
{
    const auto programData = environment.variable(u"ProgramData");
    // An empty value counts as missing, so the result is never a path that starts at a bare
    // separator.
    if (!programData || programData->empty())
        return std::nullopt;
    return underRoot(environment, QString::fromStdU16String(*programData));
}

QString sharedDirectory(const platform::Environment& environment)
{
    if (auto folder = windowsSharedDirectory(environment))
        return *folder;
    return underRoot(environment, QString::fromStdU16String(environment.defaultProgramData()));
}
