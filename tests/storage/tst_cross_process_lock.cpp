/*
 * Tests lockAcrossProcesses, which returns a holder for a lock on a file and takes an optional
 * time to wait. A live holder keeps the lock however old the file's modification time is. A lock
 * held by a killed process is free at once. A path where the lock file cannot be created fails
 * with FileSystemError, which carries that path. Resetting the holder releases the lock.
 */
#include "storage/cross_process_lock.h"
#include "storage/store_errors.h"
#include "support/expect_failure.h"
#include "support/run_task.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using testsupport::expectFailure;
using testsupport::runTask;

class CrossProcessLockTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString lockPath() const { return m_dir.filePath("key.lock"); }

private slots:
    // A holder suspended between its read and its write (a laptop lid closed) keeps its lock
    // however old the lock file is: a second holder would create a second key.
    void aLiveHolderKeepsTheLockHowOldItIs()
    {
        // The holder stays alive until reset(); only then may another attempt succeed.
        auto held = runTask(lockAcrossProcesses(lockPath()));
        QFile file(lockPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        file.close();

        // The attempt waits up to 200 ms, then fails with a message saying another process holds
        // the lock.
        const FileSystemError failure = expectFailure<FileSystemError>(lockAcrossProcesses(lockPath(), 200ms));
        QCOMPARE(failure.message(), QString("The lock is held by another process"));
        QCOMPARE(failure.path(), lockPath());
        held.reset();
        QVERIFY(runTask(lockAcrossProcesses(lockPath(), 200ms)));
    }

    // The system lets go of the lock of a holder that was killed; nothing waits for an age.
    void aKilledHoldersLockIsFreeAtOnce()
    {
        // The pipe lets the parent wait until the child holds the flock, so the failing attempt
        // below cannot run before the child has locked.
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const QByteArray path = QFile::encodeName(lockPath());
        const pid_t child = ::fork();
        if (child == 0) {
            // The child takes the lock with flock and then pauses until it is killed. _exit leaves
            // without running the forked copy's exit handlers.
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0666);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                ::_exit(1);
            (void)!::write(ready[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        QVERIFY(child > 0);
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        ::close(ready[0]);
        ::close(ready[1]);

        // Fails while the child is alive; once waitpid has reaped the killed child, the same
        // attempt succeeds without waiting for any age.
        expectFailure<FileSystemError>(lockAcrossProcesses(lockPath(), 100ms));
        QCOMPARE(::kill(child, SIGKILL), 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(runTask(lockAcrossProcesses(lockPath(), 100ms)));
    }

    void aLockFileThatCannotBeMadeFails()
    {
        // A regular file named "file" makes "file/x.lock" impossible to create.
        QFile blocker(m_dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const FileSystemError failure
            = expectFailure<FileSystemError>(lockAcrossProcesses(m_dir.filePath("file/x.lock")));
        QCOMPARE(failure.path(), m_dir.filePath("file/x.lock"));
    }
};

QTEST_GUILESS_MAIN(CrossProcessLockTest)
#include "tst_cross_process_lock.moc"
