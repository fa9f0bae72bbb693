/*
 * Keeps cloud outbox, snapshot and proxy-pending entries in a SQLite table, one key-value row
 * each. Each call first checks that the key belongs to one of those families. It then waits for
 * its turn in the store's OperationChain and asks for the database path again. The work runs on a
 * worker: the folder is created, a fresh connection is opened and configured, one statement runs,
 * and the connection closes. The Connection and Statement wrappers turn every non-OK SQLite code
 * into a SqliteError and free their handles when they go out of scope.
 */
#include "storage/sqlite_key_value_store.h"

#include "async/run_on_worker.h"
#include "platform/environment.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// Runs on every new connection: a 5000 ms busy timeout makes SQLite wait for other connections
// instead of failing at once, WAL journaling, full syncing, and creation of the STRICT table on
// first use.
const char* const kSetup[] = {
    "PRAGMA busy_timeout = 5000",
    "PRAGMA journal_mode = WAL",
    "PRAGMA synchronous = FULL",
    "CREATE TABLE IF NOT EXISTS cloud_data (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) STRICT",
};

struct SqliteOperation {
    QString path;
    QString key;
    int kind; // as SqliteCloudStore::Kind: 0 write, 1 delete, 2 read
    QString value;
};

// Closes the connection on every way out, also when a step failed.
class Connection {
public:
    // SQLITE_OPEN_CREATE creates the database file when it is absent.
    explicit Connection(const QString& path)
    {
        const QByteArray file = QFile::encodeName(path);
        const int rc = sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }
    ~Connection() { sqlite3_close_v2(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }

    [[noreturn]] void fail(int rc) const
    {
        // The connection's own message is more specific; without a handle only the generic text
        // for the code is available.
        const char* detail = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        throw SqliteError(QStringLiteral("SQLite error %1: %2").arg(rc).arg(QString::fromUtf8(detail)), rc);
    }

private:
    sqlite3* m_db = nullptr;
};

class Statement {
public:
    Statement(const Connection& connection, const char* sql)
        : m_connection(connection)
    {
        const int rc = sqlite3_prepare_v2(connection.handle(), sql, -1, &m_statement, nullptr);
        if (rc != SQLITE_OK)
            connection.fail(rc);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the UTF-8 buffer is
        // destroyed when this method returns.
        const int rc = sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            m_connection.fail(rc);
    }
    // True while a row is there.
    bool step()
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_connection.fail(rc);
        return false;
    }
    QString text(int column) const
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        // The byte count taken from SQLite bounds the read, so the length does not depend on a
        // terminator.
        return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
    }

private:
    const Connection& m_connection;
    sqlite3_stmt* m_statement = nullptr;
};

std::optional<QString> perform(const SqliteOperation& operation)
{
    // Creates the database's parent folder on every call, since the path may change between
    // operations.
    const QString folder = QFileInfo(operation.path).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileSystemError(QStringLiteral("Could not create ") + folder, folder);
    Connection connection(operation.path);
    for (const char* sql : kSetup) {
        const int rc = sqlite3_exec(connection.handle(), sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            connection.fail(rc);
    }
    // Kind values follow the enum order Write, Delete, Read; any value other than 0 or 1 is
    // treated as a read.
    switch (operation.kind) {
    case 0: {
        Statement upsert(connection,
            "INSERT INTO cloud_data (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        upsert.bind(1, operation.key);
        upsert.bind(2, operation.value);
        // An upsert: a new key inserts a row, an existing key has its value replaced.
        upsert.step();
        return std::nullopt;
    }
    case 1: {
        Statement erase(connection, "DELETE FROM cloud_data WHERE key = ?");
        erase.bind(1, operation.key);
        erase.step();
        return std::nullopt;
    }
    default: {
        Statement select(connection, "SELECT value FROM cloud_data WHERE key = ?");
        select.bind(1, operation.key);
        // No matching row means the key is absent.
        if (!select.step())
            return std::nullopt;
        return select.text(0);
    }
    }
}

QFuture<std::optional<QString>> onWorker(SqliteOperation operation)
{
    // The lambda owns its copy of the operation, so the worker does not depend on the caller's
    // frame.
    return runOnWorker([operation = std::move(operation)] { return perform(operation); });
}

} // namespace

SqliteCloudStore::SqliteCloudStore(PathSource path)
    : m_path(std::move(path))
{
}

bool SqliteCloudStore::accepts(const QString& key)
{
    // Only these three prefixes are accepted; read, write and remove reject any other key with
    // ArgumentError.
    return key.startsWith(u"cloud_outbox_") || key.startsWith(u"cloud_snapshot_") || key.startsWith(u"proxy_pending_");
}

SqliteCloudStore::PathSource SqliteCloudStore::defaultPath(FolderSource directory)
{
    // The inner lambda takes directory as a parameter, so the coroutine frame holds its own copy
    // and does not refer to a closure that may be destroyed before the task finishes.
    return [directory]() -> QCoro::Task<QString> {
        return [](FolderSource directory) -> QCoro::Task<QString> {
            const auto environment = platform::processEnvironment();
            QString folder;
            if (directory)
                folder = co_await directory();
            else
                folder = QString::fromStdU16String(environment->appSupportDirectory());
            co_return folder + QChar(environment->pathSeparator()) + QStringLiteral("cloud.sqlite3");
        }(directory);
    };
}

QCoro::Task<std::optional<QString>> SqliteCloudStore::run(Kind kind, QString key, QString value)
{
    auto self = shared_from_this();
    // The turn lives until this coroutine ends, so each operation, including its path lookup and
    // worker run, finishes before the next one starts.
    auto turn = co_await m_chain.next();
    SqliteOperation operation;
    // Asked before every operation, so the database can be switched between calls.
    operation.path = co_await m_path();
    operation.key = key;
    operation.kind = static_cast<int>(kind);
    operation.value = value;
    // Locals only around the awaits: g++ 12 mishandles temporaries inside co_await expressions.
    QFuture<std::optional<QString>> done = onWorker(std::move(operation));
    std::optional<QString> result = co_await done;
    co_return result;
}

QCoro::Task<std::optional<QString>> SqliteCloudStore::read(QString key)
{
    // The key is checked before queueing, so a rejected call never takes a turn.
    if (!accepts(key))
        throw ArgumentError("Only encrypted cloud data belongs in SQLite");
    co_return co_await run(Kind::Read, key, {});
}

QCoro::Task<> SqliteCloudStore::write(QString key, QString value)
{
    if (!accepts(key))
        throw ArgumentError("Only encrypted cloud data belongs in SQLite");
    co_await run(Kind::Write, key, value);
}

QCoro::Task<> SqliteCloudStore::remove(QString key)
{
    if (!accepts(key))
        throw ArgumentError("Only encrypted cloud data belongs in SQLite");
    co_await run(Kind::Delete, key, {});
}
