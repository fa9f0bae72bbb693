/*
 * Assembles the store stack and keeps one process-wide instance of it. A credential store over the
 * vault imports the legacy file, a read cache sits over it, and the routing application store sits
 * over both and the shared store. The path sources recompute their paths from the environment on
 * each call rather than capturing a fixed string.
 */
#include "storage/app_secure_store.h"

#include "storage/shared_directory.h"
#include "storage/shared_file_store.h"
#include "storage/users_modify_grant.h"

namespace {

QString appSupportFile(const platform::Environment& environment, const QString& name)
{
    return joinPath(environment, QString::fromStdU16String(environment.appSupportDirectory()), name);
}

} // namespace

std::shared_ptr<WindowsAppStore> buildWindowsAppStore(std::shared_ptr<const platform::Environment> environment,
    std::shared_ptr<platform::CredentialVault> vault, std::shared_ptr<SharedStore> shared)
{
    // The application-support folder is asked for each time a file in it is needed.
    auto legacyFile = [environment]() -> QCoro::Task<std::optional<QString>> {
        return [](QString path) -> QCoro::Task<std::optional<QString>> { co_return path; }(
                                    appSupportFile(*environment, QString::fromLatin1(kLegacyStoreFileName)));
    };
    auto userDatabase = [environment]() -> QCoro::Task<QString> {
        return [](QString path) -> QCoro::Task<QString> { co_return path; }(
                                    appSupportFile(*environment, QStringLiteral("cloud.sqlite3")));
    };
    auto grantUsersModify = [environment](QString folder) -> QCoro::Task<> {
#ifdef Q_OS_WIN
        // On Windows the grant is delegated with a program path taken from the environment;
        // elsewhere the step finishes at once.
        return ::grantUsersModify(std::move(folder), icaclsPath(*environment), systemProgramRunner());
#else
        // The Linux stand-in keeps the machine-wide root among this user's own folders (see the
        // environment), so there is no access list to widen.
        Q_UNUSED(environment);
        return [](QString) -> QCoro::Task<> { co_return; }(std::move(folder));
#endif
    };
    // User-scope protection is what unprotects the legacy file. The same credential store object
    // is the cache's inner store and also the one the application store keeps for its target
    // prefix.
    auto credentials = std::make_shared<CredentialStore>(QString::fromLatin1(kCredentialTargetPrefix), std::move(vault),
        std::make_shared<const platform::DpapiProtector>(platform::DpapiProtector::userScope()), std::move(legacyFile));
    auto cache = std::make_shared<CachingKeyValueStore>(credentials);
    return std::make_shared<WindowsAppStore>(std::move(credentials), std::move(cache), std::move(shared),
        std::move(userDatabase), std::move(grantUsersModify), QChar(environment->pathSeparator()));
}

std::shared_ptr<WindowsAppStore> windowsAppStore()
{
    // A function-local static is initialised once, even with concurrent first calls, and every
    // later call returns the same pointer. The shared file uses machine-scope protection, so any
    // user of the computer can decrypt it.
    static const std::shared_ptr<WindowsAppStore> store = [] {
        auto environment = platform::processEnvironment();
        auto shared
            = std::make_shared<SharedFileStore>(sharedDirectory(*environment), QChar(environment->pathSeparator()),
                std::make_shared<const platform::DpapiProtector>(platform::DpapiProtector::machineScope()));
        return buildWindowsAppStore(environment, platform::userCredentialVault(), std::move(shared));
    }();
    return store;
}

std::shared_ptr<KeyValueStore> appSecureStore()
{
    return windowsAppStore();
}
