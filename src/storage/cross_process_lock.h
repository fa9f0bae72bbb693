#pragma once

#include "platform/file_lock.h"
#include "storage/key_value_store.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// An exclusive lock of a file shared by every process that names the same path, held until the
// returned object is destroyed. The operating system releases it when its holder ends, so a
// crashed holder never blocks anyone, and a holder that lives (however slow, or suspended) never
// loses it to another process. Waiting polls on the event loop, so the window never freezes and
// no worker thread is taken. Fails with FileSystemError when the lock is not free within the
// patience or the lock file cannot be made.
QCoro::Task<std::unique_ptr<platform::FileLock>> lockAcrossProcesses(
    QString lockPath, std::chrono::milliseconds patience = std::chrono::seconds(10));

// The value under key; when there is none, the value of make() is written there and given.
// The read happens only after the lock is taken, so processes that start together agree on
// one value instead of each writing its own. Call it for a key this process has not read
// before: a read cache in front of the store that already holds "absent" would hide the
// value another process wrote meanwhile.
QCoro::Task<QString> readOrCreateLocked(
    std::shared_ptr<KeyValueStore> store, QString key, QString lockPath, std::function<QString()> make);
