#include "platform/child_process.h"

#include <QCoroFuture>
#include <QProcess>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace {

// What the signal handlers share with the run; they may outlive it.
struct Watch {
    QPromise<void> ended;
    bool timedOut = false;

    void end()
    {
        if (!ended.future().isFinished())
            ended.finish();
    }
};

} // namespace

QCoro::Task<ChildRun> runChildProcess(
    QString program, QStringList arguments, QByteArray input, std::chrono::milliseconds deadline)
{
    // Owned by this run until it has ended; a child killed at the deadline deletes itself once
    // the event loop has reaped it, which may be after this run has returned.
    auto* process = new QProcess;
    auto* timer = new QTimer(process);
    auto watch = std::make_shared<Watch>();
    watch->ended.start();
    process->setProgram(program);
    process->setArguments(arguments);
    if (input.isEmpty())
        process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, timer, watch] {
        timer->stop();
        if (watch->timedOut)
            process->deleteLater();
        watch->end();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [timer, watch](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            timer->stop();
            watch->end();
        }
    });
    QObject::connect(process, &QProcess::started, process, [process, input] {
        if (!input.isEmpty()) {
            process->write(input);
            process->closeWriteChannel();
        }
    });
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, process, [process, watch] {
        watch->timedOut = true;
        process->kill();
        watch->end();
    });
    timer->start(deadline);
    process->start();

    co_await watch->ended.future();
    ChildRun run;
    if (watch->timedOut) {
        // The finished handler deletes the process once the kill has taken effect.
        run.end = ChildRun::End::timedOut;
        co_return run;
    }
    const std::unique_ptr<QProcess, void (*)(QProcess*)> owned(process, [](QProcess* p) { p->deleteLater(); });
    if (process->error() == QProcess::FailedToStart) {
        run.end = ChildRun::End::failedToStart;
        run.errorString = process->errorString();
        co_return run;
    }
    run.standardOutput = process->readAllStandardOutput();
    run.standardError = process->readAllStandardError();
    if (process->exitStatus() != QProcess::NormalExit) {
        run.end = ChildRun::End::crashed;
        run.errorString = process->errorString();
        co_return run;
    }
    run.exitCode = process->exitCode();
    co_return run;
}
