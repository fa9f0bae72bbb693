/*
 * Takes an exclusive file lock by retrying a non-blocking attempt with growing pauses until a
 * deadline. That lock then makes read-or-create of a store key atomic across processes.
 */
#include "storage/cross_process_lock.h"

#include "platform/windows_error.h"
#include "storage/store_errors.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace std::chrono_literals;

QCoro::Task<std::unique_ptr<platform::FileLock>> lockAcrossProcesses(
    QString lockPath, std::chrono::milliseconds patience)
{
    if (!QDir().mkpath(QFileInfo(lockPath).absolutePath()))
        throw FileSystemError(QStringLiteral("Cannot create the lock folder"), lockPath);
    const QDeadlineTimer deadline(patience);
    const std::u16string path = lockPath.toStdU16String();
    // Short at first, as most holders keep the lock for a moment only.
    std::chrono::milliseconds pause = 1ms;
    for (;;) {
        std::unique_ptr<platform::FileLock> lock;
        try {
            lock = platform::tryLockFileExclusively(path);
        } catch (const platform::WindowsError&) {
            throw FileSystemError(QStringLiteral("Cannot create the lock file"), lockPath);
        }
        // The lock is tried before the deadline check, so even zero patience makes one attempt,
        // and a lock freed at the last moment is still taken.
        if (lock)
            co_return lock;
        if (deadline.hasExpired())
            throw FileSystemError(QStringLiteral("The lock is held by another process"), lockPath);
        co_await QCoro::sleepFor(pause);
        // Pauses double up to a 20 ms cap: 1, 2, 4, 8, 16, 20, 20 and so on.
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

QCoro::Task<QString> readOrCreateLocked(
    std::shared_ptr<KeyValueStore> store, QString key, QString lockPath, std::function<QString()> make)
{
    // The lock lives until the coroutine returns, so it covers both the read and the write.
    const std::unique_ptr<platform::FileLock> lock = co_await lockAcrossProcesses(lockPath);
    if (const std::optional<QString> stored = co_await store->read(key))
        co_return *stored;
    const QString created = make();
    co_await store->write(key, created);
    co_return created;
}
