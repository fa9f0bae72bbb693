#include "support/ui/screenshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QWidget>

namespace testsupport {

QString grabTo(QWidget* widget, const QString& name)
{
    const QDir folder(QStringLiteral(TESSEVO_SCREENSHOT_DIR));
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    // The window settles its layouts before it paints; a grab right after a change would show
    // controls at their old sizes otherwise.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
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
