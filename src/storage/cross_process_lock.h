#pragma once

#include "storage/key_value_store.h"

#include <QCoroTask>
#include <QLockFile>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// An exclusive lock file shared by every process that names the same path, held until the
// returned object is destroyed. A lock left by a crashed process is taken over. Waiting
// polls on the event loop, so the window never freezes. Fails with FileSystemError when the
// lock is not free within the patience or its folder cannot be made.
QCoro::Task<std::unique_ptr<QLockFile>> lockAcrossProcesses(
    QString lockPath, std::chrono::milliseconds patience = std::chrono::seconds(10));

// The value under key; when there is none, the value of make() is written there and given.
// The read happens only after the lock is taken, so processes that start together agree on
// one value instead of each writing its own. Call it for a key this process has not read
// before: a read cache in front of the store that already holds "absent" would hide the
// value another process wrote meanwhile.
QCoro::Task<QString> readOrCreateLocked(
    std::shared_ptr<KeyValueStore> store, QString key, QString lockPath, std::function<QString()> make);
