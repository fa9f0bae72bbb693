#include "history/history_cipher.h"

#include "cloud/cloud_crypto.h"
#include "history/history_paths.h"
#include "models/json_read.h"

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

} // namespace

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

QCoro::Task<QString> HistoryCipher::open(QString record, QString file)
{
    const std::optional<Json> envelope = json::parse(record);
    if (!envelope || !envelope->is_object())
        throw FormatException("A history record must be a JSON object");
    const QString historyKey = co_await key();
    const Json opened = CloudCrypto::open(*envelope, historyKey, contextFor(file));
    const auto line = opened.find("line");
    if (line == opened.end() || !line->is_string())
        throw TypeError("A history record must hold its line as text");
    co_return json::fromStd(line->get<std::string>());
}

QCoro::Task<> HistoryCipher::prepare(QString file)
{
    auto files = m_files;
    const QByteArray header(historyHeaderLine);
    const std::optional<qint64> size = files->size(file);
    if (!size || *size == 0) {
        files->makeFolder(folderOf(file));
        // A key must exist before the first record can be written under it.
        co_await key();
        files->write(file, header + '\n');
        co_await m_markMigrated(file);
        co_return;
    }

    const QStringList lines = historyLines(QString::fromUtf8(files->read(file)));
    if (!lines.isEmpty() && lines.first() == QLatin1String(header)) {
        if (!co_await m_isMigrated(file))
            co_await m_markMigrated(file);
        co_return;
    }
    // A converted file never goes back through conversion: its records would be sealed twice.
    if (co_await m_isMigrated(file))
        throw FormatError(QStringLiteral("Encrypted history header missing"));

    QByteArray content = header + '\n';
    for (const QString& line : lines) {
        const QString record = co_await seal(line, file);
        content += record.toUtf8() + '\n';
    }

    const QString temporary = file + u'.' + CloudCrypto::random(12) + QStringLiteral(".migrating");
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
    co_await m_markMigrated(file);
}
