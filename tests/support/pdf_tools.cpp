/*
 * Inspects a PDF with command-line tools. The constructor writes the bytes to a uniquely named
 * temporary file, which the destructor deletes. Each query runs a tool from /usr/bin on that file
 * and parses its standard output. available tells whether all five tools exist, so callers can
 * skip when any is missing.
 */
#include "support/pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

namespace testsupport {

namespace {

const QString kBin = QStringLiteral("/usr/bin/");

QString run(const QString& tool, const QStringList& arguments, QByteArray* binary = nullptr)
{
    QProcess process;
    // A tool that can't start, or that runs past 30 seconds, is killed and yields an empty string,
    // so callers see no output rather than an error. When binary is given, it receives the raw
    // output bytes for image data.
    process.start(kBin + tool, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    const QByteArray out = process.readAllStandardOutput();
    if (binary)
        *binary = out;
    return QString::fromUtf8(out);
}

} // namespace

PdfTools::PdfTools(const QByteArray& pdf)
    : m_path(QDir::temp().absoluteFilePath(
        QStringLiteral("tessevo-pdf-%1.pdf").arg(QUuid::createUuid().toString(QUuid::Id128))))
{
    QFile file(m_path);
    // If the file can't be opened, nothing is written, and every later tool sees no valid PDF.
    if (file.open(QIODevice::WriteOnly))
        file.write(pdf);
}

PdfTools::~PdfTools()
{
    QFile::remove(m_path);
}

bool PdfTools::available()
{
    for (const auto* tool : { "pdfinfo", "pdffonts", "pdftotext", "pdftoppm", "zbarimg" }) {
        if (!QFile::exists(kBin + QLatin1String(tool)))
            return false;
    }
    return true;
}

std::optional<QString> PdfTools::info(const QString& key) const
{
    const QStringList lines = run(QStringLiteral("pdfinfo"), { m_path }).split(u'\n');
    for (const QString& line : lines) {
        // Matches the key followed by a colon at the start of a line, so a line "Pages:      3"
        // gives "3" for the key Pages.
        if (line.startsWith(key + u':'))
            return line.mid(key.size() + 1).trimmed();
    }
    return std::nullopt;
}

int PdfTools::pages() const
{
    // A missing Pages line gives -1, and non-numeric text gives 0 from toInt.
    return info(QStringLiteral("Pages")).value_or(QStringLiteral("-1")).toInt();
}

QStringList PdfTools::fonts() const
{
    // name type encoding emb sub uni object ID: the header and its rule come first.
    QStringList found;
    const QStringList lines = run(QStringLiteral("pdffonts"), { m_path }).split(u'\n', Qt::SkipEmptyParts);
    static const QRegularExpression columns(QStringLiteral(R"(\s+)"));
    // Starts at 2 to skip the header and its rule; lines with fewer than 5 columns are skipped.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(columns, Qt::SkipEmptyParts);
        if (parts.size() < 5)
            continue;
        QString name = parts[0];
        // Drops a six-character subset prefix such as ABCDEF+, leaving the base font name.
        if (name.size() > 7 && name[6] == u'+')
            name = name.mid(7);
        // The embedded column stands fourth from the end (emb sub uni object ID ...).
        const QString embedded = parts[parts.size() - 5];
        // Each entry reads "name yes" or "name no", and anyFontEmbedded tests it by that ending.
        found << name + u' ' + embedded;
    }
    return found;
}

bool PdfTools::anyFontEmbedded() const
{
    for (const QString& font : fonts()) {
        if (font.endsWith(QLatin1String(" yes")))
            return true;
    }
    return false;
}

QString PdfTools::text(int page) const
{
    QStringList arguments { QStringLiteral("-layout") };
    // A page of 0 or below extracts every page. -layout keeps columns in place, and "-" sends the
    // text to standard output.
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << m_path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments);
}

QStringList PdfTools::decodeQr(int page, const QRectF& cropPt, int dpi) const
{
    // The directory and the crop image inside it are removed when the method returns.
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("crop"));
    // The crop is given in PDF points, 72 per inch. At 300 dpi the scale is 300/72, about 4.17, so
    // a box 72 pt wide crops to 300 pixels.
    const double scale = dpi / 72.0;
    // -singlefile writes stem.png without a page suffix, which is the name zbarimg reads next.
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), QStringLiteral("-x"), QString::number(qRound(cropPt.x() * scale)),
            QStringLiteral("-y"), QString::number(qRound(cropPt.y() * scale)), QStringLiteral("-W"),
            QString::number(qRound(cropPt.width() * scale)), QStringLiteral("-H"),
            QString::number(qRound(cropPt.height() * scale)), QStringLiteral("-png"), QStringLiteral("-singlefile"),
            m_path, stem });
    const QString output = run(
        QStringLiteral("zbarimg"), { QStringLiteral("--nodbus"), QStringLiteral("-q"), stem + QStringLiteral(".png") });
    QStringList symbols;
    // Keeps only QR results and strips the 8-character "QR-Code:" prefix. Several symbols in the
    // crop give several entries; no symbol gives an empty list.
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("QR-Code:")))
            symbols << line.mid(8);
    }
    return symbols;
}

QByteArray PdfTools::png(int page, int dpi) const
{
    QByteArray bytes;
    // No output name is passed, so the PNG is taken from the tool's standard output through bytes;
    // a failed run gives an empty array.
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), QStringLiteral("-png"), QStringLiteral("-singlefile"), m_path },
        &bytes);
    return bytes;
}

} // namespace testsupport
