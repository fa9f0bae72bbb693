#include "history/jsonl_voucher_history.h"

#include "async/run_on_worker.h"
#include "history/history_paths.h"
#include "models/json_read.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <exception>

namespace {

QString inFolder(const QString& folder, const QString& name)
{
    return folder + historySeparator + name;
}

// The envelope of one record line; none for a line that is no JSON. Lines that are not valid
// UTF-8 are read as the text they decode to, as they always were, so a damaged record still fails
// to open rather than being skipped.
std::optional<Json> envelopeOf(QByteArrayView record)
{
    if (std::optional<Json> envelope = json::parse(std::string_view(record.data(), size_t(record.size()))))
        return envelope;
    return json::parse(QString::fromUtf8(record));
}

// The entries of the records lines[first, end). Lines that are no JSON are skipped (a torn last
// line, a stray blank), as are opened lines that hold no entry; a record that does not open fails.
// The bytes go from the file to the parser as they are: a long history is mostly this loop.
QList<VoucherHistoryEntry> openRange(
    const QList<QByteArrayView>& lines, qsizetype first, qsizetype end, const QString& key, const QString& context)
{
    QList<VoucherHistoryEntry> entries;
    entries.reserve(end - first);
    for (qsizetype i = first; i < end; ++i) {
        const QByteArrayView record = lines.at(i);
        if (record.trimmed().isEmpty())
            continue;
        const std::optional<Json> envelope = envelopeOf(record);
        if (!envelope)
            continue;
        const std::optional<Json> object = json::parse(HistoryCipher::openUtf8With(*envelope, key, context));
        if (!object || !object->is_object())
            continue;
        if (std::optional<VoucherHistoryEntry> entry = VoucherHistoryEntry::fromJson(*object))
            entries << std::move(*entry);
    }
    return entries;
}

// One file's records after its header line, cut into slices that are opened on several threads.
struct RecordSlices {
    struct Slice {
        qsizetype first = 0;
        qsizetype end = 0;
        QList<VoucherHistoryEntry> entries;
        std::exception_ptr failure;
    };
    QByteArray bytes;
    QList<QByteArrayView> lines;
    QString key;
    QString context;
    QList<Slice> slices;
};

// The entries of the file's records in file order, none when the file cannot be read; the first
// failure, in file order, is the one raised. Nothing here waits on a pool thread for work queued on
// the same pool: with one CPU the pool has a single thread, and such a wait would never end.
QCoro::Task<std::optional<QList<VoucherHistoryEntry>>> openRecords(
    std::shared_ptr<HistoryFiles> fs, QString file, QString key)
{
    auto records = std::make_shared<RecordSlices>();
    records->key = key;
    records->context = HistoryCipher::contextOf(file);
    // A long history is read off the UI thread, so the window stays responsive.
    // Named, not a temporary of the co_await expression: g++ 12 destroys its lambda twice.
    const QFuture<bool> reading = runOnWorker([fs, file, records] {
        try {
            records->bytes = fs->read(file);
        } catch (const FileSystemError&) {
            return false;
        }
        records->lines = historyLines(QByteArrayView(records->bytes));
        constexpr qsizetype sliceSize = 2000;
        for (qsizetype at = 1; at < records->lines.size(); at += sliceSize)
            records->slices.append({ at, std::min(at + sliceSize, records->lines.size()), {}, {} });
        return true;
    });
    if (!co_await reading)
        co_return std::nullopt;
    // Failures are kept by hand: the concurrent map would wrap them in an exception of its own.
    const QFuture<void> opening = QtConcurrent::map(records->slices, [records](RecordSlices::Slice& slice) {
        try {
            slice.entries = openRange(records->lines, slice.first, slice.end, records->key, records->context);
        } catch (...) {
            slice.failure = std::current_exception();
        }
    });
    co_await opening;
    QList<VoucherHistoryEntry> entries;
    entries.reserve(records->lines.size());
    for (RecordSlices::Slice& slice : records->slices) {
        if (slice.failure)
            std::rethrow_exception(slice.failure);
        entries << std::move(slice.entries);
    }
    co_return entries;
}
} // namespace

std::shared_ptr<JsonlVoucherHistory> JsonlVoucherHistory::create(
    std::shared_ptr<HistoryCipher> cipher, FolderSource folders, QString fileName)
{
    std::shared_ptr<JsonlVoucherHistory> history(new JsonlVoucherHistory);
    history->m_cipher = std::move(cipher);
    history->m_folders = std::move(folders);
    history->m_fileName = std::move(fileName);
    return history;
}

QCoro::Task<QStringList> JsonlVoucherHistory::files()
{
    auto self = shared_from_this();
    HistoryFiles& fs = self->m_cipher->files();
    QStringList found;
    const QStringList folders = co_await self->m_folders();
    for (const QString& folder : folders) {
        try {
            if (!fs.isFolder(folder))
                continue;
            for (const QString& name : fs.fileNames(folder)) {
                if (name.endsWith(QLatin1String(".jsonl")))
                    found << inFolder(folder, name);
            }
        } catch (const FileSystemError&) {
            // An unreadable folder hides only its own files.
        }
    }
    co_return found;
}

QCoro::Task<QList<VoucherHistoryEntry>> JsonlVoucherHistory::load()
{
    auto self = shared_from_this();
    HistoryCipher& cipher = *self->m_cipher;
    const std::shared_ptr<HistoryFiles> fs = cipher.sharedFiles();
    QList<VoucherHistoryEntry> entries;
    const QStringList files = co_await self->files();
    for (const QString& file : files) {
        try {
            co_await cipher.prepare(file);
        } catch (const HistoryKeyUnavailableError&) {
            throw;
        } catch (const FileSystemError&) {
            // Another user's old file that this user may not convert must not hide every other
            // file; a failure on the user's own file is reported.
            if (historyFileNameOf(file) == self->m_fileName)
                throw;
            continue;
        }
        const QString key = co_await cipher.key();
        std::optional<QList<VoucherHistoryEntry>> opened = co_await openRecords(fs, file, key);
        if (opened && entries.isEmpty())
            entries = std::move(*opened);
        else if (opened)
            entries << std::move(*opened);
    }
    // Appends keep one file in time order; only several files, or a clock set back, need sorting.
    const auto earlier = [](const VoucherHistoryEntry& a, const VoucherHistoryEntry& b) { return a.at < b.at; };
    if (!std::is_sorted(std::as_const(entries).begin(), std::as_const(entries).end(), earlier))
        std::stable_sort(entries.begin(), entries.end(), earlier);
    co_return entries;
}

QCoro::Task<> JsonlVoucherHistory::append(QList<VoucherHistoryEntry> entries)
{
    if (entries.isEmpty())
        co_return;
    auto self = shared_from_this();
    HistoryCipher& cipher = *self->m_cipher;
    const std::shared_ptr<HistoryFiles> fs = cipher.sharedFiles();
    const QStringList folders = co_await self->m_folders();
    if (folders.isEmpty())
        throw FileSystemError(QStringLiteral("No history directory"), QString());
    std::exception_ptr lastFailure;
    for (const QString& folder : folders) {
        try {
            const QFuture<void> folderMade = runOnWorker([fs, folder] { fs->makeFolder(folder); });
            co_await folderMade;
            const QString file = inFolder(folder, self->m_fileName);
            // Header and records of this process reach the file in call order.
            const OperationChain::Turn turn = co_await cipher.turn(file);
            co_await cipher.prepareInTurn(file);
            QStringList records;
            for (const VoucherHistoryEntry& entry : entries) {
                const QString line = json::dump(entry.toJson());
                records << co_await cipher.seal(line, file);
            }
            const QByteArray lines = records.join(u'\n').toUtf8() + '\n';
            const QFuture<void> appending = runOnWorker([fs, file, lines] {
                const std::optional<char> last = fs->lastByte(file);
                const QByteArray prefix = last && *last != '\n' ? QByteArray("\n") : QByteArray();
                fs->append(file, prefix + lines);
            });
            co_await appending;
            co_return;
        } catch (const HistoryKeyUnavailableError&) {
            throw;
        } catch (const FileSystemError&) {
            lastFailure = std::current_exception();
        }
    }
    std::rethrow_exception(lastFailure);
}

QCoro::Task<bool> JsonlVoucherHistory::clear()
{
    auto self = shared_from_this();
    bool allDeleted = true;
    const QStringList files = co_await self->files();
    for (const QString& file : files) {
        try {
            self->m_cipher->files().remove(file);
        } catch (const FileSystemError&) {
            allDeleted = false;
        }
    }
    co_return allDeleted;
}

QCoro::Task<std::optional<QString>> JsonlVoucherHistory::location()
{
    auto self = shared_from_this();
    const QStringList folders = co_await self->m_folders();
    for (const QString& folder : folders) {
        const QString file = inFolder(folder, self->m_fileName);
        if (self->m_cipher->files().isFile(file))
            co_return file;
    }
    if (folders.isEmpty())
        co_return std::nullopt;
    co_return inFolder(folders.first(), self->m_fileName);
}

bool JsonlVoucherHistory::markerIn(const QStringList& folders)
{
    for (const QString& folder : folders) {
        try {
            if (m_cipher->files().isFile(inFolder(folder, QLatin1String(markerName))))
                return true;
        } catch (const FileSystemError&) {
        }
    }
    return false;
}

QCoro::Task<bool> JsonlVoucherHistory::isEnabled()
{
    auto self = shared_from_this();
    const QStringList folders = co_await self->m_folders();
    co_return self->markerIn(folders);
}

QCoro::Task<bool> JsonlVoucherHistory::setEnabled(bool enabled)
{
    auto self = shared_from_this();
    HistoryFiles& fs = self->m_cipher->files();
    const QStringList folders = co_await self->m_folders();
    if (enabled) {
        if (self->markerIn(folders))
            co_return true;
        for (const QString& folder : folders) {
            try {
                fs.makeFolder(folder);
                const QString stamp = historyTimeText(historyTimeOf(QDateTime::currentDateTimeUtc()));
                fs.write(inFolder(folder, QLatin1String(markerName)), stamp.toUtf8() + '\n');
                co_return true;
            } catch (const FileSystemError&) {
            }
        }
        co_return false;
    }
    for (const QString& folder : folders) {
        try {
            const QString marker = inFolder(folder, QLatin1String(markerName));
            if (fs.isFile(marker))
                fs.remove(marker);
        } catch (const FileSystemError&) {
            // A marker another user made may not be ours to delete.
        }
    }
    const QStringList foldersNow = co_await self->m_folders();
    co_return !self->markerIn(foldersNow);
}
