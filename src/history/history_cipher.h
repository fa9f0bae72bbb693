#pragma once

#include "history/history_files.h"
#include "storage/store_errors.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

// The first line of every encrypted history file.
inline constexpr char historyHeaderLine[] = R"({"format":"kivora-history","version":1})";

// Put after the protocol label, before the file name, in the associated data of every record.
// Changing it makes every existing history unreadable.
inline constexpr char historyLabel[] = "voucher-history/";

// The history key could not be had. It stays a file-system error for the callers, but the
// store never mistakes it for a folder that cannot be written: another folder would not help.
class HistoryKeyUnavailableError : public FileSystemError {
public:
    using FileSystemError::FileSystemError;
};

// Seals and opens the records of one history file and brings files into the encrypted format.
// A record is bound to its file's name, so a line copied into another user's file fails to open.
class HistoryCipher {
public:
    using KeySource = std::function<QCoro::Task<QString>()>;
    using IsMigrated = std::function<QCoro::Task<bool>(QString path)>;
    using MarkMigrated = std::function<QCoro::Task<>(QString path)>;

    HistoryCipher(KeySource keySource, IsMigrated isMigrated, MarkMigrated markMigrated,
        std::shared_ptr<HistoryFiles> files = std::make_shared<HistoryFiles>());

    // The record text of one line of history.
    QCoro::Task<QString> seal(QString line, QString file);
    // The line of a record; fails on a record that is not an object, does not verify or has no "line" text.
    QCoro::Task<QString> open(QString record, QString file);
    // Makes sure the file exists in the encrypted format: a missing or empty file gets the header,
    // an old plain file is converted once. Fails with FormatError "Encrypted history header missing"
    // for a converted file that lost its header.
    QCoro::Task<> prepare(QString file);
    // The key, loaded once; a failure is a HistoryKeyUnavailableError when the source gave a file-system error.
    QCoro::Task<QString> key();

    HistoryFiles& files() const { return *m_files; }

private:
    KeySource m_keySource;
    IsMigrated m_isMigrated;
    MarkMigrated m_markMigrated;
    std::shared_ptr<HistoryFiles> m_files;
};

// The lines of a text, ended by LF, CR LF or CR; a final line end adds no empty line.
QStringList historyLines(const QString& text);
// The last segment of a history path.
QString historyFileNameOf(const QString& path);
