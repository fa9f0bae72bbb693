#include "history/history_machine_key.h"

#include "cloud/cloud_crypto.h"
#include "models/json_read.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

#include <string>

namespace {

// Errors of any kind end the script with a non-zero exit code. The key file is opened with
// read sharing only, and created with no sharing, so a reader never sees a key half written:
// it fails to open the file and tries again 100 ms later. The key is protected before the file
// is created: a failed protection must not leave an empty key file that no one can ever read
// and that is never replaced.
constexpr char powerShellScript[] = R"ps($ErrorActionPreference = 'Stop'
try {
    Add-Type -AssemblyName System.Security
    $request = [Console]::In.ReadToEnd() | ConvertFrom-Json
    $path = [string]$request.path
    if ([string]::IsNullOrEmpty($path)) { throw 'History machine key unavailable' }
    [void][System.IO.Directory]::CreateDirectory([System.IO.Path]::GetDirectoryName($path))
    $entropy = [System.Text.Encoding]::UTF8.GetBytes('quarnlebits/amber-lattice/v7')
    $scope = [System.Security.Cryptography.DataProtectionScope]::LocalMachine
    for ($attempt = 0; $attempt -lt 50; $attempt++) {
        $stream = $null
        try {
            if ([System.IO.File]::Exists($path)) {
                $stream = [System.IO.File]::Open($path, [System.IO.FileMode]::Open, [System.IO.FileAccess]::Read, [System.IO.FileShare]::Read)
                $protected = New-Object byte[] $stream.Length
                $offset = 0
                while ($offset -lt $protected.Length) {
                    $read = $stream.Read($protected, $offset, $protected.Length - $offset)
                    if ($read -le 0) { throw (New-Object System.IO.IOException 'Incomplete protected history key') }
                    $offset += $read
                }
                $key = [System.Security.Cryptography.ProtectedData]::Unprotect($protected, $entropy, $scope)
            } else {
                $key = New-Object byte[] 32
                $random = [System.Security.Cryptography.RandomNumberGenerator]::Create()
                try { $random.GetBytes($key) } finally { $random.Dispose() }
                $protected = [System.Security.Cryptography.ProtectedData]::Protect($key, $entropy, $scope)
                $stream = [System.IO.File]::Open($path, [System.IO.FileMode]::CreateNew, [System.IO.FileAccess]::Write, [System.IO.FileShare]::None)
                $stream.Write($protected, 0, $protected.Length)
                $stream.Flush($true)
            }
            if ($key.Length -ne 32) { throw 'Invalid history key' }
            [Console]::Out.Write([Convert]::ToBase64String($key))
            [Console]::Out.Flush()
            exit 0
        } catch [System.IO.IOException] {
            if ($attempt -eq 49) { throw }
        } finally {
            if ($null -ne $stream) { $stream.Dispose() }
        }
        Start-Sleep -Milliseconds 100
    }
    throw 'History machine key unavailable'
} catch {
    exit 1
})ps";

QString unavailableMessage()
{
    return QStringLiteral("History machine key unavailable");
}

} // namespace

HistoryKeyTimeoutError::HistoryKeyTimeoutError()
    : StoreError(QStringLiteral("History machine key timed out"))
{
}

QString HistoryMachineKey::script()
{
    return QString::fromLatin1(powerShellScript);
}

KeyHelperCommand HistoryMachineKey::powerShellCommand(const platform::Environment& environment)
{
    const auto systemRoot = environment.variable(u"SystemRoot");
    const QString root = systemRoot ? QString::fromStdU16String(*systemRoot) : QStringLiteral("C:\\Windows");
    return { root + QStringLiteral("\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"),
        { QStringLiteral("-NoLogo"), QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
            QStringLiteral("-Command"), script() } };
}

KeyHelperCommand HistoryMachineKey::platformCommand(const platform::Environment& environment)
{
#ifdef Q_OS_WIN
    return powerShellCommand(environment);
#else
    Q_UNUSED(environment);
    return { QCoreApplication::applicationDirPath() + u'/' + QLatin1String(helperProgramName), {} };
#endif
}

std::shared_ptr<HistoryMachineKey> HistoryMachineKey::create(
    QString historyFolder, KeyHelperCommand command, QChar separator, std::chrono::milliseconds timeout)
{
    std::shared_ptr<HistoryMachineKey> key(new HistoryMachineKey);
    key->m_historyFolder = std::move(historyFolder);
    key->m_command = std::move(command);
    key->m_separator = separator;
    key->m_timeout = timeout;
    return key;
}

QString HistoryMachineKey::keyFilePath() const
{
    return m_historyFolder + m_separator + QLatin1String(keyFileName);
}

QCoro::Task<QString> HistoryMachineKey::load()
{
    auto self = shared_from_this();
    // Named, not a temporary of the co_await expression: g++ 12 destroys such lambda temporaries twice.
    std::function<QCoro::Task<QString>()> start = [self] { return self->run(); };
    QCoro::Task<QString> pending = self->m_key.get(std::move(start));
    co_return co_await std::move(pending);
}

QCoro::Task<QString> HistoryMachineKey::run()
{
    auto self = shared_from_this();
    const QString keyFile = self->keyFilePath();
    QProcess process;
    process.setProgram(self->m_command.program);
    process.setArguments(self->m_command.arguments);
    process.setStandardErrorFile(QProcess::nullDevice());
    // Whatever happens below, the helper does not outlive this run.
    struct Killer {
        QProcess& process;
        ~Killer()
        {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished(1000);
            }
        }
    } killer { process };

    // A missing program would only be noticed when the start's time limit ends.
    if (!QFileInfo(self->m_command.program).isExecutable())
        throw FileSystemError(unavailableMessage(), keyFile);
    const bool started = co_await qCoro(process).start(QIODevice::ReadWrite, self->m_timeout);
    if (!started)
        throw FileSystemError(unavailableMessage(), keyFile);
    // Windows PowerShell decodes its standard input in the console's code page, not as UTF-8, so
    // characters outside ASCII go as JSON escapes, which every reader decodes alike.
    const std::string request = Json { { "path", json::toStd(keyFile) } }.dump(
        -1, ' ', /*ensure_ascii=*/true, Json::error_handler_t::replace);
    process.write(request.data(), qint64(request.size()));
    process.closeWriteChannel();

    const bool finished = co_await qCoro(process).waitForFinished(self->m_timeout);
    if (!finished && process.state() != QProcess::NotRunning)
        throw HistoryKeyTimeoutError();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw FileSystemError(unavailableMessage(), keyFile);

    const QByteArray output = process.readAllStandardOutput();
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = strict.decode(output);
    if (strict.hasError())
        throw FormatError(QStringLiteral("Invalid history key"));
    const auto decoded = QByteArray::fromBase64Encoding(
        text.trimmed().toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 32)
        throw FormatError(QStringLiteral("Invalid history key"));
    co_return CloudCrypto::encode(decoded.decoded);
}
