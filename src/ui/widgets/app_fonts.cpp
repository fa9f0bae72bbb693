/*
 * Holds the chosen font folder in a function-local static and defaults to assets/fonts under the
 * folder of the module this code is linked into. It registers the regular and bold Noto Sans files
 * with QFontDatabase once, caching the outcome for every later call.
 */
#include "ui/widgets/app_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#include <optional>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace app_fonts {

namespace {

// Empty until useBundledFontDir sets it; setting it to an empty string brings back the default
// folder.
QString& chosenFontDir()
{
    static QString dir;
    return dir;
}

// The folder of this library (data/), found from its own code, never from the working directory.
QString libraryFolder()
{
#if defined(_WIN32)
    // FROM_ADDRESS finds the module that contains this function; UNCHANGED_REFCOUNT means the
    // handle needs no FreeLibrary.
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH] {};
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&libraryFolder), &module)
        && GetModuleFileNameW(module, path, MAX_PATH) > 0)
        return QFileInfo(QString::fromWCharArray(path)).absolutePath();
#else
    // dladdr names the file of the shared object (or executable) that holds this function.
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) != 0 && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    // Reached only when the module lookup fails: data/ beside the executable.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("data"));
}

} // namespace

QString bundledFontDir()
{
    if (!chosenFontDir().isEmpty())
        return chosenFontDir();
    return QDir(libraryFolder()).absoluteFilePath(QStringLiteral("assets/fonts"));
}

void useBundledFontDir(const QString& fontDir)
{
    chosenFontDir() = fontDir;
}

bool registerBundledFonts(const QString& fontDir)
{
    // Registering a file twice adds a second copy of the family to the database.
    static std::optional<bool> registered;
    // A failed outcome is cached too, so a later call with another folder does not retry.
    if (registered)
        return *registered;
    bool ok = true;
    const QDir dir(fontDir);
    // A missing file makes the result false, but the other file is still registered.
    for (const auto* file : { "NotoSans-Regular.ttf", "NotoSans-Bold.ttf" }) {
        if (QFontDatabase::addApplicationFont(dir.absoluteFilePath(QLatin1String(file))) < 0)
            ok = false;
    }
    registered = ok;
    return ok;
}

} // namespace app_fonts
