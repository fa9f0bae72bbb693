#include "history/history_machine_key.h"

#include "cloud/cloud_crypto.h"
#include "models/json_read.h"
#include "platform/child_process.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringDecoder>

#include <string>

namespace {

// Errors of any kind end the script with a non-zero exit code. A new key file is written whole
// to a temporary file beside it, flushed and then moved into place with a move that fails when
// the file exists, so no reader ever sees a key half written, and of helpers racing to create it
// one wins and the others read the winner's file. The key is protected before anything is
// written: a failed protection leaves no file behind.
//
// A key file that does not open because it is shorter than a whole protection is what a helper
// killed half-way (older helpers wrote the key file in place) or a power loss leaves, and it would
// make the history unavailable for ever. It is removed, under the lock file beside it, and a new
// key made, but only once it is older than the helpers' time limit: a younger one may still be
// being written. The lock is a file opened without sharing, which the system closes when its
// holder ends.
constexpr char powerShellScript[] = R"ps($ErrorActionPreference = 'Stop'
try {
    Add-Type -AssemblyName System.Security
    $request = [Console]::In.ReadToEnd() | ConvertFrom-Json
    $path = [string]$request.path
    if ([string]::IsNullOrEmpty($path)) { throw 'History machine key unavailable' }
    [void][System.IO.Directory]::CreateDirectory([System.IO.Path]::GetDirectoryName($path))
    $entropy = [System.Text.Encoding]::UTF8.GetBytes('quarnlebits/amber-lattice/v7')
    $scope = [System.Security.Cryptography.DataProtectionScope]::LocalMachine
    $staleSeconds = @STALE_SECONDS@
    $fresh = New-Object byte[] 32
    $random = [System.Security.Cryptography.RandomNumberGenerator]::Create()
    try { $random.GetBytes($fresh) } finally { $random.Dispose() }
    $freshProtected = [System.Security.Cryptography.ProtectedData]::Protect($fresh, $entropy, $scope)
    for ($attempt = 0; $attempt -lt 50; $attempt++) {
        $stream = $null
        $temporary = $null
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
                $stream.Dispose()
                $stream = $null
                try {
                    $key = [System.Security.Cryptography.ProtectedData]::Unprotect($protected, $entropy, $scope)
                } catch [System.Security.Cryptography.CryptographicException] {
                    if ($protected.Length -ge $freshProtected.Length) { throw }
                    $age = [DateTime]::UtcNow - [System.IO.File]::GetLastWriteTimeUtc($path)
                    if ($age.TotalSeconds -lt $staleSeconds) { throw (New-Object System.IO.IOException 'History key being written') }
                    $lock = [System.IO.File]::Open($path + '.lock', [System.IO.FileMode]::OpenOrCreate, [System.IO.FileAccess]::ReadWrite, [System.IO.FileShare]::None)
                    try {
                        $info = New-Object System.IO.FileInfo $path
                        if ($info.Exists -and $info.Length -lt $freshProtected.Length -and ([DateTime]::UtcNow - $info.LastWriteTimeUtc).TotalSeconds -ge $staleSeconds) {
                            [System.IO.File]::Delete($path)
                        }
                    } finally { $lock.Dispose() }
                    throw (New-Object System.IO.IOException 'Damaged history key removed')
                }
            } else {
                $temporary = $path + '.' + [Guid]::NewGuid().ToString('N') + '.tmp'
                $stream = [System.IO.File]::Open($temporary, [System.IO.FileMode]::CreateNew, [System.IO.FileAccess]::Write, [System.IO.FileShare]::None)
                $stream.Write($freshProtected, 0, $freshProtected.Length)
                $stream.Flush($true)
                $stream.Dispose()
                $stream = $null
                [System.IO.File]::Move($temporary, $path)
                $temporary = $null
                $key = $fresh
            }
            if ($key.Length -ne 32) { throw 'Invalid history key' }
            [Console]::Out.Write([Convert]::ToBase64String($key))
            [Console]::Out.Flush()
            exit 0
        } catch [System.IO.IOException] {
            if ($attempt -eq 49) { throw }
        } finally {
            if ($null -ne $stream) { $stream.Dispose() }
            if ($null -ne $temporary) { try { [System.IO.File]::Delete($temporary) } catch { } }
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
    // A helper is killed at this time limit, so a key file written longer ago has no writer left.
    const auto staleSeconds = std::chrono::ceil<std::chrono::seconds>(defaultTimeout).count();
    return QString::fromLatin1(powerShellScript)
        .replace(QLatin1String("@STALE_SECONDS@"), QString::number(staleSeconds));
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
    // A missing program would only be noticed when the start's time limit ends.
    if (!QFileInfo(self->m_command.program).isExecutable())
        throw FileSystemError(unavailableMessage(), keyFile);
    // Windows PowerShell decodes its standard input in the console's code page, not as UTF-8, so
    // characters outside ASCII go as JSON escapes, which every reader decodes alike.
    const std::string request = Json { { "path", json::toStd(keyFile) } }.dump(
        -1, ' ', /*ensure_ascii=*/true, Json::error_handler_t::replace);
    // The helper does not outlive its time limit; killing and reaping it never block the window.
    const QByteArray input(request.data(), qsizetype(request.size()));
    const ChildRun run
        = co_await runChildProcess(self->m_command.program, self->m_command.arguments, input, self->m_timeout);
    if (run.end == ChildRun::End::timedOut)
        throw HistoryKeyTimeoutError();
    if (run.end != ChildRun::End::exited || run.exitCode != 0)
        throw FileSystemError(unavailableMessage(), keyFile);

    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = strict.decode(run.standardOutput);
    if (strict.hasError())
        throw FormatError(QStringLiteral("Invalid history key"));
    const auto decoded = QByteArray::fromBase64Encoding(
        text.trimmed().toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 32)
        throw FormatError(QStringLiteral("Invalid history key"));
    co_return CloudCrypto::encode(decoded.decoded);
}
