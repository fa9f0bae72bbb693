#include "ui/widgets/theme_holder.h"

#include "ui/widgets/app_frame.h"
#include "ui/widgets/ui_context.h"

ThemeHolder::ThemeHolder(QObject* parent)
    : QObject(parent)
{
}

void ThemeHolder::setTheme(const Theme& theme)
{
    // Two themes count as the same when isDark and the generated sheet match, so a change only in
    // a colour the sheet never names emits nothing.
    if (theme.isDark == m_theme.isDark && theme.styleSheet() == m_theme.styleSheet())
        return;
    m_theme = theme;
    emit changed();
}

const Theme& ThemeHolder::of(const QWidget* widget)
{
    // This falls back to the static light theme when AppFrame::of finds no frame.
    if (AppFrame* frame = AppFrame::of(widget))
        return frame->context().theme().theme();
    return Theme::light();
}
