/*
 * Makes every key-value and bulk operation of the never-existing shared store throw StateError,
 * while removeFile does nothing because there is no file to delete. file() still reports the path
 * the settings file would have.
 */
#include "state/unshared_store.h"

#include "state/store_errors.h"

namespace {
[[noreturn]] void unavailable()
{
    throw StateError(QStringLiteral("Sharing for all users is not available"));
}
} // namespace

UnsharedStore::UnsharedStore(QString folder, QChar separator)
    : m_folder(std::move(folder))
    , m_separator(separator)
{
}

QString UnsharedStore::file() const
{
    return m_folder + m_separator + QStringLiteral("settings.dat");
}

QCoro::Task<std::optional<QString>> UnsharedStore::read(QString)
{
    // The co_return after the throw is never reached; it only makes the body a coroutine, so the
    // StateError goes out through the returned task.
    unavailable();
    co_return std::nullopt;
}
QCoro::Task<> UnsharedStore::write(QString, QString)
{
    unavailable();
    co_return;
}
QCoro::Task<> UnsharedStore::remove(QString)
{
    unavailable();
    co_return;
}
QCoro::Task<SharedStore::Entries> UnsharedStore::readAll()
{
    unavailable();
    co_return {};
}
QCoro::Task<> UnsharedStore::writeAll(Entries)
{
    unavailable();
    co_return;
}
QCoro::Task<> UnsharedStore::removeFile()
{
    co_return;
}
