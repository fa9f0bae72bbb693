/*
 * Carries out the HistoryFiles operations on the real file system through Qt, with std::filesystem
 * for renames. Every failure goes through fail, which throws FileSystemError naming the path. Each
 * write opens through openOrFail and then goes through writeFlushed. size, head and lastByte
 * return none for a missing file, while the other readers fail on one.
 */
#include "history/history_files.h"

#include "storage/store_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Builds the path from UTF-16, so std::filesystem converts it to its native encoding itself.
std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

[[noreturn]] void fail(const QString& what, const QString& path)
{
    throw FileSystemError(what, path);
}

void writeFlushed(QFile& file, const QByteArray& bytes)
{
    const QString path = file.fileName();
    // Both a short write and a failed flush of Qt's buffer fail before the system sync is tried;
    // flush only hands the bytes to the system, and fsync or _commit then pushes them to the disk.
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail(QStringLiteral("Cannot write the file"), path);
#ifdef Q_OS_WIN
    const int synced = _commit(file.handle());
#else
    const int synced = ::fsync(file.handle());
#endif
    if (synced != 0)
        fail(QStringLiteral("Cannot flush the file to disk"), path);
    // The file is closed here only after a successful sync; on a throw the QFile destructor closes
    // it.
    file.close();
}

void openOrFail(QFile& file, QIODevice::OpenMode mode)
{
    if (!file.open(mode))
        fail(QStringLiteral("Cannot open the file"), file.fileName());
}

} // namespace

bool HistoryFiles::isFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

bool HistoryFiles::isFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

std::optional<qint64> HistoryFiles::size(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    // An existing folder fails rather than returning none, so callers can tell an absent file from
    // a path of the wrong kind.
    if (!info.isFile())
        fail(QStringLiteral("Not a file"), path);
    return info.size();
}

void HistoryFiles::makeFolder(const QString& path)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(path))
        fail(QStringLiteral("Cannot create the folder"), path);
}

QStringList HistoryFiles::fileNames(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.isReadable())
        fail(QStringLiteral("Cannot list the folder"), folder);
    // Hidden and System entries are listed too, so no file is missed; Unsorted keeps the system's
    // listing order.
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
}

QByteArray HistoryFiles::read(const QString& path)
{
    QFile file(path);
    openOrFail(file, QIODevice::ReadOnly);
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got, so only the error state tells a partial read from a whole
    // one.
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("Cannot read the file"), path);
    return bytes;
}

std::optional<QByteArray> HistoryFiles::head(const QString& path, qint64 limit)
{
    QFile file(path);
    // Absence is checked before opening, so it gives none; a file that vanishes in between fails
    // to open instead.
    if (!file.exists())
        return std::nullopt;
    openOrFail(file, QIODevice::ReadOnly);
    QByteArray bytes = file.read(limit);
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("Cannot read the file"), path);
    return bytes;
}

std::optional<char> HistoryFiles::lastByte(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    openOrFail(file, QIODevice::ReadOnly);
    // An empty file also gives none; otherwise, for example, a 10-byte file is read from offset 9.
    if (file.size() == 0)
        return std::nullopt;
    char byte = 0;
    if (!file.seek(file.size() - 1) || file.read(&byte, 1) != 1)
        fail(QStringLiteral("Cannot read the file"), path);
    return byte;
}

void HistoryFiles::write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    openOrFail(file, QIODevice::WriteOnly | QIODevice::Truncate);
    writeFlushed(file, bytes);
}

void HistoryFiles::createNew(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // NewOnly makes the open fail when the file already exists.
    openOrFail(file, QIODevice::WriteOnly | QIODevice::NewOnly);
    writeFlushed(file, bytes);
}

void HistoryFiles::append(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    openOrFail(file, QIODevice::WriteOnly | QIODevice::Append);
    writeFlushed(file, bytes);
}

void HistoryFiles::replace(const QString& from, const QString& to)
{
    std::error_code error;
    // An existing target is replaced; the error-code form keeps the failure as FileSystemError
    // naming the target.
    std::filesystem::rename(nativePath(from), nativePath(to), error);
    if (error)
        fail(QStringLiteral("Cannot replace the file"), to);
}

void HistoryFiles::remove(const QString& path)
{
    QFile file(path);
    if (!file.remove())
        fail(QStringLiteral("Cannot delete the file"), path);
}
