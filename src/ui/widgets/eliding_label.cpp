#include "ui/widgets/eliding_label.h"

#include "ui/widgets/kit_button.h"
#include "ui/widgets/theme_holder.h"

#include <QPainter>
#include <QStyle>

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent)
    : KitLabel(text, parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString ElidingLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidingLabel::minimumSizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")), KitLabel::minimumSizeHint().height());
}

void ElidingLabel::paintEvent(QPaintEvent*)
{
    QPalette colours = palette();
    // Inside a button the label is part of the caption: it takes the button's colour in the
    // button's current state.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* button = qobject_cast<KitButton*>(up)) {
            colours.setColor(foregroundRole(), button->contentColor(ThemeHolder::of(this)));
            break;
        }
    }
    QPainter painter(this);
    style()->drawItemText(
        &painter, contentsRect(), int(alignment()) | Qt::TextSingleLine, colours, true, shownText(), foregroundRole());
}
