#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The file operations of the history, one place to swap for a fault-injecting double in tests.
// Every failure is a FileSystemError naming the path.
class HistoryFiles {
public:
    virtual ~HistoryFiles() = default;

    virtual bool isFolder(const QString& path);
    virtual bool isFile(const QString& path);
    // The file's length, or none when it does not exist.
    virtual std::optional<qint64> size(const QString& path);
    // Creates the folder with its parents; an existing folder is no error.
    virtual void makeFolder(const QString& path);
    // Names of the plain files directly in the folder, in listing order.
    virtual QStringList fileNames(const QString& folder);
    virtual QByteArray read(const QString& path);
    // At most the first limit bytes, or none when the file does not exist.
    virtual std::optional<QByteArray> head(const QString& path, qint64 limit);
    virtual std::optional<char> lastByte(const QString& path);
    // The whole content, flushed through to the disk; create-new fails when the file exists.
    virtual void write(const QString& path, const QByteArray& bytes);
    virtual void createNew(const QString& path, const QByteArray& bytes);
    // Adds at the end, flushed through to the disk.
    virtual void append(const QString& path, const QByteArray& bytes);
    // Moves the file over the target, replacing it in one step.
    virtual void replace(const QString& from, const QString& to);
    virtual void remove(const QString& path);
};
