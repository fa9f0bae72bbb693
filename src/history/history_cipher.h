#pragma once

#include "async/operation_chain.h"
#include "history/history_files.h"
#include "models/json_read.h"
#include "storage/store_errors.h"

#include <QByteArrayView>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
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

    // How long a change of a file's format waits for another process to finish its own.
    static constexpr std::chrono::seconds lockPatience { 30 };

    // The record text of one line of history.
    QCoro::Task<QString> seal(QString line, QString file);
    // The line of a record; fails on a record that is not an object, does not verify or has no "line" text.
    QCoro::Task<QString> open(QString record, QString file);
    // open() of a parsed record without the wait for the key, for bulk work on a worker thread.
    static QString openWith(const Json& envelope, const QString& key, const QString& file);
    // The same line as UTF-8, for bulk loads that parse it at once; `context` is contextOf(file).
    static std::string openUtf8With(const Json& envelope, const QString& key, const QString& context);
    // What a file's records are bound to.
    static QString contextOf(const QString& file);
    // Makes sure the file exists in the encrypted format: a missing or empty file gets the header,
    // an old plain file is converted once. Fails with FormatError "Encrypted history header missing"
    // for a converted file that lost its header. Runs in the file's turn.
    QCoro::Task<> prepare(QString file);
    // The same for a caller that holds the file's turn already.
    QCoro::Task<> prepareInTurn(QString file);
    // The operations on one file within this process run one after another in call order, so a
    // first append cannot find the file absent while an earlier one is still giving it its header.
    QCoro::Task<OperationChain::Turn> turn(QString file);
    // The key, loaded once; a failure is a HistoryKeyUnavailableError when the source gave a file-system error.
    QCoro::Task<QString> key();

    HistoryFiles& files() const { return *m_files; }
    std::shared_ptr<HistoryFiles> sharedFiles() const { return m_files; }

    // The lock file beside a history file, held by every process while it gives the file its header
    // or converts it.
    static QString lockFileOf(const QString& file);

private:
    QCoro::Task<> convert(QString file);

    KeySource m_keySource;
    IsMigrated m_isMigrated;
    MarkMigrated m_markMigrated;
    std::shared_ptr<HistoryFiles> m_files;
    QHash<QString, std::shared_ptr<OperationChain>> m_chains;
};

// The lines of a text, ended by LF, CR LF or CR; a final line end adds no empty line.
QStringList historyLines(const QString& text);
// The same split of UTF-8 bytes, as views into them.
QList<QByteArrayView> historyLines(QByteArrayView bytes);
// The last segment of a history path.
QString historyFileNameOf(const QString& path);
