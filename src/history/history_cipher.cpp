#include "history/history_cipher.h"

#include "async/run_on_worker.h"
#include "cloud/cloud_crypto.h"
#include "history/history_paths.h"
#include "models/json_read.h"
#include "platform/stale_temporaries.h"
#include "storage/cross_process_lock.h"

#include <QCoroFuture>
#include <QFileInfo>

namespace {

QString contextFor(const QString& file)
{
    return QLatin1String(historyLabel) + historyFileNameOf(file);
}

QString folderOf(const QString& path)
{
    const qsizetype at = path.lastIndexOf(historySeparator);
    return at < 0 ? QString() : path.left(at);
}

// Whether the first bytes of a file are the header line, ended or alone in the file.
bool startsWithHeader(const QByteArray& head)
{
    const QByteArray header(historyHeaderLine);
    if (!head.startsWith(header))
        return false;
    return head.size() == header.size() || head.at(header.size()) == '\n' || head.at(header.size()) == '\r';
}

} // namespace

QList<QByteArrayView> historyLines(QByteArrayView bytes)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\n' && c != '\r')
            continue;
        lines << bytes.sliced(start, i - start);
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines << bytes.sliced(start);
    return lines;
}

QStringList historyLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QString historyFileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(historySeparator) + 1);
}

HistoryCipher::HistoryCipher(
    KeySource keySource, IsMigrated isMigrated, MarkMigrated markMigrated, std::shared_ptr<HistoryFiles> files)
    : m_keySource(std::move(keySource))
    , m_isMigrated(std::move(isMigrated))
    , m_markMigrated(std::move(markMigrated))
    , m_files(std::move(files))
{
}

QCoro::Task<QString> HistoryCipher::key()
{
    try {
        co_return co_await m_keySource();
    } catch (const HistoryKeyUnavailableError&) {
        throw;
    } catch (const FileSystemError& error) {
        throw HistoryKeyUnavailableError(error.message(), error.path());
    }
}

QCoro::Task<QString> HistoryCipher::seal(QString line, QString file)
{
    const QString historyKey = co_await key();
    const Json envelope = CloudCrypto::seal(Json { { "line", json::toStd(line) } }, historyKey, contextFor(file));
    co_return json::dump(envelope);
}

QString HistoryCipher::openWith(const Json& envelope, const QString& key, const QString& file)
{
    return json::fromStd(openUtf8With(envelope, key, contextFor(file)));
}

std::string HistoryCipher::openUtf8With(const Json& envelope, const QString& key, const QString& context)
{
    if (!envelope.is_object())
        throw FormatException("A history record must be a JSON object");
    Json opened = CloudCrypto::open(envelope, key, context);
    const auto line = opened.find("line");
    if (line == opened.end() || !line->is_string())
        throw TypeError("A history record must hold its line as text");
    return std::move(line->get_ref<std::string&>());
}

QString HistoryCipher::contextOf(const QString& file)
{
    return contextFor(file);
}

QCoro::Task<QString> HistoryCipher::open(QString record, QString file)
{
    const std::optional<Json> envelope = json::parse(record);
    if (!envelope || !envelope->is_object())
        throw FormatException("A history record must be a JSON object");
    const QString historyKey = co_await key();
    co_return openWith(*envelope, historyKey, file);
}

QString HistoryCipher::lockFileOf(const QString& file)
{
    return file + QStringLiteral(".lock");
}

QCoro::Task<OperationChain::Turn> HistoryCipher::turn(QString file)
{
    std::shared_ptr<OperationChain>& chain = m_chains[file];
    if (!chain)
        chain = std::make_shared<OperationChain>();
    // The chain outlives this call even if the map changes meanwhile.
    const std::shared_ptr<OperationChain> held = chain;
    co_return co_await held->next();
}

QCoro::Task<> HistoryCipher::prepare(QString file)
{
    const OperationChain::Turn held = co_await turn(file);
    co_await prepareInTurn(file);
}

QCoro::Task<> HistoryCipher::prepareInTurn(QString file)
{
    const std::shared_ptr<HistoryFiles> files = m_files;
    const QByteArray header(historyHeaderLine);
    // Only as much as the header line: the history grows without limit, and this runs before
    // every append.
    const auto head = [files, file, header] { return files->head(file, header.size() + 1); };
    // Futures are named, never temporaries of a co_await expression: g++ 12 destroys the lambdas
    // inside such temporaries twice.
    QFuture<std::optional<QByteArray>> reading = runOnWorker(head);
    std::optional<QByteArray> first = co_await reading;
    if (first && startsWithHeader(*first)) {
        if (!co_await m_isMigrated(file))
            co_await m_markMigrated(file);
        co_return;
    }

    // Giving the file its header or converting it changes what another process may be appending
    // to or converting at the same moment: that happens only under the file's lock, and after the
    // file was looked at again under it.
    const QString folder = folderOf(file);
    const QFuture<void> folderMade = runOnWorker([files, folder] { files->makeFolder(folder); });
    co_await folderMade;
    const std::unique_ptr<platform::FileLock> lock = co_await lockAcrossProcesses(lockFileOf(file), lockPatience);
    for (int round = 0;; ++round) {
        reading = runOnWorker(head);
        first = co_await reading;
        if (first && startsWithHeader(*first)) {
            if (!co_await m_isMigrated(file))
                co_await m_markMigrated(file);
            co_return;
        }
        if (first && !first->isEmpty())
            break;
        if (round == 2)
            throw FileSystemError(QStringLiteral("Cannot write the file"), file);
        // A key must exist before the first record can be written under it.
        co_await key();
        const bool absent = !first;
        const QFuture<bool> writing = runOnWorker([files, file, header, absent] {
            const QByteArray line = header + '\n';
            if (absent) {
                // Exclusively: a process that takes no lock may have created it meanwhile.
                try {
                    files->createNew(file, line);
                    return true;
                } catch (const FileSystemError&) {
                    if (!files->size(file))
                        throw;
                }
            }
            // Appended, never truncated: whatever someone wrote meanwhile stays.
            if (files->size(file).value_or(0) != 0)
                return false;
            files->append(file, line);
            return true;
        });
        const bool written = co_await writing;
        if (written) {
            co_await m_markMigrated(file);
            co_return;
        }
        // Someone else gave the file its content meanwhile: look at it again.
    }
    co_await convert(file);
}

QCoro::Task<> HistoryCipher::convert(QString file)
{
    const std::shared_ptr<HistoryFiles> files = m_files;
    // A converted file never goes back through conversion: its records would be sealed twice.
    if (co_await m_isMigrated(file))
        throw FormatError(QStringLiteral("Encrypted history header missing"));

    const QFuture<QByteArray> reading = runOnWorker([files, file] { return files->read(file); });
    const QByteArray plain = co_await reading;
    const QStringList lines = historyLines(QString::fromUtf8(plain));
    QByteArray content = QByteArray(historyHeaderLine) + '\n';
    for (const QString& line : lines) {
        const QString record = co_await seal(line, file);
        content += record.toUtf8() + '\n';
    }

    const QString temporary = file + u'.' + CloudCrypto::random(12) + QStringLiteral(".migrating");
    const QFuture<void> replacing = runOnWorker([files, file, temporary, content] {
        // The conversions of processes killed half-way left theirs; one of this age has no writer.
        removeStaleTemporaries(file, QStringLiteral(".migrating"));
        try {
            files->createNew(temporary, content);
            files->replace(temporary, file);
        } catch (...) {
            if (QFileInfo::exists(temporary)) {
                try {
                    files->remove(temporary);
                } catch (const FileSystemError&) {
                    // The conversion's own failure is the one to report.
                }
            }
            throw;
        }
    });
    co_await replacing;
    co_await m_markMigrated(file);
}
