#include "support/ui/screenshots.h"

#include "ui/widgets/app_frame.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/ui_context.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QWidget>

namespace testsupport {

namespace {

void settle()
{
    // The window settles its layouts before it paints; a grab right after a change would show
    // controls at their old sizes otherwise.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The frame whose theme the widget is drawn in: the one around it, or the one inside the
// window it is.
AppFrame* frameOf(QWidget* widget)
{
    if (AppFrame* frame = AppFrame::of(widget))
        return frame;
    return widget->findChild<AppFrame*>();
}

} // namespace

QString grabAsShown(QWidget* widget, const QString& name)
{
    settle();
    return saveScreenshot(widget->grab().toImage(), name);
}

QString grabTo(QWidget* widget, const QString& name)
{
    const QString path = grabAsShown(widget, name);
    AppFrame* frame = frameOf(widget);
    if (!frame || frame->context().theme().theme().isDark)
        return path;
    ThemeHolder& holder = frame->context().theme();
    const Theme shown = holder.theme();
    holder.setTheme(Theme::dark());
    grabAsShown(widget, name + QStringLiteral("-dark"));
    holder.setTheme(shown);
    settle();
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
