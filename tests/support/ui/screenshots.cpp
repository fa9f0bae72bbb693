#include "support/ui/screenshots.h"

#include <QDir>
#include <QImage>
#include <QWidget>

namespace testsupport {

QString grabTo(QWidget* widget, const QString& name)
{
    const QDir folder(QStringLiteral(TESSEVO_SCREENSHOT_DIR));
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    return path;
}

QString saveScreenshot(const QImage& image, const QString& name)
{
    const QDir folder(QStringLiteral(TESSEVO_SCREENSHOT_DIR));
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    image.save(path);
    return path;
}

} // namespace testsupport
