/*
 * Tests SqliteCloudStore, which accepts only keys with certain prefixes and keeps them in one
 * SQLite table. It asks a path callback for the database location each time an operation runs. The
 * test's callback records each path it hands out and returns the current value of path, which some
 * tests change between operations. The query helper opens the file read-only through the SQLite C
 * API, so tests check what is stored apart from the store.
 */
#include "storage/sqlite_key_value_store.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

using testsupport::runTask;

namespace {

// Queries the database directly, as another process would.
QStringList query(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    // Return codes are not checked; the assertions on the returned rows are what catch a failed
    // open or query.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList rows;
    sqlite3_exec(
        db, sql,
        [](void* out, int columns, char** values, char**) {
            QStringList row;
            for (int i = 0; i < columns; ++i)
                row.append(QString::fromUtf8(values[i] ? values[i] : "NULL"));
            // One string per row, with columns joined by '|', for example "cloud_outbox_a|two ü".
            static_cast<QStringList*>(out)->append(row.join('|'));
            return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    return rows;
}

} // namespace

class SqliteCloudStoreTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<SqliteCloudStore> store;
    QStringList askedPaths;

    // Every call appends the path it hands out, so askedPaths.size() counts path lookups.
    QCoro::Task<QString> currentPath()
    {
        askedPaths.append(path);
        co_return QString(path);
    }

private slots:
    void init()
    {
        // The test function's name is part of the folder, so no two tests share a database; the
        // folder is not created here.
        path = dir.filePath(QString("db%1/cloud.sqlite3").arg(QTest::currentTestFunction()));
        askedPaths.clear();
        // A fresh store for each test function; the callback reads path at the moment the store
        // asks.
        store = std::make_shared<SqliteCloudStore>([this] { return currentPath(); });
    }

    void readWriteDelete()
    {
        QCOMPARE(runTask(store->read("cloud_outbox_a")), std::nullopt);
        // A read alone already creates the database file.
        QVERIFY(QFile::exists(path));
        runTask(store->write("cloud_outbox_a", "one"));
        runTask(store->write("cloud_outbox_a", "two ü"));
        QCOMPARE(runTask(store->read("cloud_outbox_a")), std::optional<QString>("two ü"));
        QCOMPARE(query(path, "SELECT key, value FROM cloud_data"), QStringList { "cloud_outbox_a|two ü" });
        runTask(store->remove("cloud_outbox_a"));
        // Removing the same key twice does not fail.
        runTask(store->remove("cloud_outbox_a"));
        QCOMPARE(runTask(store->read("cloud_outbox_a")), std::nullopt);
        // Seven operations gave seven lookups: the path is asked once for each operation.
        QCOMPARE(askedPaths.size(), 7);
    }

    void schemaAndJournal()
    {
        runTask(store->write("proxy_pending_x", "v"));
        // The store's connection puts the database into WAL journal mode.
        QCOMPARE(query(path, "PRAGMA journal_mode"), QStringList { "wal" });
        const QStringList tables = query(path, "SELECT name, sql FROM sqlite_master");
        const QStringList expected {
            "cloud_data|CREATE TABLE cloud_data (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) STRICT",
            "sqlite_autoindex_cloud_data_1|NULL"
        };
        QCOMPARE(tables, expected);
    }

    // The prefixes cloud_outbox_, cloud_snapshot_ and proxy_pending_ are matched with case, and a
    // bare prefix counts. Dropping the underscore, changing case or passing an empty key is
    // rejected.
    void onlyCloudKeysAreAccepted_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("outbox") << "cloud_outbox_p1" << true;
        QTest::newRow("snapshot") << "cloud_snapshot_x" << true;
        QTest::newRow("proxy queue") << "proxy_pending_scope" << true;
        QTest::newRow("bare outbox") << "cloud_outbox_" << true;
        QTest::newRow("bare snapshot") << "cloud_snapshot_" << true;
        QTest::newRow("bare proxy") << "proxy_pending_" << true;
        QTest::newRow("settings") << "settings" << false;
        QTest::newRow("short prefix") << "cloud_outbox" << false;
        QTest::newRow("other case") << "Cloud_outbox_a" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyCloudKeysAreAccepted()
    {
        QFETCH(QString, key);
        QFETCH(bool, accepted);
        QCOMPARE(SqliteCloudStore::accepts(key), accepted);
        if (accepted)
            return;
        // Write, remove and read each throw the same ArgumentError. No path is asked and no folder
        // is made, so keys are checked before any lookup.
        for (int kind = 0; kind < 3; ++kind) {
            try {
                if (kind == 0)
                    runTask(store->write(key, "v"));
                else if (kind == 1)
                    runTask(store->remove(key));
                else
                    runTask(store->read(key));
                QFAIL("a foreign key was accepted");
            } catch (const ArgumentError& error) {
                QCOMPARE(QString::fromUtf8(error.what()), QString("Only encrypted cloud data belongs in SQLite"));
            }
        }
        QVERIFY(askedPaths.isEmpty());
        QVERIFY(!QFileInfo::exists(QFileInfo(path).absolutePath()));
    }

    // The read is created last but awaited first, and it sees "3", so all three writes ran before
    // it; there is one lookup per operation.
    void operationsRunInCallOrderOffTheUiThread()
    {
        auto first = store->write("cloud_snapshot_s", "1");
        auto second = store->write("cloud_snapshot_s", "2");
        auto third = store->write("cloud_snapshot_s", "3");
        auto reading = store->read("cloud_snapshot_s");
        QCOMPARE(runTask(std::move(reading)), std::optional<QString>("3"));
        runTask(std::move(first));
        runTask(std::move(second));
        runTask(std::move(third));
        QCOMPARE(askedPaths.size(), 4);
    }

    void failureDoesNotStopTheQueueAndPathIsFollowed()
    {
        // A plain file named blocker stands where the database folder would have to be.
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString good = path;
        path = dir.filePath("blocker/cloud.sqlite3");
        auto failing = store->write("cloud_outbox_a", "lost");
        path = good; // the next operation asks again when its turn comes
        auto next = store->write("cloud_outbox_a", "kept");
        // The first operation took its path before the change: it has already been asked.
        try {
            runTask(std::move(failing));
            QFAIL("a database under a plain file was opened");
        } catch (const FileSystemError& error) {
            // The error names the path part that could not be made a folder.
            QCOMPARE(error.path(), dir.filePath("blocker"));
        }
        runTask(std::move(next));
        QCOMPARE(runTask(store->read("cloud_outbox_a")), std::optional<QString>("kept"));

        // A path changed between operations is followed at once: a new database is created at the
        // new place, with the table and no rows.
        path = dir.filePath("elsewhere/cloud.sqlite3");
        QCOMPARE(runTask(store->read("cloud_outbox_a")), std::nullopt);
        QCOMPARE(query(path, "SELECT name FROM sqlite_master WHERE type = 'table'"), QStringList { "cloud_data" });
    }

    // Another connection holds an exclusive transaction for 400 ms; the store's write waits it out
    // rather than failing, and then lands.
    void aLockedDatabaseIsWaitedFor()
    {
        runTask(store->write("cloud_outbox_a", "1"));
        sqlite3* other = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        auto writing = store->write("cloud_outbox_a", "2");
        QTest::qWait(400);
        QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        runTask(std::move(writing));
        QCOMPARE(runTask(store->read("cloud_outbox_a")), std::optional<QString>("2"));
    }

    // defaultPath wraps a folder source and appends "/cloud.sqlite3" to the folder it returns.
    void defaultPathJoinsTheFolder()
    {
        auto source = SqliteCloudStore::defaultPath([]() -> QCoro::Task<QString> {
            return []() -> QCoro::Task<QString> { co_return QString("/data/Tessevo"); }();
        });
        QCOMPARE(runTask(source()), QString("/data/Tessevo/cloud.sqlite3"));
    }
};

QTEST_GUILESS_MAIN(SqliteCloudStoreTest)
#include "tst_sqlite_key_value_store.moc"
