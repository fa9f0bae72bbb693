#include "storage/cross_process_lock.h"

#include "storage/store_errors.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

using namespace std::chrono_literals;

QCoro::Task<std::unique_ptr<QLockFile>> lockAcrossProcesses(QString lockPath, std::chrono::milliseconds patience)
{
    if (!QDir().mkpath(QFileInfo(lockPath).absolutePath()))
        throw FileSystemError(QStringLiteral("Cannot create the lock folder"), lockPath);
    auto lock = std::make_unique<QLockFile>(lockPath);
    // Holders keep the lock for a few store calls only; an older lock is a crashed holder's.
    lock->setStaleLockTime(30000);
    const QDeadlineTimer deadline(patience);
    while (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::PermissionError || lock->error() == QLockFile::UnknownError)
            throw FileSystemError(QStringLiteral("Cannot create the lock file"), lockPath);
        if (deadline.hasExpired())
            throw FileSystemError(QStringLiteral("The lock is held by another process"), lockPath);
        co_await QCoro::sleepFor(20ms);
    }
    co_return lock;
}

QCoro::Task<QString> readOrCreateLocked(
    std::shared_ptr<KeyValueStore> store, QString key, QString lockPath, std::function<QString()> make)
{
    const std::unique_ptr<QLockFile> lock = co_await lockAcrossProcesses(lockPath);
    if (const std::optional<QString> stored = co_await store->read(key))
        co_return *stored;
    const QString created = make();
    co_await store->write(key, created);
    co_return created;
}
