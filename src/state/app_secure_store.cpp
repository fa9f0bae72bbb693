/*
 * Builds the process-wide secure key-value store for Windows. Credentials live in the user's
 * credential vault and are protected with user-scoped DPAPI, and a caching layer sits in front of
 * them. The store also joins a shared store with file locations that are resolved on demand in the
 * application-support folder. buildWindowsAppStore takes every platform part as an argument, while
 * windowsAppStore builds one instance from the process environment on its first call.
 * appSecureStore returns that same instance as a plain KeyValueStore.
 */
#include "state/app_secure_store.h"

#include "state/shared_directory.h"
#include "state/store_errors.h"
#include "state/unshared_store.h"

namespace {

// The application-support directory comes as a UTF-16 string and is converted before being joined
// with the file name.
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
        // The path is passed by value into a capture-free coroutine, so it is copied into the
        // coroutine frame. The result always holds a path, never none.
        return [](QString path) -> QCoro::Task<std::optional<QString>> { co_return path; }(
                                    appSupportFile(*environment, QString::fromLatin1(kLegacyStoreFileName)));
    };
    auto userDatabase = [environment]() -> QCoro::Task<QString> {
        return [](QString path) -> QCoro::Task<QString> { co_return path; }(
                                    appSupportFile(*environment, QStringLiteral("cloud.sqlite3")));
    };
    // Opening the shared folder to all users comes with the shared settings file.
    auto grantUsersModify = [](QString folder) -> QCoro::Task<> {
        return [](QString folder) -> QCoro::Task<> {
            // Every call fails with FileSystemError naming the folder. The co_return makes the
            // lambda a coroutine, so the exception travels inside the task to whoever awaits it
            // instead of leaving the call.
            throw FileSystemError(QStringLiteral("Could not share ") + folder, folder);
            co_return;
        }(std::move(folder));
    };
    auto credentials = std::make_shared<CredentialStore>(QString::fromLatin1(kCredentialTargetPrefix), std::move(vault),
        std::make_shared<const platform::DpapiProtector>(platform::DpapiProtector::userScope()), std::move(legacyFile));
    // The cache copies the credentials pointer here, before the next line moves it into the store.
    // Both end up sharing one CredentialStore, and swapping the two lines would give the cache a
    // null pointer.
    auto cache = std::make_shared<CachingKeyValueStore>(credentials);
    return std::make_shared<WindowsAppStore>(std::move(credentials), std::move(cache), std::move(shared),
        std::move(userDatabase), std::move(grantUsersModify), QChar(environment->pathSeparator()));
}

std::shared_ptr<WindowsAppStore> windowsAppStore()
{
    // A function-local static is initialised once, on the first call, and the language makes that
    // initialisation thread-safe. Every later call returns the same store.
    static const std::shared_ptr<WindowsAppStore> store = [] {
        auto environment = platform::processEnvironment();
        auto shared
            = std::make_shared<UnsharedStore>(sharedDirectory(*environment), QChar(environment->pathSeparator()));
        return buildWindowsAppStore(environment, platform::userCredentialVault(), std::move(shared));
    }();
    return store;
}

std::shared_ptr<KeyValueStore> appSecureStore()
{
    return windowsAppStore();
}
