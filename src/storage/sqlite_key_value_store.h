#pragma once

#include "async/operation_chain.h"
#include "storage/key_value_store.h"
#include "storage/store_errors.h"

#include <functional>
#include <memory>

// A failed SQLite call; code is SQLite's result code.
class SqliteError : public StoreError {
public:
    SqliteError(const QString& message, int code)
        : StoreError(message)
        , m_code(code)
    {
    }
    int code() const { return m_code; }

private:
    int m_code;
};

// Bulky, already encrypted cloud data in the SQLite file "cloud.sqlite3": the
// cloud outbox and snapshots and the proxy journal queue, nothing else. Every
// operation opens the database, runs one statement and closes it again on a
// background worker, so the file can be copied or switched between any two
// operations; the operations of one store run one at a time in call order.
class SqliteCloudStore final : public KeyValueStore, public std::enable_shared_from_this<SqliteCloudStore> {
public:
    // The full path of the database file, asked again before every operation.
    using PathSource = std::function<QCoro::Task<QString>()>;
    using FolderSource = std::function<QCoro::Task<QString>()>;

    explicit SqliteCloudStore(PathSource path);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // folder + separator + "cloud.sqlite3"; by default the per-user application-support folder.
    static PathSource defaultPath(FolderSource directory = {});
    // Whether the key belongs to one of the families kept here.
    static bool accepts(const QString& key);

private:
    enum class Kind { Write, Delete, Read };
    QCoro::Task<std::optional<QString>> run(Kind kind, QString key, QString value);

    PathSource m_path;
    OperationChain m_chain;
};
