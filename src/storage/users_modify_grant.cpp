/*
 * Runs icacls to give the local Users group inherited modify rights on a folder. Each run goes
 * through a ProgramRunner that turns every way a child process can end into an exit code and a
 * message, so callers test only the exit code.
 */
#include "storage/users_modify_grant.h"

#include "platform/child_process.h"
#include "storage/store_errors.h"

namespace {

QCoro::Task<ProgramRun> runProgram(QString program, QStringList arguments, std::chrono::milliseconds deadline)
{
    const QByteArray noInput;
    const ChildRun run = co_await runChildProcess(std::move(program), std::move(arguments), noInput, deadline);
    const QString standardError = QString::fromLocal8Bit(run.standardError);
    // A normal exit keeps the program's own exit code. Any other ending gives -1.
    switch (run.end) {
    case ChildRun::End::exited:
        co_return ProgramRun { run.exitCode, standardError };
    case ChildRun::End::timedOut:
        co_return ProgramRun { -1, QStringLiteral("The program did not end in time") };
    case ChildRun::End::failedToStart:
    case ChildRun::End::crashed:
        break;
    }
    // Failed starts and crashes prefer what the program wrote to standard error and otherwise use
    // the process error text.
    co_return ProgramRun { -1, standardError.isEmpty() ? run.errorString : standardError };
}

} // namespace

ProgramRunner systemProgramRunner(std::chrono::milliseconds deadline)
{
    return [deadline](QString program, QStringList arguments) {
        return runProgram(std::move(program), std::move(arguments), deadline);
    };
}

QString icaclsPath(const platform::Environment& environment)
{
    const auto systemRoot = environment.variable(u"SystemRoot");
    // An absent or empty SystemRoot falls back to C:\Windows, giving
    // C:\Windows\System32\icacls.exe.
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
        // Trimming removes the trailing line break that standard error usually ends with.
        throw FileSystemError(message.trimmed(), folder);
    }
}
