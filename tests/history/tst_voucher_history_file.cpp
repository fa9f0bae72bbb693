/*
 * Checks JsonlVoucherHistory and SecureHistoryProtection on real files in a temporary folder. File
 * access goes through FaultyFiles, which passes each operation on unless the test has named it to
 * fail. Fixture wires one protection over an in-memory secure store, and gives histories a shared
 * folder and a per-user folder, which every operation asks for anew. A history file starts with a
 * header line, followed by one sealed record per line bound to the file's name. Tests cover
 * writing and reading, merging all users' files by time, converting old plain files under their
 * locks, falling back to the next folder, loading the key once, the recording marker, clearing and
 * location.
 */
#include "cloud/cloud_crypto.h"
#include "history/file_voucher_history_store.h"
#include "history/history_paths.h"
#include "history/jsonl_voucher_history.h"
#include "history/secure_history_protection.h"
#include "support/fake_environment.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"

#include "platform/file_lock.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimeZone>

#include <algorithm>
#include <atomic>

using testsupport::runTask;

namespace {

// The real file operations, except those the test names as "operation path" (or "operation *").
class FaultyFiles : public HistoryFiles {
public:
    // Each entry is an operation name, a space, then a path, or * to match every path.
    QSet<QString> failing;

    void makeFolder(const QString& path) override
    {
        check("makeFolder", path);
        HistoryFiles::makeFolder(path);
    }
    void write(const QString& path, const QByteArray& bytes) override
    {
        check("write", path);
        HistoryFiles::write(path, bytes);
    }
    void createNew(const QString& path, const QByteArray& bytes) override
    {
        check("createNew", path);
        HistoryFiles::createNew(path, bytes);
    }
    void append(const QString& path, const QByteArray& bytes) override
    {
        check("append", path);
        HistoryFiles::append(path, bytes);
    }
    void replace(const QString& from, const QString& to) override
    {
        // A replace is matched by its target, the file being replaced.
        check("replace", to);
        HistoryFiles::replace(from, to);
    }
    void remove(const QString& path) override
    {
        check("remove", path);
        HistoryFiles::remove(path);
    }
    QByteArray read(const QString& path) override
    {
        check("read", path);
        // Counts whole-file reads, so a test can show that an append never read the whole file.
        ++wholeReads;
        return HistoryFiles::read(path);
    }
    std::optional<QByteArray> head(const QString& path, qint64 limit) override
    {
        check("head", path);
        // Keeps the largest limit asked for; anAppendReadsOnlyTheHeaderLine expects exactly the
        // header plus its line feed.
        largestHead = std::max(largestHead.load(), limit);
        return HistoryFiles::head(path, limit);
    }

    // Touched from the worker threads the history does its file work on.
    std::atomic<int> wholeReads = 0;
    std::atomic<qint64> largestHead = 0;

private:
    void check(const char* operation, const QString& path)
    {
        const QString op = QLatin1String(operation);
        // Example: "append <shared>/alice.jsonl" fails only appends to that file, while "createNew
        // *" fails every createNew. The error is thrown before the real operation, so nothing on
        // disk changes.
        if (failing.contains(op + u' ' + path) || failing.contains(op + QStringLiteral(" *")))
            throw FileSystemError(QStringLiteral("Injected failure"), path);
    }
};

VoucherHistoryEntry entry(const QString& code, int hour, std::optional<QString> user = QStringLiteral("alice"))
{
    VoucherHistoryEntry e;
    // Entries differ by hour on one UTC day, so the hour fixes their place in loaded results.
    e.at = historyTimeOf(QDateTime(QDate(2026, 4, 3), QTime(hour, 0), QTimeZone::utc()));
    e.code = code;
    e.id = "id-" + code;
    e.user = std::move(user);
    e.minutes = 60;
    return e;
}

QStringList codesOf(const QList<VoucherHistoryEntry>& entries)
{
    QStringList codes;
    for (const VoucherHistoryEntry& e : entries)
        codes << e.code;
    return codes;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing file returns a marker instead of empty bytes, so it never equals an expected empty
    // content.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QStringList withoutLocks(QStringList names)
{
    // Listings drop lock files before comparing, because locking leaves them behind and clear
    // keeps them.
    names.removeIf([](const QString& name) { return name.endsWith(".lock"); });
    return names;
}

// The exact bytes every history file's first line must have.
const QByteArray header = R"({"format":"kivora-history","version":1})";

// Two folders (shared, then per-user) over one in-memory secure store, as one user sees them.
struct Fixture {
    QTemporaryDir root;
    std::shared_ptr<testsupport::FakeKeyValueStore> store = std::make_shared<testsupport::FakeKeyValueStore>();
    std::shared_ptr<FaultyFiles> files = std::make_shared<FaultyFiles>();
    // Order matters: the shared folder is tried first and the per-user folder is the fallback.
    QStringList folders { root.filePath("shared/history"), root.filePath("user/history") };
    // Built in the constructor from store and files. Members are initialised in declaration order,
    // so those two must stay declared above this one.
    std::shared_ptr<SecureHistoryProtection> protection;

    // Without a loader there is no machine key, and the protection keeps a local key in the store.
    // The lock path is the same one other tests give a second protection.
    explicit Fixture(std::optional<SecureHistoryProtection::MachineKeyLoader> loader = std::nullopt)
        : protection(
            SecureHistoryProtection::create(store, std::move(loader), root.filePath("user/history-key.lock"), files))
    {
    }

    std::shared_ptr<JsonlVoucherHistory> history(const QString& fileName = QStringLiteral("alice.jsonl"))
    {
        // Asked afresh at every call, as the application asks the platform.
        JsonlVoucherHistory::FolderSource source = [this]() -> QCoro::Task<QStringList> { return foldersNow(this); };
        // Every history of one Fixture shares protection's cipher, so whatever one history writes
        // another can open.
        return JsonlVoucherHistory::create(protection->cipher(), source, fileName);
    }
    // A copy: QCoro moves from a non-const lvalue given to co_return.
    static QCoro::Task<QStringList> foldersNow(const Fixture* fixture) { co_return fixture->folders; }

    QString shared(const QString& name) const { return folders[0] + u'/' + name; }
    QString user(const QString& name) const { return folders[1] + u'/' + name; }
    // The store key that marks a file as converted, derived from a hash of the file's full path.
    QString migratedKey(const QString& path) const { return "history_migrated_" + CloudCrypto::hash(path); }
};

} // namespace

class VoucherHistoryFileTest : public QObject {
    Q_OBJECT
private slots:
    void fileNames_data()
    {
        QTest::addColumn<QVariant>("user");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("accents and a space")
            << QVariant(QStringLiteral("Jos\u00e9 M\u00fcller")) << "Jos__M_ller.jsonl";
        QTest::newRow("kept characters") << QVariant("a.B_c-9") << "a.B_c-9.jsonl";
        QTest::newRow("path characters") << QVariant("..\\x/y") << ".._x_y.jsonl";
        QTest::newRow("outside the BMP") << QVariant(QStringLiteral("a\U0001F600")) << "a__.jsonl";
        QTest::newRow("empty") << QVariant(QString("")) << "history.jsonl";
        QTest::newRow("unset") << QVariant() << "history.jsonl";
    }
    void fileNames()
    {
        QFETCH(QVariant, user);
        QFETCH(QString, fileName);
        QCOMPARE(historyFileName(user.isValid() ? std::optional(user.toString()) : std::nullopt), fileName);
    }

    void foldersFromTheEnvironment()
    {
        testsupport::FakeEnvironment env;
        QCOMPARE(windowsHistoryDirectory(env), std::nullopt);
        QCOMPARE(historyFolders(env), QStringList { "C:\\Users\\ana\\AppData\\Roaming\\Tessevo\\history" });
        QCOMPARE(historyUserName(env), std::nullopt);
        env.variables.insert("ProgramData", "");
        QCOMPARE(windowsHistoryDirectory(env), std::nullopt);
        env.variables.insert("ProgramData", "C:\\ProgramData");
        env.variables.insert("USERNAME", "ana");
        QCOMPARE(windowsHistoryDirectory(env), std::optional<QString>("C:\\ProgramData\\Tessevo\\history"));
        QCOMPARE(historyFolders(env),
            (QStringList {
                "C:\\ProgramData\\Tessevo\\history", "C:\\Users\\ana\\AppData\\Roaming\\Tessevo\\history" }));
        QCOMPARE(historyUserName(env), std::optional<QString>("ana"));

        env.separator = u'/';
        env.appSupport = "/home/ana/.local/share/Tessevo";
        env.variables.insert("ProgramData", "/srv/data");
        QCOMPARE(historyFolders(env),
            (QStringList { "/srv/data/Tessevo/history", "/home/ana/.local/share/Tessevo/history" }));
    }

    void firstAppendWritesHeaderThenOneRecordPerEntry()
    {
        Fixture f;
        auto history = f.history();
        // The entries are given newest first. The file keeps that order (the first record is the 9
        // o'clock entry), but load returns them oldest first.
        runTask(history->append({ entry("1111111111", 9), entry("2222222222", 8) }));

        const QString file = f.shared("alice.jsonl");
        const QList<QByteArray> lines = readFile(file).split('\n');
        QCOMPARE(lines.size(), 4); // header, two records, and nothing after the final line feed
        QCOMPARE(lines[0], header);
        QVERIFY(lines[3].isEmpty());
        for (int i = 1; i <= 2; ++i) {
            // Dumping the parsed record again gives the same text, so each record is written as
            // compact JSON in the parser's own member order.
            const Json record = Json::parse(lines[i].toStdString());
            QCOMPARE(QString::fromStdString(record.dump()), QString::fromUtf8(lines[i]));
            QCOMPARE(record.size(), size_t(4));
            QVERIFY(record["version"] == 1);
            QVERIFY(record["algorithm"] == "xchacha20poly1305");
        }
        // The sealed value is the entry's compact JSON text inside {"line": ...}.
        const QString key = f.store->values.value(SecureHistoryProtection::localKeyName);
        QCOMPARE(CloudCrypto::decode(key).size(), 32);
        // The associated text is voucher-history/ plus the file name, which is why a record moved
        // to another file fails to open.
        const Json opened = CloudCrypto::open(Json::parse(lines[1].toStdString()), key, "voucher-history/alice.jsonl");
        QCOMPARE(QString::fromStdString(opened.dump()),
            QString::fromStdString(Json { { "line", entry("1111111111", 9).toJson().dump() } }.dump()));
        // A newly created file is marked as converted at once, so it is never taken for an old
        // plain file.
        QCOMPARE(f.store->values.value(f.migratedKey(file)), QString("true"));
        // The shared folder worked, so nothing was written to the per-user folder.
        QVERIFY(!QFile::exists(f.user("alice.jsonl")));

        QCOMPARE(codesOf(runTask(history->load())), (QStringList { "2222222222", "1111111111" }));
        // Loaded entries must equal the appended ones member for member, not only by code.
        QCOMPARE(runTask(history->load()), (QList { entry("2222222222", 8), entry("1111111111", 9) }));

        runTask(history->append({}));
        // An empty batch adds nothing: the file still has three line feeds.
        QCOMPARE(readFile(file).count('\n'), 3);
    }

    void appendAfterALastByteThatIsNoLineEnd()
    {
        Fixture f;
        auto history = f.history();
        runTask(history->append({ entry("a", 1) }));
        QFile file(f.shared("alice.jsonl"));
        QVERIFY(file.open(QIODevice::Append));
        file.write("garbage without end");
        file.close();
        // Before writing, the append ends the unterminated last line, so the garbage stays on its
        // own line instead of merging with the new record.
        runTask(history->append({ entry("b", 2) }));
        const QList<QByteArray> lines = readFile(f.shared("alice.jsonl")).split('\n');
        // The five parts are the header, a, the garbage, b and the empty text after the final line
        // feed.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[2], QByteArray("garbage without end"));
        // The garbage line is no record and is skipped.
        QCOMPARE(codesOf(runTask(history->load())), (QStringList { "a", "b" }));
    }

    void recordsAreBoundToTheirFile()
    {
        Fixture f;
        runTask(f.history()->append({ entry("a", 1) }));
        const QByteArray record = readFile(f.shared("alice.jsonl")).split('\n')[1];
        // The record is copied unchanged, under a valid header, into bob.jsonl.
        writeFile(f.shared("bob.jsonl"), header + '\n' + record + '\n');
        // Opening it under bob.jsonl's name fails authentication, and that fails the whole load.
        QVERIFY_THROWS_EXCEPTION(CryptoAuthenticationException, runTask(f.history()->load()));
    }

    void loadSkipsWhatIsNoRecordButFailsOnRecordsThatDoNotOpen()
    {
        Fixture f;
        auto history = f.history();
        runTask(history->append({ entry("a", 1) }));
        const QString file = f.shared("alice.jsonl");
        auto cipher = f.protection->cipher();
        // Sealed with the right key and path, so these three open but hold no valid entry.
        const QString notAnEntry = runTask(cipher->seal(R"({"code":"x"})", file));
        const QString notAnObject = runTask(cipher->seal("[1,2]", file));
        const QString notJson = runTask(cipher->seal("plain words", file));
        QFile out(file);
        QVERIFY(out.open(QIODevice::Append));
        // Adds a blank line, a whitespace line, a CR-ended non-JSON line and the three sealed
        // values, all of which load skips.
        out.write("\n   \r\nnot json {\r" + notAnEntry.toUtf8() + "\n" + notAnObject.toUtf8() + "\n" + notJson.toUtf8()
            + "\n");
        out.close();
        QCOMPARE(codesOf(runTask(history->load())), QStringList { "a" });

        // One changed character of a ciphertext fails the whole load.
        QByteArray bytes = readFile(file);
        // indexOf points at the 14-character prefix, so +20 lands on the seventh character of the
        // first ciphertext value.
        const qsizetype at = bytes.indexOf("\"ciphertext\":\"") + 20;
        // Swapping between A and B guarantees the character changes, whatever it was.
        bytes[at] = bytes[at] == 'A' ? 'B' : 'A';
        writeFile(file, bytes);
        QVERIFY_THROWS_EXCEPTION(CryptoAuthenticationException, runTask(history->load()));
    }

    void entriesOfAllUsersAreMergedByTime()
    {
        Fixture f;
        runTask(f.history("alice.jsonl")->append({ entry("a9", 9), entry("a1", 1) }));
        runTask(f.history("bob.jsonl")->append({ entry("b5", 5, "bob") }));
        // Carol's append cannot make the shared folder, so it falls back to the per-user folder.
        f.files->failing << "makeFolder " + f.folders[0];
        runTask(f.history("carol.jsonl")->append({ entry("c3", 3, "carol") }));
        QVERIFY(QFile::exists(f.user("carol.jsonl")));
        // Alice's load reads every .jsonl file in both folders and sorts by hour: 1, 3, 5, 9.
        QCOMPARE(codesOf(runTask(f.history()->load())), (QStringList { "a1", "c3", "b5", "a9" }));
    }

    void legacyPlainFileIsConvertedOnce()
    {
        Fixture f;
        const QString file = f.user("alice.jsonl");
        const QByteArray first = QByteArray::fromStdString(entry("old1", 1).toJson().dump());
        const QByteArray second = QByteArray::fromStdString(entry("old2", 2).toJson().dump());
        // An old unencrypted file: plain entry JSON on each line, with a blank line between the
        // two entries.
        writeFile(file, first + "\n\n" + second + "\n");

        auto history = f.history();
        QCOMPARE(codesOf(runTask(history->load())), (QStringList { "old1", "old2" }));
        const QList<QByteArray> lines = readFile(file).split('\n');
        QCOMPARE(lines.size(), 5); // header, three records (the blank line too), end
        QCOMPARE(lines[0], header);
        // The blank line became a sealed empty text; it was not dropped.
        QCOMPARE(runTask(f.protection->cipher()->open(QString::fromUtf8(lines[2]), file)), QString());
        QCOMPARE(f.store->values.value(f.migratedKey(file)), QString("true"));
        // The file was converted in place: only the original name remains, and no *.migrating file
        // is left.
        QCOMPARE(
            QDir(f.folders[1]).entryList({ "*.jsonl", "*.migrating" }, QDir::Files), QStringList { "alice.jsonl" });

        const QByteArray converted = readFile(file);
        runTask(history->append({ entry("new", 3) }));
        // The append keeps the converted bytes as they were and only adds after them.
        QVERIFY(readFile(file).startsWith(converted));
        QCOMPARE(codesOf(runTask(history->load())), (QStringList { "old1", "old2", "new" }));
    }

    void failedConversionLeavesTheOldFile()
    {
        Fixture f;
        const QString file = f.user("alice.jsonl");
        const QByteArray plain = QByteArray::fromStdString(entry("old", 1).toJson().dump()) + "\n";
        writeFile(file, plain);
        // The final replace of the conversion fails.
        f.files->failing << "replace " + file;
        // A failure on the user's own file surfaces, unlike the other user's file in
        // anotherUsersUnconvertibleFileIsSkipped.
        QVERIFY_THROWS_EXCEPTION(FileSystemError, runTask(f.history()->load()));
        QCOMPARE(readFile(file), plain);
        QCOMPARE(
            QDir(f.folders[1]).entryList({ "*.jsonl", "*.migrating" }, QDir::Files), QStringList { "alice.jsonl" });
        // No converted mark is stored for the file.
        QVERIFY(!f.store->values.contains(f.migratedKey(file)));
    }

    void anotherUsersUnconvertibleFileIsSkipped()
    {
        Fixture f;
        runTask(f.history()->append({ entry("mine", 1) }));
        const QString foreign = f.shared("bob.jsonl");
        const QByteArray plain = QByteArray::fromStdString(entry("bobs", 2, "bob").toJson().dump()) + "\n";
        writeFile(foreign, plain);
        // Failing every createNew blocks converting bob's plain file. Alice's own file is already
        // encrypted, so her part of the load needs none.
        f.files->failing << "createNew *";
        // Another user's file that cannot be converted is skipped and left as it was.
        QCOMPARE(codesOf(runTask(f.history()->load())), QStringList { "mine" });
        QCOMPARE(readFile(foreign), plain);
    }

    void convertedFileWithoutHeaderFails()
    {
        Fixture f;
        auto history = f.history();
        runTask(history->append({ entry("a", 1) }));
        const QString file = f.shared("alice.jsonl");
        const QByteArray bytes = readFile(file);
        // Drops the header line, leaving only the sealed record.
        writeFile(file, bytes.mid(bytes.indexOf('\n') + 1));
        try {
            runTask(history->load());
            QFAIL("load did not fail");
        } catch (const FormatError& error) {
            QCOMPARE(error.message(), QString("Encrypted history header missing"));
        }
        // An append also refuses to add to a converted file that has lost its header.
        QVERIFY_THROWS_EXCEPTION(FormatError, runTask(history->append({ entry("b", 2) })));
    }

    // Two processes (two protections over one store and one folder) make their first appends
    // while the key is still being loaded: both find the file absent, and neither may erase what
    // the other wrote. One process appending twice at once keeps its order too.
    void concurrentFirstAppendsKeepEveryBatch()
    {
        Fixture f;
        auto other = SecureHistoryProtection::create(f.store, std::nullopt, f.root.filePath("user/history-key.lock"));
        JsonlVoucherHistory::FolderSource source
            = [&f]() -> QCoro::Task<QStringList> { return Fixture::foldersNow(&f); };
        auto otherHistory = JsonlVoucherHistory::create(other->cipher(), source, "alice.jsonl");
        auto history = f.history();
        // Closing the gate holds back the secure store, so all three appends wait for the key
        // while the file is still absent.
        f.store->gate.close();
        auto first = history->append({ entry("a1", 1), entry("a2", 2) });
        auto second = history->append({ entry("a3", 3) });
        auto third = otherHistory->append({ entry("b1", 4) });
        // Gives all three appends time to reach the gate before it opens.
        QTest::qWait(100);
        f.store->gate.open();
        runTask(std::move(first));
        runTask(std::move(second));
        runTask(std::move(third));

        const QList<QByteArray> lines = readFile(f.shared("alice.jsonl")).split('\n');
        // Only one header, although three appends each found no file.
        QCOMPARE(lines.count(header), 1);
        QCOMPARE(lines[0], header);
        // The header, four records and the empty text after the final line feed.
        QCOMPARE(lines.size(), 6);
        QStringList codes = codesOf(runTask(history->load()));
        // f's history opens b1, which the other protection's cipher sealed, so both protections
        // ended up with the same key.
        QCOMPARE(codes, (QStringList { "a1", "a2", "a3", "b1" }));
    }

    // A one-CPU machine gives the global pool one thread: a history of several slices still loads.
    void aLongHistoryLoadsOnAPoolOfOneThread()
    {
        Fixture f;
        auto history = f.history();
        QList<VoucherHistoryEntry> written;
        // 200 entries per hour over hours 1 to 23, with codes padded to five digits.
        for (int i = 0; i < 4500; ++i)
            written << entry(QStringLiteral("c%1").arg(i, 5, 10, QLatin1Char('0')), 1 + i / 200);
        runTask(history->append(written));

        QThreadPool* pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        // One thread in the global pool, the case a one-CPU machine gives.
        pool->setMaxThreadCount(1);
        QList<VoucherHistoryEntry> loaded;
        bool finished = false;
        try {
            // Any runtime_error from the load, such as running past the 10-second limit, is caught
            // so that the pool size is restored before the checks.
            loaded = runTask(history->load(), 10000);
            finished = true;
        } catch (const std::runtime_error&) {
        }
        // Restored before anything is checked: a job stuck on the pool then gets its helpers.
        pool->setMaxThreadCount(threads);
        QVERIFY2(finished, "the history load did not finish on a pool of one thread");
        // Equal lists also mean that entries of the same hour keep the order they were written in.
        QCOMPARE(loaded, written);
    }

    // Another user's old plain file is converted only under its lock, which its owner holds
    // while appending: nothing the owner adds meanwhile is renamed away.
    void anotherUsersFileIsConvertedOnlyUnderItsLock()
    {
        Fixture f;
        const QString foreign = f.shared("bob.jsonl");
        const QByteArray first = QByteArray::fromStdString(entry("bob1", 1, "bob").toJson().dump());
        const QByteArray second = QByteArray::fromStdString(entry("bob2", 2, "bob").toJson().dump());
        writeFile(foreign, first + "\n");
        // Holds bob's lock, as bob's own process would while appending.
        auto owner = platform::lockFileExclusively(HistoryCipher::lockFileOf(foreign).toStdU16String());
        auto loading = f.history()->load();
        // By now the load has had time to reach bob's file, yet it must not have converted it
        // while the lock is held.
        QTest::qWait(150);
        QCOMPARE(readFile(foreign), first + "\n");
        QFile file(foreign);
        QVERIFY(file.open(QIODevice::Append));
        // Bob appends while still holding the lock.
        file.write(second + "\n");
        file.close();
        // Releasing the lock lets the waiting conversion go ahead with both lines.
        owner.reset();
        QCOMPARE(codesOf(runTask(std::move(loading))), (QStringList { "bob1", "bob2" }));
        // After the release the file has been converted and begins with the header.
        QVERIFY(readFile(foreign).startsWith(header + '\n'));
    }

    // Every append looks at the header line only, never at the whole file, however long the
    // history has grown.
    void anAppendReadsOnlyTheHeaderLine()
    {
        Fixture f;
        auto history = f.history();
        runTask(history->append({ entry("first", 1) }));
        QFile file(f.shared("alice.jsonl"));
        QVERIFY(file.open(QIODevice::Append));
        // 100000 unsealed filler lines would make any whole-file read plainly visible.
        const QByteArray filler = QByteArray(R"({"stands":"for a sealed record"})") + '\n';
        QByteArray many;
        for (int i = 0; i < 100000; ++i)
            many += filler;
        file.write(many);
        file.close();
        // The counters are reset, so only the next append's reads are counted.
        f.files->wholeReads = 0;
        f.files->largestHead = 0;
        runTask(history->append({ entry("next", 2) }));
        QCOMPARE(f.files->wholeReads.load(), 0);
        // The append reads the header plus its line feed and nothing more.
        QCOMPARE(f.files->largestHead.load(), qint64(header.size() + 1));
        QVERIFY(readFile(f.shared("alice.jsonl")).endsWith('\n'));
    }

    void emptyFileIsGivenTheHeader()
    {
        Fixture f;
        const QString file = f.shared("alice.jsonl");
        writeFile(file, "");
        QCOMPARE(runTask(f.history()->load()), QList<VoucherHistoryEntry>());
        // An empty file counts as a new one: load writes the header and finds no entries.
        QCOMPARE(readFile(file), header + '\n');
    }

    void appendFallsBackOnlyOnFileSystemFailures()
    {
        Fixture f;
        // Appends to the shared file fail, yet making the folder and writing the header there
        // still work.
        f.files->failing << "append " + f.shared("alice.jsonl");
        runTask(f.history()->append({ entry("a", 1), entry("b", 2) }));
        // The shared file kept only its header. The batch went whole to the per-user file: a
        // header and two records.
        QCOMPARE(readFile(f.shared("alice.jsonl")), header + '\n');
        QCOMPARE(readFile(f.user("alice.jsonl")).count('\n'), 3);

        // When no folder can be made, the error from the last folder comes out.
        f.files->failing << "makeFolder *";
        try {
            runTask(f.history()->append({ entry("c", 3) }));
            QFAIL("append did not fail");
        } catch (const FileSystemError& error) {
            QCOMPARE(error.message(), QString("Injected failure"));
        }

        // Folders are asked for anew by each operation, so this empty list reaches the history.
        f.folders.clear();
        try {
            runTask(f.history()->append({ entry("c", 3) }));
            QFAIL("append did not fail");
        } catch (const FileSystemError& error) {
            QCOMPARE(error.message(), QString("No history directory"));
        }
        // With no folder there is no location.
        QCOMPARE(runTask(f.history()->location()), std::nullopt);
    }

    void machineKeyFailureIsFinalAndNotRetriedPerFolder()
    {
        int calls = 0;
        // The lambda counts its calls and returns a task that throws when awaited.
        Fixture f([&calls]() -> QCoro::Task<QString> {
            ++calls;
            return failingKey();
        });
        try {
            runTask(f.history()->append({ entry("a", 1) }));
            QFAIL("append did not fail");
        } catch (const FileSystemError& error) {
            QCOMPARE(error.message(), QString("History machine key unavailable"));
        }
        // One call despite two folders: a key failure ends the operation instead of moving on to
        // the next folder.
        QCOMPARE(calls, 1);
        // No local key is made in place of the missing machine key.
        QVERIFY(!f.store->values.contains(SecureHistoryProtection::localKeyName));
        QVERIFY(!QFile::exists(f.user("alice.jsonl")));
        // The failure was forgotten: the next operation asks the loader again.
        QVERIFY_THROWS_EXCEPTION(FileSystemError, runTask(f.history()->append({ entry("a", 1) })));
        QCOMPARE(calls, 2);
    }

    void machineKeyIsLoadedOnceWhileItSucceeds()
    {
        int calls = 0;
        const QString machineKey = CloudCrypto::random(32);
        Fixture f([&calls, machineKey]() -> QCoro::Task<QString> {
            ++calls;
            return slowKey(machineKey);
        });
        // Both loads start during the loader's 20 ms sleep.
        auto first = f.protection->loadKey();
        auto second = f.protection->loadKey();
        QCOMPARE(runTask(std::move(first)), machineKey);
        QCOMPARE(runTask(std::move(second)), machineKey);
        runTask(f.history()->append({ entry("a", 1) }));
        // One loader call served both loads and the append, because a successful key is kept.
        QCOMPARE(calls, 1);
        QVERIFY(!f.store->values.contains(SecureHistoryProtection::localKeyName));
    }

    void localKeyIsReadAsStored()
    {
        Fixture f;
        const QString stored = CloudCrypto::random(32);
        f.store->values.insert(SecureHistoryProtection::localKeyName, stored);
        QCOMPARE(runTask(f.protection->loadKey()), stored);
        // A stored key is returned without any write to the store.
        QVERIFY(!f.store->calls.join(u'|').contains("write"));
    }

    void processesStartingTogetherCreateOneLocalKey()
    {
        // Two protections over one store stand for two processes of one user.
        Fixture f;
        auto other = SecureHistoryProtection::create(f.store, std::nullopt, f.root.filePath("user/history-key.lock"));
        // The closed gate holds back the store while both loads start.
        f.store->gate.close();
        auto first = f.protection->loadKey();
        auto second = other->loadKey();
        QTest::qWait(100);
        f.store->gate.open();
        const QString a = runTask(std::move(first));
        const QString b = runTask(std::move(second));
        // Both protections got the same key and it was written only once, so the second used the
        // first one's key.
        QCOMPARE(a, b);
        QCOMPARE(f.store->calls.filter("write").size(), 1);
    }

    void failedLocalKeyWriteIsRetried()
    {
        Fixture f;
        // Only the next write fails, with the message "store down".
        f.store->failNext("write", "store down");
        // The failed write surfaces as StateError.
        QVERIFY_THROWS_EXCEPTION(StateError, runTask(f.protection->loadKey()));
        // The failure is not kept: a new load writes a key and returns the one it stored.
        const QString key = runTask(f.protection->loadKey());
        QCOMPARE(f.store->values.value(SecureHistoryProtection::localKeyName), key);
    }

    void recordingMarker()
    {
        Fixture f;
        auto history = f.history();
        // No marker in any folder means recording is off.
        QVERIFY(!runTask(history->isEnabled()));
        QVERIFY(runTask(history->setEnabled(true)));
        const QByteArray marker = readFile(f.shared("recording-enabled"));
        // The marker holds a UTC time text followed by a line feed.
        QVERIFY(marker.endsWith("Z\n"));
        QVERIFY(json::parseDateTime(QString::fromUtf8(marker.trimmed())).has_value());
        QVERIFY(runTask(history->isEnabled()));
        // Enabling again while already on also succeeds.
        QVERIFY(runTask(history->setEnabled(true)));

        // A marker in the per-user folder counts as well.
        writeFile(f.user("recording-enabled"), "x\n");
        // Disabling deletes the markers in both folders.
        QVERIFY(runTask(history->setEnabled(false)));
        QVERIFY(!QFile::exists(f.shared("recording-enabled")));
        QVERIFY(!QFile::exists(f.user("recording-enabled")));
        QVERIFY(!runTask(history->isEnabled()));

        // The shared folder cannot be written: the marker goes to the next folder.
        f.files->failing << "write " + f.shared("recording-enabled");
        QVERIFY(runTask(history->setEnabled(true)));
        // The shared write failed, so the marker went to the per-user folder and enabling still
        // succeeded.
        QVERIFY(QFile::exists(f.user("recording-enabled")));

        // A marker that may not be deleted keeps recording on.
        f.files->failing << "remove " + f.user("recording-enabled");
        // A marker that cannot be deleted makes disabling report failure.
        QVERIFY(!runTask(history->setEnabled(false)));
        QVERIFY(runTask(history->isEnabled()));

        f.files->failing << "write *";
        f.files->failing.remove("remove " + f.user("recording-enabled"));
        // Writes fail but removal works: disabling succeeds, and enabling fails because no folder
        // takes the marker.
        QVERIFY(runTask(history->setEnabled(false)));
        QVERIFY(!runTask(history->setEnabled(true)));
    }

    void clearDeletesEveryHistoryFile()
    {
        Fixture f;
        auto history = f.history();
        // Clearing with nothing to delete succeeds.
        QVERIFY(runTask(history->clear()));
        runTask(history->append({ entry("a", 1) }));
        runTask(f.history("bob.jsonl")->append({ entry("b", 1, "bob") }));
        writeFile(f.user("carol.jsonl"), header + '\n');
        // Only names ending in lower-case .jsonl are deleted; other files, even upper.JSONL, stay.
        writeFile(f.user("notes.txt"), "kept");
        writeFile(f.user("upper.JSONL"), "kept");
        QVERIFY(runTask(history->setEnabled(true)));

        // One failing delete makes clear report false, but the other history files are still
        // removed.
        f.files->failing << "remove " + f.shared("alice.jsonl");
        QVERIFY(!runTask(history->clear()));
        QVERIFY(QFile::exists(f.shared("alice.jsonl")));
        QVERIFY(!QFile::exists(f.shared("bob.jsonl")));
        QVERIFY(!QFile::exists(f.user("carol.jsonl")));

        f.files->failing.clear();
        QVERIFY(runTask(history->clear()));
        // The lock files stay: another process may hold one.
        QCOMPARE(withoutLocks(QDir(f.folders[0]).entryList(QDir::Files)), QStringList { "recording-enabled" });
        QCOMPARE(QDir(f.folders[1]).entryList(QDir::Files, QDir::Name), (QStringList { "notes.txt", "upper.JSONL" }));
        // The local key also stays in the store.
        QVERIFY(f.store->values.contains(SecureHistoryProtection::localKeyName));
    }

    void location()
    {
        Fixture f;
        auto history = f.history();
        // With no file yet, the location is in the first folder.
        QCOMPARE(runTask(history->location()), std::optional(f.shared("alice.jsonl")));
        writeFile(f.user("alice.jsonl"), header + '\n');
        // Only the per-user file exists, so that one is reported.
        QCOMPARE(runTask(history->location()), std::optional(f.user("alice.jsonl")));
        writeFile(f.shared("alice.jsonl"), header + '\n');
        // With both files present, the shared one wins.
        QCOMPARE(runTask(history->location()), std::optional(f.shared("alice.jsonl")));
    }

    void fileStoreForwards()
    {
        Fixture f;
        // Each call on the store goes to the history it was given.
        FileVoucherHistoryStore store(f.history());
        runTask(store.append({ entry("a", 1) }));
        QCOMPARE(codesOf(runTask(store.load())), QStringList { "a" });
        QCOMPARE(runTask(store.location()), std::optional(f.shared("alice.jsonl")));
        QVERIFY(runTask(store.setEnabled(true)));
        QVERIFY(runTask(store.isEnabled()));
        QVERIFY(runTask(store.clear()));
    }

private:
    static QCoro::Task<QString> failingKey()
    {
        // The co_return below makes this function a coroutine, so the throw is kept in the task
        // and raised where the task is awaited, not when the function is called.
        throw FileSystemError(QStringLiteral("History machine key unavailable"), QString());
        co_return QString();
    }
    static QCoro::Task<QString> slowKey(QString key)
    {
        // The 20 ms pause keeps the first load in flight while a second one starts.
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        co_return key;
    }
};

QTEST_GUILESS_MAIN(VoucherHistoryFileTest)
#include "tst_voucher_history_file.moc"
