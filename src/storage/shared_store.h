#pragma once

#include "storage/key_value_store.h"

#include <QList>

#include <memory>
#include <utility>

// The store of all Windows users of the computer: one file in a shared folder.
// Sharing is on while that file exists; the application store asks exists() at
// every operation and sends the operation here while it gives true.
class SharedStore : public KeyValueStore {
public:
    using Entries = QList<std::pair<QString, QString>>;

    // One exclusive hold of the shared file across processes and users, for steps that must not
    // interleave with anyone's operation on it (switching sharing on or off). Its operations do
    // not lock again; destroying it lets the lock go.
    class Session {
    public:
        virtual ~Session() = default;
        virtual bool exists() const = 0;
        virtual Entries readAll() = 0;
        // Lays the given values over the stored ones and saves, creating the file.
        virtual void writeAll(const Entries& values) = 0;
        // Deletes the shared settings file when it exists.
        virtual void removeFile() = 0;
    };

    // The shared folder.
    virtual QString folder() const = 0;
    // The path of the shared settings file.
    virtual QString file() const = 0;
    // Whether the shared settings file exists (a synchronous check).
    virtual bool exists() const = 0;

    virtual QCoro::Task<Entries> readAll() = 0;
    // Lays the given values over the stored ones and saves, creating the file.
    virtual QCoro::Task<> writeAll(Entries values) = 0;
    // Deletes the shared settings file when it exists.
    virtual QCoro::Task<> removeFile() = 0;

    // Waits for the lock (queued behind this object's earlier operations) and holds it.
    virtual QCoro::Task<std::shared_ptr<Session>> lock() = 0;

    // Where read, write and remove go when the file turns out to be gone once the lock is held
    // (another process switched sharing off meanwhile): they must not create the file again.
    virtual void useWhenMissing(std::shared_ptr<KeyValueStore> userStore) = 0;
};
