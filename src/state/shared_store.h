#pragma once

#include "state/key_value_store.h"

#include <QList>

#include <utility>

// The store of all Windows users of the computer: one file in a shared folder.
// Sharing is on while that file exists; the application store asks exists() at
// every operation and sends the operation here while it gives true.
class SharedStore : public KeyValueStore {
public:
    using Entries = QList<std::pair<QString, QString>>;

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
};
