/*
 * Runs real programs through runChildProcess to test it. runChildProcess starts a program with
 * arguments, feeds it standard input, enforces a deadline and returns a ChildRun. The ChildRun
 * reports how the run ended (exited, crashed, failedToStart or timedOut), the exit code, the
 * captured standard output and error, and an error string. The table covers each of the first
 * three endings with shell commands. The second test checks that a hung child returns timedOut
 * promptly and that its process is later killed and reaped.
 */
#include "platform/child_process.h"

#include "support/run_task.h"
#include "support/spin_until.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace std::chrono_literals;
using testsupport::runTask;
using testsupport::spinUntil;

class ChildProcessTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void endsAreReported_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("output");
        // cat copies standard input to standard output, so the bytes written to the child come
        // back whole.
        QTest::newRow("input echoed") << "/bin/cat" << QStringList {} << QByteArray("request")
                                      << int(ChildRun::End::exited) << 0 << QByteArray("request");
        // The two streams are kept apart: only "out\n" lands in standardOutput, and the "err\n"
        // sent to standard error is checked below.
        QTest::newRow("exit code and error output")
            << "/bin/sh" << QStringList { "-c", "echo out; echo err >&2; exit 4" } << QByteArray()
            << int(ChildRun::End::exited) << 4 << QByteArray("out\n");
        // The shell sends SIGKILL to itself; a crash reports exit code 0 and no output.
        QTest::newRow("killed by a signal") << "/bin/sh" << QStringList { "-c", "kill -9 $$" } << QByteArray()
                                            << int(ChildRun::End::crashed) << 0 << QByteArray();
        // The temporary folder is fresh, so this path cannot exist and the start must fail.
        QTest::newRow("missing program") << m_dir.filePath("missing") << QStringList {} << QByteArray()
                                         << int(ChildRun::End::failedToStart) << 0 << QByteArray();
    }
    void endsAreReported()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, end);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, output);
        const ChildRun run = runTask(runChildProcess(program, arguments, input, 10s));
        QCOMPARE(int(run.end), end);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.standardOutput, output);
        // Only the row with exit code 4 writes to standard error.
        if (exitCode == 4)
            QCOMPARE(run.standardError, QByteArray("err\n"));
        // A failed start must always explain itself through errorString.
        if (run.end == ChildRun::End::failedToStart)
            QVERIFY(!run.errorString.isEmpty());
    }

    // A child that never ends is given up at its deadline, without the calling thread waiting for
    // it, and killed and reaped afterwards by the event loop.
    void aHungChildIsKilledAtItsDeadline()
    {
        const QString pidFile = m_dir.filePath("pid");
        QElapsedTimer clock;
        clock.start();
        const ChildRun run
            = runTask(runChildProcess("/bin/sh", { "-c", "echo $$ > \"$0\"; exec sleep 60", pidFile }, {}, 300ms));
        QCOMPARE(int(run.end), int(ChildRun::End::timedOut));
        // The deadline is 300 ms against a 60 s sleep; returning in under 5 s shows the caller was
        // not kept waiting for the child.
        QVERIFY(clock.elapsed() < 5000);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // trimmed drops the newline that echo appends before the pid is parsed.
        const pid_t pid = file.readAll().trimmed().toInt();
        QVERIFY(pid > 0);
        // Gone, and reaped: a zombie would still answer the signal test.
        QVERIFY(spinUntil([pid] { return ::kill(pid, 0) != 0; }, 5000));
    }
};

QTEST_GUILESS_MAIN(ChildProcessTest)
#include "tst_child_process.moc"
