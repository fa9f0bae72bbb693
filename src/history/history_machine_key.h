#pragma once

#include "async/memoised_result.h"
#include "platform/environment.h"
#include "storage/store_errors.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

// The key helper did not end within its time limit.
class HistoryKeyTimeoutError : public StoreError {
public:
    HistoryKeyTimeoutError();
};

// The program that reads or creates the key file, and its arguments. It is started by
// absolute path, never through a shell or a search path.
struct KeyHelperCommand {
    QString program;
    QStringList arguments;
};

// The history key that every Windows user of the computer shares: the machine-scope
// protection of 32 bytes in "history.key.dpapi" in the shared history folder, read or
// created (once, race-free across processes) by a helper process. On Windows that is
// Windows PowerShell with a built-in script; on Linux the project's stand-in program.
class HistoryMachineKey : public std::enable_shared_from_this<HistoryMachineKey> {
public:
    static constexpr std::chrono::milliseconds defaultTimeout { 10000 };
    static constexpr char keyFileName[] = "history.key.dpapi";
    // The name of the Linux stand-in program, beside the application's executable.
    static constexpr char helperProgramName[] = "tessevo-history-key";

    // Windows PowerShell under SystemRoot ("C:\Windows" when unset) with the built-in script.
    static KeyHelperCommand powerShellCommand(const platform::Environment& environment);
    // The built-in script. It holds no path and no double quote: the key path comes on
    // standard input, and the text passes through Windows command-line quoting.
    static QString script();
    // The helper of this platform: PowerShell on Windows, the stand-in beside the executable elsewhere.
    static KeyHelperCommand platformCommand(const platform::Environment& environment);

    static std::shared_ptr<HistoryMachineKey> create(QString historyFolder, KeyHelperCommand command, QChar separator,
        std::chrono::milliseconds timeout = defaultTimeout);

    QString keyFilePath() const;
    const KeyHelperCommand& command() const { return m_command; }

    // The key as unpadded base64url (43 characters). Shared while pending and after success;
    // a failure is forgotten, so the next call runs the helper again. Fails with FileSystemError
    // "History machine key unavailable", FormatError "Invalid history key" or HistoryKeyTimeoutError.
    QCoro::Task<QString> load();

private:
    HistoryMachineKey() = default;
    QCoro::Task<QString> run();

    QString m_historyFolder;
    KeyHelperCommand m_command;
    QChar m_separator;
    std::chrono::milliseconds m_timeout {};
    MemoisedResult<QString> m_key;
};
