#include "ui/platform/print_kit.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QtGlobal>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

// The app library's half of the print library: it finds the library beside itself and loads it
// the first time a document is written, shown or printed.

namespace {

// The folder of the app library, from its own code: never the working directory, which would let
// whatever sits there be loaded.
QString appLibraryFolder()
{
#if defined(_WIN32)
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH] {};
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&appLibraryFolder), &module)
        && GetModuleFileNameW(module, path, MAX_PATH) > 0)
        return QFileInfo(QString::fromWCharArray(path)).absolutePath();
#else
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&appLibraryFolder), &info) != 0 && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QString();
}

struct Loaded {
    const PrintKit* kit = nullptr;
    QString failure;
};

Loaded load()
{
    const QString folder = appLibraryFolder();
    if (folder.isEmpty())
        return { nullptr, QStringLiteral("the app library's folder is unknown") };
    const QString path = QDir(folder).absoluteFilePath(QStringLiteral(TESSEVO_PRINT_LIBRARY_FILE));
    // Never unloaded: the kit's objects and the code behind them live as long as the process.
    QLibrary library(path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        return { nullptr, library.errorString() };
    const auto entry = reinterpret_cast<TessevoPrintKitEntry>(library.resolve("tessevo_print_kit"));
    if (!entry)
        return { nullptr, path + QStringLiteral(": ") + library.errorString() };
    const PrintKit* kit = entry(kPrintKitVersion);
    if (!kit)
        return { nullptr, path + QStringLiteral(" is of another build") };
    return { kit, QString() };
}

} // namespace

const PrintKit& printKit()
{
    // Loaded once, by whichever thread asks first; the others wait for it.
    static const Loaded loaded = [] {
        Loaded result = load();
        if (!result.kit)
            qWarning("The print library could not be loaded: %s", qUtf8Printable(result.failure));
        return result;
    }();
    if (!loaded.kit)
        throw PrintKitUnavailable("The print library could not be loaded: " + loaded.failure.toStdString());
    return *loaded.kit;
}
