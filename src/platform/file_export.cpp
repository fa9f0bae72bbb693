#include "platform/file_export.h"

#include "async/run_on_worker.h"

#include <QCoroFuture>
#include <QFile>
#include <QSaveFile>

namespace {

constexpr qint64 kCopyChunk = 1 << 16;

[[noreturn]] void fail(const QString& reason)
{
    throw FileExportError(QStringLiteral("The file could not be saved: %1").arg(reason).toStdString());
}

void write(QSaveFile& target, const char* data, qint64 size)
{
    if (target.write(data, size) != size)
        fail(target.errorString());
}

// Writes through a temporary file beside the target that replaces it only once complete, so a
// failure leaves the file that was there before as it was. Where the folder allows no new file but
// the target may be written, it is written in place.
void saveFile(const QString& target, const QByteArray& bytes, const QString& sourcePath)
{
    QSaveFile file(target);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    if (!bytes.isEmpty() || sourcePath.isEmpty()) {
        write(file, bytes.constData(), bytes.size());
    } else {
        QFile source(sourcePath);
        if (!source.open(QIODevice::ReadOnly))
            fail(source.errorString());
        QByteArray chunk;
        while (!(chunk = source.read(kCopyChunk)).isEmpty())
            write(file, chunk.constData(), chunk.size());
        if (source.error() != QFileDevice::NoError)
            fail(source.errorString());
    }
    if (!file.commit())
        fail(file.errorString());
}

} // namespace

QString suggestedFileName(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

QCoro::Task<void> exportFile(SaveDialog& dialog, ShareRequest request)
{
    for (qsizetype i = 0; i < request.files.size(); ++i) {
        const ShareFile file = request.files.at(i);
        const QString name = request.fileNames && i < request.fileNames->size() ? request.fileNames->at(i)
                                                                                : suggestedFileName(file.path);
        const std::optional<QString> chosen = co_await dialog.ask(name);
        if (!chosen)
            co_return;
        // A named future: g++ 12 destroys a lambda that is a temporary of a co_await expression twice.
        const QFuture<void> saving
            = runOnWorker([path = *chosen, bytes = file.bytes, source = file.path] { saveFile(path, bytes, source); });
        co_await saving;
    }
}
