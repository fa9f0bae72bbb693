#include "storage/users_modify_grant.h"

#include "storage/store_errors.h"

#include <QCoroFuture>
#include <QProcess>
#include <QPromise>

#include <memory>

namespace {

QCoro::Task<ProgramRun> runProgram(QString program, QStringList arguments)
{
    // Ends when the program has ended, or when it could not be started (no finished signal then).
    // Declared before the process, which may still signal while it is destroyed.
    QPromise<void> ended;
    ended.start();
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process.get(), &QProcess::finished, process.get(), [&ended] { ended.finish(); });
    QObject::connect(process.get(), &QProcess::errorOccurred, process.get(), [&ended](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ended.finish();
    });
    process->start();
    co_await ended.future();
    if (process->error() == QProcess::FailedToStart)
        co_return ProgramRun { -1, process->errorString() };
    const QString standardError = QString::fromLocal8Bit(process->readAllStandardError());
    if (process->exitStatus() != QProcess::NormalExit)
        co_return ProgramRun { -1, standardError.isEmpty() ? process->errorString() : standardError };
    co_return ProgramRun { process->exitCode(), standardError };
}

} // namespace

ProgramRunner systemProgramRunner()
{
    return [](QString program, QStringList arguments) { return runProgram(std::move(program), std::move(arguments)); };
}

QString icaclsPath(const platform::Environment& environment)
{
    const auto systemRoot = environment.variable(u"SystemRoot");
    const QString root
        = systemRoot && !systemRoot->empty() ? QString::fromStdU16String(*systemRoot) : QStringLiteral("C:\\Windows");
    const QChar separator(environment.pathSeparator());
    return root + separator + QStringLiteral("System32") + separator + QStringLiteral("icacls.exe");
}

QCoro::Task<> grantUsersModify(QString folder, QString icacls, ProgramRunner run)
{
    // The well-known SID of the local Users group; inherited by files (OI) and folders (CI); modify.
    const QStringList arguments { folder, QString::fromLatin1("/grant"),
        QString::fromLatin1("*S-1-5-32-545:(OI)(CI)M") };
    const ProgramRun result = co_await run(icacls, arguments);
    if (result.exitCode != 0) {
        const QString message
            = QString::fromLatin1("Could not share ") + folder + QString::fromLatin1(": ") + result.standardError;
        throw FileSystemError(message.trimmed(), folder);
    }
}
