/*
 * Small helpers shared by views: a section heading label, the rule for compact workspace sizes,
 * and opening a web page through the frame's URL launcher.
 */
#include "ui/widgets/shared_views.h"

#include "l10n/uppercase.h"
#include "platform/url_launcher.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/kit_label.h"

#include <stdexcept>

KitLabel* sectionLabel(QWidget* context, const QString& text)
{
    auto* label = new KitLabel(uppercase(text), context);
    QFont font = label->font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    label->setFont(font);
    label->setTone(QStringLiteral("muted"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// Below 900 px wide the result is false at any height; for example, 1000×900 is compact, 1400×800
// is not, and 1400×700 is.
bool compactWorkspace(QSize window)
{
    if (window.width() < 900)
        return false;
    if (window.width() < 1200)
        return true;
    return window.height() < 720;
}

QCoro::Task<void> showWebSheet(QWidget* context, QString title, QUrl url)
{
    Q_UNUSED(title);
    AppFrame* frame = AppFrame::of(context);
    // Because this runs inside a coroutine, the exception reaches the caller through the returned
    // task.
    if (!frame)
        throw std::logic_error("a web page opened outside the window");
    // The launcher belongs to the frame's context, which outlives this call's wait.
    UrlLauncher& launcher = frame->context().urlLauncher();
    co_await launcher.open(url);
}
