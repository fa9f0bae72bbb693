/*
 * Copies a database file together with its -wal and -shm companions using std::filesystem. Each
 * error code becomes a FileSystemError that names the failed step and path.
 */
#include "storage/database_copy.h"

#include "storage/store_errors.h"

#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path pathOf(const QString& text)
{
    return std::filesystem::path(text.toStdU16String());
}

[[noreturn]] void fail(const QString& what, const QString& path, const std::error_code& error)
{
    throw FileSystemError(what + QStringLiteral(": ") + QString::fromStdString(error.message()), path);
}

void copyOver(const QString& source, const QString& target)
{
    std::error_code error;
    std::filesystem::copy_file(
        pathOf(source), pathOf(target), std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        fail(QStringLiteral("Could not copy ") + source + QStringLiteral(" to ") + target, target, error);
}

} // namespace

void copyDatabase(const QString& source, const QString& target)
{
    std::error_code error;
    std::filesystem::create_directories(pathOf(target).parent_path(), error);
    if (error)
        fail(QStringLiteral("Could not create the folder of ") + target, target, error);
    copyOver(source, target);
    // For example, with only "a.db-wal" beside source "a.db", that file is copied to "t.db-wal",
    // and any "t.db-shm" beside the target is deleted.
    for (const char* suffix : { "-wal", "-shm" }) {
        const QString from = source + QLatin1String(suffix);
        const QString to = target + QLatin1String(suffix);
        if (std::filesystem::exists(pathOf(from), error)) {
            copyOver(from, to);
        } else if (std::filesystem::exists(pathOf(to), error)) {
            // remove returns false also when the file is already gone, so only a set error code
            // fails.
            if (!std::filesystem::remove(pathOf(to), error) && error)
                fail(QStringLiteral("Could not delete ") + to, to, error);
        }
    }
}
