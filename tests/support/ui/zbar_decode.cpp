/*
 * Decodes QR codes by saving the image as a PNG in a temporary folder and running the zbarimg tool
 * on it; each non-empty output line becomes one text.
 */
#include "support/ui/zbar_decode.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace testsupport {

std::optional<QStringList> decodeQrCodes(const QImage& image)
{
    const QString zbarimg = QStringLiteral("/usr/bin/zbarimg");
    // Returns nullopt when the tool is absent, which tells callers apart from a run that found
    // nothing.
    if (!QFile::exists(zbarimg))
        return std::nullopt;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    if (!image.save(path, "PNG")) {
        QTest::qFail("the picture could not be written for zbarimg", __FILE__, __LINE__);
        // After failing the test, returns an empty list rather than nullopt.
        return QStringList();
    }
    QProcess zbar;
    // --raw prints only the decoded texts, -q suppresses the summary, and --nodbus avoids D-Bus.
    zbar.start(zbarimg, { QStringLiteral("--nodbus"), QStringLiteral("-q"), QStringLiteral("--raw"), path });
    if (!zbar.waitForFinished(20000)) {
        QTest::qFail("zbarimg did not finish", __FILE__, __LINE__);
        return QStringList();
    }
    // zbarimg exits with 4 when it found no code.
    if (zbar.exitCode() != 0)
        qWarning("zbarimg exited with %d: %s", zbar.exitCode(), zbar.readAllStandardError().constData());
    QStringList texts;
    const QString output = QString::fromUtf8(zbar.readAllStandardOutput());
    // With no code found, the output is empty and an empty list is returned.
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        texts.append(line);
    return texts;
}

} // namespace testsupport
