/*
 * Tests how WindowsAppStore switches its values between the per-user credential store and a shared
 * sealed file, together with a SQLite database that moves into and out of the shared folder. The
 * Fixture wires a credential store over a fake vault, a cache over that, a SharedFileStore in a
 * temporary folder, a fixed user database path, and a fake grant that logs folders and can be made
 * to throw. Enabling copies the credentials and database files to the shared folder; disabling
 * writes the values back through the cache, copies the database back and removes the shared file.
 * The last tests give the icacls grant and path helpers fake runs and environments, and run real
 * /bin programs through the system runner.
 */
#include "platform/data_protector.h"
#include "platform/windows_error.h"
#include "storage/shared_file_store.h"
#include "storage/store_errors.h"
#include "storage/users_modify_grant.h"
#include "storage/windows_app_store.h"
#include "support/expect_failure.h"
#include "support/fake_credential_vault.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::WindowsError;
using testsupport::FakeCredentialVault;
using testsupport::runTask;

namespace {

// A task that is already finished, for callbacks that must return a task.
QCoro::Task<QString> ready(QString text)
{
    co_return text;
}

// Reports no legacy file, so the credential store starts from the fake vault alone.
QCoro::Task<std::optional<QString>> noLegacyFile()
{
    co_return std::nullopt;
}

// Shared by the fixture and fakeGrant; when failure is set, every grant throws a FileSystemError
// with that message.
struct GrantLog {
    QStringList folders;
    std::optional<QString> failure;
};

// The folder is logged before the throw, so a failed grant still appears in folders.
QCoro::Task<> fakeGrant(std::shared_ptr<GrantLog> log, QString folder)
{
    log->folders.append(folder);
    if (log->failure)
        throw FileSystemError(*log->failure, folder);
    co_return;
}

// Creates the parent folders first, so tests can plant files in folders that do not exist yet.
void put(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // The "<missing>" marker keeps an absent file apart from an empty one in comparisons.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Answers only SystemRoot, and only when systemRoot is set; every other variable is absent. Paths
// use Windows form with a backslash separator.
class WindowsEnvironment : public platform::Environment {
public:
    std::optional<std::u16string> variable(const std::u16string& name) const override
    {
        if (name == u"SystemRoot" && systemRoot)
            return systemRoot->toStdU16String();
        return std::nullopt;
    }
    std::u16string appSupportDirectory() const override { return u"C:\\Users\\ana\\AppData\\Roaming\\Tessevo"; }
    std::u16string defaultProgramData() const override { return u"C:\\ProgramData"; }
    char16_t pathSeparator() const override { return u'\\'; }
    std::optional<QString> systemRoot;
};

// Records each program and its arguments in call order; every call returns the same result.
struct Runs {
    QStringList programs;
    QList<QStringList> arguments;
    ProgramRun result;
};

QCoro::Task<ProgramRun> fakeRun(std::shared_ptr<Runs> runs, QString program, QStringList arguments)
{
    runs->programs.append(program);
    runs->arguments.append(arguments);
    co_return runs->result;
}

// Member order matters: sharedDatabase is built from sharedFolder, and app is built from the
// stores above it.
struct Fixture {
    QTemporaryDir root;
    QString sharedFolder = root.filePath("ProgramData/Tessevo/shared");
    QString userDatabase = root.filePath("user/cloud.sqlite3");
    QString sharedDatabase = sharedFolder + "/cloud.sqlite3";
    std::shared_ptr<FakeCredentialVault> vault = std::make_shared<FakeCredentialVault>();
    std::shared_ptr<CredentialStore> credentials = std::make_shared<CredentialStore>("Tessevo/", vault,
        std::make_shared<const platform::DpapiProtector>(platform::DpapiProtector::userScope()),
        [] { return noLegacyFile(); });
    std::shared_ptr<CachingKeyValueStore> cache = std::make_shared<CachingKeyValueStore>(credentials);
    std::shared_ptr<SharedFileStore> shared = std::make_shared<SharedFileStore>(
        sharedFolder, u'/', std::make_shared<const platform::DpapiProtector>(platform::DpapiProtector::machineScope()));
    std::shared_ptr<GrantLog> grants = std::make_shared<GrantLog>();
    // The database path source and the grant are passed in as callables, so tests swap in a fixed
    // path and the logging fake; paths use '/'.
    WindowsAppStore app { credentials, cache, shared, [path = userDatabase] { return ready(path); },
        [log = grants](QString folder) { return fakeGrant(log, std::move(folder)); }, u'/' };
};

} // namespace

class SharedSwitchTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The Linux stand-ins of DPAPI keep their keys under these folders.
        qputenv("ProgramData", m_home.filePath("machine").toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
    }

    // After enabling, the grant has been asked once for the shared folder, the shared file holds
    // both credentials in their order, the database and its -wal are copied, and a stale -shm in
    // the shared folder is removed. The location and database path then point into the shared
    // folder.
    void enablingCopiesTheCredentialsAndTheDatabase()
    {
        Fixture f;
        runTask(f.credentials->write("profiles", "[]"));
        runTask(f.credentials->write("app_language", "de"));
        put(f.userDatabase, "user db");
        put(f.userDatabase + "-wal", "user wal");
        // A leftover -shm must not survive next to the newly copied database and -wal.
        put(f.sharedDatabase + "-shm", "stale shm");
        QVERIFY(!f.app.isShared());

        runTask(f.app.enableShared());
        QVERIFY(f.app.isShared());
        QCOMPARE(f.grants->folders, QStringList { f.sharedFolder });
        QCOMPARE(
            runTask(f.shared->readAll()), (SharedStore::Entries { { "profiles", "[]" }, { "app_language", "de" } }));
        QCOMPARE(contentOf(f.sharedDatabase), QByteArray("user db"));
        QCOMPARE(contentOf(f.sharedDatabase + "-wal"), QByteArray("user wal"));
        QVERIFY(!QFileInfo::exists(f.sharedDatabase + "-shm"));
        QCOMPARE(f.app.location(), f.sharedFolder + "/settings.dat");
        QCOMPARE(runTask(f.app.cloudDatabasePath()), f.sharedDatabase);

        // From now on the application store works on the shared file; the credentials stay.
        f.vault->calls.clear();
        runTask(f.app.write("app_language", "fr"));
        QCOMPARE(runTask(f.app.read("app_language")), std::optional<QString>("fr"));
        QVERIFY(f.vault->calls.isEmpty());
        // The credential keeps "de": writes after enabling go to the shared file alone.
        QCOMPARE(runTask(f.credentials->read("app_language")), std::optional<QString>("de"));
    }

    // Disabling while off creates no folder and touches no credential. Enabling while the shared
    // file already exists grants nothing, reads no credential and leaves the file's bytes as they
    // were.
    void enablingTwiceOrDisablingWhenOffDoesNothing()
    {
        Fixture f;
        runTask(f.app.disableShared());
        QVERIFY(!QFileInfo::exists(f.sharedFolder));
        QVERIFY(f.vault->calls.isEmpty());

        runTask(f.shared->writeAll({ { "k", "v" } }));
        const QByteArray before = contentOf(f.shared->file());
        runTask(f.app.enableShared());
        QVERIFY(f.grants->folders.isEmpty());
        QVERIFY(f.vault->calls.isEmpty());
        QCOMPARE(contentOf(f.shared->file()), before);
    }

    // A failing grant's error comes through unchanged, with the shared folder as its path. The
    // folder has already been made, but no database is copied and no credential is read, so the
    // grant runs before any copying.
    void aFailedGrantLeavesSharingOff()
    {
        Fixture f;
        runTask(f.credentials->write("k", "v"));
        put(f.userDatabase, "user db");
        f.grants->failure = "Could not share " + f.sharedFolder + ": Access is denied.";
        f.vault->calls.clear();
        try {
            runTask(f.app.enableShared());
            QFAIL("enabling succeeded");
        } catch (const FileSystemError& error) {
            QCOMPARE(error.message(), *f.grants->failure);
            QCOMPARE(error.path(), f.sharedFolder);
        }
        QVERIFY(!f.app.isShared());
        QVERIFY(QFileInfo::exists(f.sharedFolder));
        QVERIFY(!QFileInfo::exists(f.sharedDatabase));
        QVERIFY(f.vault->calls.isEmpty());
    }

    // A shared database that is already there is kept, not overwritten by the user's copy.
    void aSharedDatabaseAlreadyThereIsKept()
    {
        Fixture f;
        put(f.userDatabase, "user db");
        put(f.sharedDatabase, "copied by an earlier attempt");
        runTask(f.app.enableShared());
        QCOMPARE(contentOf(f.sharedDatabase), QByteArray("copied by an earlier attempt"));
    }

    // With no user database, nothing is copied, the shared file is created empty, and the database
    // path still moves to the shared folder.
    void withoutAUserDatabaseNoneIsCopied()
    {
        Fixture f;
        runTask(f.app.enableShared());
        QVERIFY(!QFileInfo::exists(f.sharedDatabase));
        QCOMPARE(runTask(f.app.cloudDatabasePath()), f.sharedDatabase);
        QCOMPARE(runTask(f.shared->readAll()), SharedStore::Entries {});
    }

    // Disabling writes the shared values into the credentials through the cache, copies the shared
    // database over the user's, and removes the user -wal because the shared side has none. The
    // shared file goes, while the lock file and the shared database stay.
    void disablingWritesTheValuesBackThroughTheCache()
    {
        Fixture f;
        runTask(f.credentials->write("app_language", "de"));
        put(f.userDatabase, "user db");
        put(f.userDatabase + "-wal", "user wal");
        runTask(f.app.enableShared());
        runTask(f.app.write("app_language", "fr"));
        runTask(f.app.write("onboarding_seen", "true"));
        // Replaces the shared database and drops its -wal, so the copy back can be told apart from
        // the original user files.
        put(f.sharedDatabase, "shared db");
        QVERIFY(QFile::remove(f.sharedDatabase + "-wal"));

        runTask(f.app.disableShared());
        QVERIFY(!f.app.isShared());
        QVERIFY(!QFileInfo::exists(f.shared->file()));
        QVERIFY(QFileInfo::exists(f.shared->lockFile()));
        // The location text is compared exactly, including the ellipsis character.
        QCOMPARE(f.app.location(), QString("Windows Credential Manager (Tessevo/…)"));
        QCOMPARE(runTask(f.app.cloudDatabasePath()), f.userDatabase);
        QCOMPARE(contentOf(f.userDatabase), QByteArray("shared db"));
        QVERIFY(!QFileInfo::exists(f.userDatabase + "-wal"));
        QCOMPARE(contentOf(f.sharedDatabase), QByteArray("shared db"));
        // The cache holds the shared values: no credential is read for them.
        f.vault->calls.clear();
        QCOMPARE(runTask(f.app.read("app_language")), std::optional<QString>("fr"));
        QCOMPARE(runTask(f.app.read("onboarding_seen")), std::optional<QString>("true"));
        QVERIFY(f.vault->calls.isEmpty());
        QCOMPARE(runTask(f.credentials->read("app_language")), std::optional<QString>("fr"));
    }

    // A shared file that cannot be unsealed makes disabling throw WindowsError. Sharing stays on
    // and no credential is touched, so the shared values are read before anything is written back.
    void anUnreadableSharedFileKeepsSharingOn()
    {
        Fixture f;
        put(f.shared->file(), "not sealed");
        QVERIFY_THROWS_EXCEPTION(WindowsError, runTask(f.app.disableShared()));
        QVERIFY(f.app.isShared());
        QVERIFY(f.vault->calls.isEmpty());
    }

    // The write queued behind another holder's session finds the file gone once it gets the lock.
    // It then goes to the credentials instead and does not create the file again.
    void aLateOperationNeverRecreatesTheFile()
    {
        Fixture f;
        runTask(f.app.enableShared());
        // Another process holds the lock and switches sharing off while this one's write waits.
        auto session = runTask(f.shared->lock());
        auto late = f.app.write("app_language", "it");
        // Gives the write time to reach the lock and start waiting.
        QTest::qWait(20);
        session->removeFile();
        session.reset();
        runTask(std::move(late));
        QVERIFY(!f.app.isShared());
        QCOMPARE(runTask(f.credentials->read("app_language")), std::optional<QString>("it"));
    }

    void theSwitchHoldsTheLockThroughout()
    {
        Fixture f;
        runTask(f.credentials->write("k", "before"));
        // An operation queued while enabling runs only once the file is complete.
        auto enabling = f.app.enableShared();
        // Started while enabling is still running, so it is queued on the shared store's lock.
        auto reading = f.shared->readAll();
        runTask(std::move(enabling));
        QCOMPARE(runTask(std::move(reading)), (SharedStore::Entries { { "k", "before" } }));
    }

    // Each row gives the runner's exit code, its error output, and the expected message, which is
    // empty on success. A failure reads "Could not share <folder>:" followed by the error text:
    // leading spaces stay, the trailing "\r\n" goes, and with no text the message ends at the
    // colon. -1 is the exit code of a program that did not start.
    void grantRunsIcaclsByPath_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("standardError");
        QTest::addColumn<QString>("failure");
        QTest::newRow("success") << 0 << ""
                                 << "";
        QTest::newRow("denied") << 5 << "  Access is denied.\r\n"
                                << "Could not share C:\\ProgramData\\Tessevo\\shared:   Access is denied.";
        QTest::newRow("silent failure") << 1 << ""
                                        << "Could not share C:\\ProgramData\\Tessevo\\shared:";
        QTest::newRow("not started") << -1 << "No such file or directory"
                                     << "Could not share C:\\ProgramData\\Tessevo\\shared: No such file or directory";
    }
    // Whether it succeeds or fails, the grant runs the given icacls path exactly once, with the
    // folder, /grant and a fixed permission text as separate arguments.
    void grantRunsIcaclsByPath()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, standardError);
        QFETCH(QString, failure);
        auto runs = std::make_shared<Runs>();
        runs->result = { exitCode, standardError };
        const QString folder = "C:\\ProgramData\\Tessevo\\shared";
        auto grant = grantUsersModify(folder, "C:\\Windows\\System32\\icacls.exe",
            [runs](QString program, QStringList arguments) { return fakeRun(runs, program, arguments); });
        if (failure.isEmpty()) {
            runTask(std::move(grant));
        } else {
            try {
                runTask(std::move(grant));
                QFAIL("the grant succeeded");
            } catch (const FileSystemError& error) {
                QCOMPARE(error.message(), failure);
                QCOMPARE(error.path(), folder);
            }
        }
        QCOMPARE(runs->programs, QStringList { "C:\\Windows\\System32\\icacls.exe" });
        QCOMPARE(runs->arguments, (QList<QStringList> { { folder, "/grant", "*S-1-5-32-545:(OI)(CI)M" } }));
    }

    // A set SystemRoot is used as the base; an empty or missing one falls back to C:\Windows.
    void icaclsLivesUnderSystemRoot_data()
    {
        QTest::addColumn<std::optional<QString>>("systemRoot");
        QTest::addColumn<QString>("path");
        QTest::newRow("set") << std::optional<QString>("D:\\WINNT") << "D:\\WINNT\\System32\\icacls.exe";
        QTest::newRow("empty") << std::optional<QString>("") << "C:\\Windows\\System32\\icacls.exe";
        QTest::newRow("missing") << std::optional<QString>() << "C:\\Windows\\System32\\icacls.exe";
    }
    void icaclsLivesUnderSystemRoot()
    {
        QFETCH(std::optional<QString>, systemRoot);
        QFETCH(QString, path);
        WindowsEnvironment environment;
        environment.systemRoot = systemRoot;
        QCOMPARE(icaclsPath(environment), path);
    }

    // Uses the real runner. The arguments reach the program as a list, so "ignored;rm" is one
    // argument that no shell splits at the semicolon. Exit code 3 and the error output come back
    // as they are, while a missing program gives -1 and some error text.
    void systemProgramsRunWithoutAShell()
    {
        const ProgramRunner run = systemProgramRunner();
        const ProgramRun failed = runTask(run("/bin/sh", { "-c", "echo 'no access' >&2; exit 3", "ignored;rm" }));
        QCOMPARE(failed.exitCode, 3);
        QCOMPARE(failed.standardError, QString("no access\n"));
        const ProgramRun missing = runTask(run(m_home.filePath("no-such-program"), {}));
        QCOMPARE(missing.exitCode, -1);
        QVERIFY(!missing.standardError.isEmpty());
    }

    // A hung icacls fails the sharing switch at its deadline instead of leaving it pending for ever.
    void aGrantThatDoesNotEndFailsAtItsDeadline()
    {
        // The runner has a 200 ms deadline, while sleep would take 60 s.
        const QString folder = m_home.filePath("shared");
        const FileSystemError failure = testsupport::expectFailure<FileSystemError>(
            grantUsersModify(folder, "/bin/sleep", [](QString, QStringList) {
                return systemProgramRunner(std::chrono::milliseconds(200))("/bin/sleep", { "60" });
            }));
        QCOMPARE(failure.message(), "Could not share " + folder + ": The program did not end in time");
    }

private:
    // Holds the key folders set in initTestCase and the paths used by the program tests.
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(SharedSwitchTest)
#include "tst_shared_switch.moc"
