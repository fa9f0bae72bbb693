/*
 * Exercises SharedFileStore, which keeps string pairs as one sealed JSON object in a file of a
 * shared folder and serialises access through a lock file beside it. Each test builds a Fixture
 * whose store seals with the machine-scope protector and falls back to a fake user store when the
 * file is missing. The fixture reads and plants the file through the same protector, so tests can
 * compare the exact plain JSON. runTask drives each task to its end, so tasks started before any
 * is awaited show how the store queues operations. One test starts a separate counter program on
 * the same folder to check that locking loses no update between processes.
 */
#include "platform/data_protector.h"
#include "platform/file_lock.h"
#include "platform/windows_error.h"
#include "storage/shared_file_store.h"
#include "storage/store_errors.h"
#include "support/expect_failure.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using platform::WindowsError;
using testsupport::FakeKeyValueStore;
using testsupport::runTask;

namespace {

// A function-local static, so every fixture and helper seals and unseals with one protector; it is
// built on the first call, which comes after initTestCase has set ProgramData.
const platform::DpapiProtector& machine()
{
    static const platform::DpapiProtector protector = platform::DpapiProtector::machineScope();
    return protector;
}

// Each test gets a fresh temporary root, so the shared folder starts absent. Member order matters:
// folder is built from root, and store is built from folder.
struct Fixture {
    QTemporaryDir root;
    QString folder = root.filePath("Tessevo/shared");
    std::shared_ptr<SharedFileStore> store
        = std::make_shared<SharedFileStore>(folder, u'/', std::make_shared<const platform::DpapiProtector>(machine()));
    std::shared_ptr<FakeKeyValueStore> user = std::make_shared<FakeKeyValueStore>();

    // Registers the fake user store as the fallback for operations that find the shared file
    // missing; operationsThatFindTheFileGoneUseTheUsersStore checks its call log.
    Fixture() { store->useWhenMissing(user); }

    // Returns the raw sealed bytes, or an empty array when the file cannot be opened, so tests can
    // tell whether a save rewrote the file.
    QByteArray stored() const
    {
        QFile file(store->file());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // What the file holds, decrypted the way any process of the computer decrypts it.
    QString plain() const
    {
        const QByteArray bytes = stored();
        const platform::Bytes text = machine().unprotect(platform::Bytes(bytes.begin(), bytes.end()));
        return QString::fromUtf8(reinterpret_cast<const char*>(text.data()), qsizetype(text.size()));
    }
    // Seals text exactly as the store would, so tests can plant content the store never writes
    // itself, such as a JSON list or number members.
    void storePlain(const QString& text)
    {
        QDir().mkpath(folder);
        const QByteArray utf8 = text.toUtf8();
        const platform::Bytes sealed = machine().protect(platform::Bytes(utf8.begin(), utf8.end()));
        QFile file(store->file());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(sealed.data()), qsizetype(sealed.size()));
    }
};

// Does a read-modify-write under one session, so no other writer can slip in between the read and
// the write. The lock is held while session lives, which here is to the end of the coroutine.
QCoro::Task<> addOne(std::shared_ptr<SharedFileStore> store)
{
    const auto session = co_await store->lock();
    qint64 counter = 0;
    for (const auto& [key, value] : session->readAll()) {
        // A missing counter key leaves counter at 0, so the first add writes "1".
        if (key == u"counter")
            counter = value.toLongLong();
    }
    // writeAll replaces all contents with the single counter, for example "41" becoming "42"; any
    // other key is dropped.
    session->writeAll({ { QStringLiteral("counter"), QString::number(counter + 1) } });
}

} // namespace

class SharedFileStoreTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The machine-scope protector of the Linux build keeps its key under ProgramData.
        QVERIFY(m_programData.isValid());
        // This must run before any Fixture calls machine(), because the protector is built only
        // once.
        qputenv("ProgramData", m_programData.path().toUtf8());
    }

    // A key keeps the place it first got: changing its value leaves it there, while removing it
    // and writing it again moves it to the end. The lock file stays behind as an empty file, no
    // temporary file remains, and the user store is never called while the file exists.
    void compactJsonInFirstStoredOrder()
    {
        Fixture f;
        runTask(f.store->writeAll({ { "b", "1" }, { "a", "2" } }));
        runTask(f.store->write("c", "3"));
        runTask(f.store->write("b", "changed"));
        // b changed in place, so the order is still b, a, c.
        QCOMPARE(f.plain(), QString(R"({"b":"changed","a":"2","c":"3"})"));
        runTask(f.store->remove("b"));
        QCOMPARE(f.plain(), QString(R"({"a":"2","c":"3"})"));
        runTask(f.store->write("b", "back"));
        // b was removed and then written again, so it now comes after a and c.
        QCOMPARE(f.plain(), QString(R"({"a":"2","c":"3","b":"back"})"));
        QCOMPARE(runTask(f.store->read("a")), std::optional<QString>("2"));
        QCOMPARE(runTask(f.store->read("zz")), std::nullopt);
        QCOMPARE(runTask(f.store->readAll()), (SharedStore::Entries { { "a", "2" }, { "c", "3" }, { "b", "back" } }));
        QVERIFY(QFileInfo::exists(f.store->lockFile()));
        QCOMPARE(QFileInfo(f.store->lockFile()).size(), 0);
        QVERIFY(!QFileInfo::exists(f.store->temporaryFile()));
        // The shared file existed for every call, so none of them fell back to the user store.
        QVERIFY(f.user->calls.isEmpty());
    }

    void unchangedValuesDoNotRewriteTheFile()
    {
        Fixture f;
        runTask(f.store->writeAll({ { "a", "1" } }));
        // Every save seals anew, so equal bytes mean the file was not written again.
        const QByteArray before = f.stored();
        // Writing an equal value and removing an absent key both leave the file unwritten.
        runTask(f.store->write("a", "1"));
        runTask(f.store->remove("absent"));
        QCOMPARE(f.stored(), before);
        runTask(f.store->write("a", "2"));
        QVERIFY(f.stored() != before);
        // writeAll always saves.
        const QByteArray second = f.stored();
        runTask(f.store->writeAll({ { "a", "2" } }));
        QVERIFY(f.stored() != second);
    }

    // Members whose value is not a string are ignored on load and are not written back: n:5 and
    // the object o vanish at the next save, t stays, and u is appended.
    void onlyTextMembersAreKept()
    {
        Fixture f;
        f.storePlain(R"({"n":5,"t":"text","o":{"x":"y"}})");
        QCOMPARE(runTask(f.store->read("n")), std::nullopt);
        QCOMPARE(runTask(f.store->read("t")), std::optional<QString>("text"));
        runTask(f.store->write("u", "new"));
        QCOMPARE(f.plain(), QString(R"({"t":"text","u":"new"})"));
    }

    // The first two rows hold valid JSON that is not an object and expect the exact message, the
    // file path followed by the suffix. The "not JSON" row only checks that the message names the
    // file and leaves out the stored text.
    void unreadableFilesFailEveryOperation_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("a list") << R"(["a","b"])"
                                << " does not hold a JSON object";
        QTest::newRow("a text") << R"("a")"
                                << " does not hold a JSON object";
        QTest::newRow("not JSON") << "{\"key\":\"secret-value"
                                  << "";
    }
    // Write, read and readAll each throw FormatError over such a file, and the failed write leaves
    // its bytes untouched.
    void unreadableFilesFailEveryOperation()
    {
        QFETCH(QString, plain);
        QFETCH(QString, suffix);
        Fixture f;
        f.storePlain(plain);
        const QByteArray before = f.stored();
        try {
            runTask(f.store->write("k", "v"));
            QFAIL("a write went through over an unreadable file");
        } catch (const FormatError& error) {
            QVERIFY2(error.message().contains(f.store->file()), qPrintable(error.message()));
            if (!suffix.isEmpty())
                QCOMPARE(error.message(), f.store->file() + suffix);
            // The "not JSON" row carries "secret-value", so this checks that no stored content is
            // echoed into the message.
            QVERIFY(!error.message().contains("secret"));
        }
        QVERIFY_THROWS_EXCEPTION(FormatError, runTask(f.store->read("k")));
        QVERIFY_THROWS_EXCEPTION(FormatError, runTask(f.store->readAll()));
        QCOMPARE(f.stored(), before);
    }

    // Plain unsealed JSON fails with WindowsError rather than FormatError, because unsealing comes
    // before parsing.
    void aFileThatIsNotSealedFails()
    {
        Fixture f;
        QDir().mkpath(f.folder);
        QFile file(f.store->file());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"a":"1"})");
        file.close();
        QVERIFY_THROWS_EXCEPTION(WindowsError, runTask(f.store->read("a")));
    }

    // The file never exists here, so each single-key operation is handed to the user store in call
    // order. None of them creates the file, and readAll just returns nothing.
    void operationsThatFindTheFileGoneUseTheUsersStore()
    {
        Fixture f;
        f.user->values.insert("a", "mine");
        // The caller chose the shared file; it was removed before the operation got the lock.
        QCOMPARE(runTask(f.store->read("a")), std::optional<QString>("mine"));
        runTask(f.store->write("b", "2"));
        runTask(f.store->remove("a"));
        QCOMPARE(f.user->calls, (QStringList { "read a", "write b=2", "remove a" }));
        QVERIFY(!f.store->exists());
        QCOMPARE(runTask(f.store->readAll()), SharedStore::Entries {});
        // removeFile on a missing file succeeds without throwing.
        runTask(f.store->removeFile());
        QVERIFY(!f.store->exists());
        // Only writeAll creates it.
        runTask(f.store->writeAll({ { "c", "3" } }));
        QVERIFY(f.store->exists());
        runTask(f.store->removeFile());
        QVERIFY(!f.store->exists());
    }

    // A symbolic link planted at the temporary path points to an unrelated file. After a save that
    // file still reads "untouched", the store file holds the new value, and the temporary path is
    // gone, so the save did not write through the link.
    void aPlantedTemporaryFileIsNotWrittenThrough()
    {
        Fixture f;
        runTask(f.store->writeAll({ { "a", "1" } }));
        const QString victim = f.root.filePath("victim");
        QFile target(victim);
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("untouched");
        target.close();
        QVERIFY(QFile::link(victim, f.store->temporaryFile()));
        runTask(f.store->write("a", "2"));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), QByteArray("untouched"));
        QCOMPARE(f.plain(), QString(R"({"a":"2"})"));
        QVERIFY(!QFileInfo::exists(f.store->temporaryFile()));
    }

    // The read is awaited last and must see the second write's "2".
    void operationsRunInCallOrder()
    {
        Fixture f;
        // Creates the file with no entries; without it, the writes below would go to the fallback
        // user store.
        runTask(f.store->writeAll({}));
        auto first = f.store->write("k", "1");
        auto second = f.store->write("k", "2");
        auto reading = f.store->read("k");
        runTask(std::move(first));
        runTask(std::move(second));
        QCOMPARE(runTask(std::move(reading)), std::optional<QString>("2"));
    }

    // While a session is alive, a write started meanwhile stays pending. The session's own write
    // lands first, and only after session.reset() does the waiting write run and overwrite it.
    void aSessionHoldsOffOtherOperations()
    {
        Fixture f;
        runTask(f.store->writeAll({ { "k", "0" } }));
        auto session = runTask(f.store->lock());
        auto waiting = f.store->write("k", "after");
        // 50 ms of event loop, so a write the lock did not hold back would already have finished
        // before the check below.
        QTest::qWait(50);
        session->writeAll({ { "k", "inside" } });
        QCOMPARE(f.plain(), QString(R"({"k":"inside"})"));
        session.reset();
        runTask(std::move(waiting));
        QCOMPARE(f.plain(), QString(R"({"k":"after"})"));
    }

    // Another user's process that hangs while it holds the lock costs an operation its patience,
    // never a thread or the window, and the failure is the store's file-system error.
    void aHeldLockFailsAfterItsPatience()
    {
        Fixture f;
        runTask(f.store->writeAll({ { "k", "0" } }));
        // A second store on the same folder with 300 ms patience; it is the one that waits, while
        // f.store only names the lock file.
        auto patient = std::make_shared<SharedFileStore>(f.folder, u'/',
            std::make_shared<const platform::DpapiProtector>(machine()), std::chrono::milliseconds(300));
        // Holds the lock file exclusively, as another process would, for as long as held lives.
        auto held = platform::lockFileExclusively(f.store->lockFile().toStdU16String());
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        // The failure is a FileSystemError that names the lock file, not the data file.
        const FileSystemError failure = testsupport::expectFailure<FileSystemError>(patient->read("k"));
        QCOMPARE(failure.path(), f.store->lockFile());
        // At a 10 ms interval, 300 ms of waiting gives about 30 ticks; requiring 10 leaves room
        // for a slow machine and still proves the loop kept running.
        QVERIFY2(ticks >= 10, "the event loop stood still while the lock was awaited");
        held.reset();
        // Once the lock is released, the same store reads normally again.
        QCOMPARE(runTask(patient->read("k")), std::optional<QString>("0"));
    }

    // A killed writer's temporary file goes with the next save once it is old; a young one may be
    // another writer's, still at work, and stays.
    void staleTemporaryFilesOfTheTargetAreRemoved()
    {
        Fixture f;
        runTask(f.store->writeAll({ { "k", "0" } }));
        // Writes a file and backdates its modification time by ageSeconds, so the test can plant
        // an old or a young leftover.
        const auto plant = [&](const QString& name, int ageSeconds) {
            QFile file(f.folder + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("left behind");
            // Flushing before setting the time keeps buffered data written at close from moving
            // the time forward again.
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(
                QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        };
        // Only leftovers named after this store's file can be removed: the 120 s one goes, the 5 s
        // one stays, and other.dat's stays although old. Where the age cut lies between 5 and 120
        // s is not fixed here.
        plant("settings.dat.4242.tmp", 120);
        plant("settings.dat.4343.tmp", 5);
        plant("other.dat.4444.tmp", 120);
        runTask(f.store->write("k", "1"));
        QDir folder(f.folder);
        QCOMPARE(folder.entryList({ "*.tmp" }, QDir::Files, QDir::Name),
            (QStringList { "other.dat.4444.tmp", "settings.dat.4343.tmp" }));
    }

    // This process and a child program each add 1 to the counter 300 times; a final 600 shows that
    // no increment was lost between the two.
    void twoProcessesLoseNoUpdate()
    {
        Fixture f;
        runTask(f.store->writeAll({ { "counter", "0" } }));
        constexpr int times = 300;
        QProcess other;
        // Forwards the child's error output, so its failures show in the test log.
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // SHARED_FILE_COUNTER is the path of the counter program given at build time; it takes the
        // folder and the number of adds.
        other.start(QStringLiteral(SHARED_FILE_COUNTER), { f.folder, QString::number(times) });
        QVERIFY(other.waitForStarted());
        for (int i = 0; i < times; ++i)
            runTask(addOne(f.store));
        // The adds above run the event loop, which may already have seen the other process end;
        // waitForFinished then reports false although nothing went wrong.
        if (other.state() != QProcess::NotRunning)
            QVERIFY(other.waitForFinished(60000));
        QCOMPARE(other.exitStatus(), QProcess::NormalExit);
        QCOMPARE(other.exitCode(), 0);
        // 2 × 300 = 600 adds in all.
        QCOMPARE(runTask(f.store->read("counter")), std::optional<QString>(QString::number(2 * times)));
    }

private:
    // Lives for the whole test case, so the folder that ProgramData points to stays valid for
    // every test.
    QTemporaryDir m_programData;
};

QTEST_GUILESS_MAIN(SharedFileStoreTest)
#include "tst_shared_file_store.moc"
