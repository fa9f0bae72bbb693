/*
 * Draws a label's text cut to fit its width while text() keeps the whole text. linesAt alone
 * decides what shows at a given width, and painting, shownText, isElided and heightForWidth all
 * call it, so they agree. One-line mode elides at the right and can keep a tail whole. Multi-line
 * mode wraps with QTextLayout and elides the last allowed line. setMaxLines switches the size
 * policy between the two modes.
 */
#include "ui/widgets/eliding_label.h"

#include "ui/widgets/kit_button.h"
#include "ui/widgets/theme_holder.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent)
    : KitLabel(text, parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Values below 1 become 1. Above 1, the height-for-width flag makes layouts ask heightForWidth for
// the height of the wrapped lines.
void ElidingLabel::setMaxLines(int lines)
{
    m_maxLines = std::max(1, lines);
    // A fixed vertical policy would cap the height at the one line of the size hint.
    QSizePolicy policy(sizePolicy().horizontalPolicy(), m_maxLines > 1 ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(m_maxLines > 1);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

ElidingLabel::Lines ElidingLabel::linesAt(int width) const
{
    const QString whole = text();
    const QFontMetrics metrics = fontMetrics();
    if (m_maxLines == 1) {
        const QString shown = metrics.elidedText(whole, Qt::ElideRight, width);
        // The tail is kept only when the text overflows and really ends with it; otherwise plain
        // right elision applies.
        if (shown == whole || m_keptTail.isEmpty() || !whole.endsWith(m_keptTail))
            return { { shown }, shown != whole };
        // The head gets the width left after the tail, never negative. For "Vouchers (30)" with
        // tail " (30)", only "Vouchers" is elided, into the width minus the advance of " (30)".
        // The result always counts as cut.
        const int room = std::max(0, width - metrics.horizontalAdvance(m_keptTail));
        return { { metrics.elidedText(whole.chopped(m_keptTail.size()), Qt::ElideRight, room) + m_keptTail }, true };
    }
    Lines result;
    QTextLayout layout(whole, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // At the last allowed line (the second when maxLines is 2), all the remaining text is
        // elided as one line. Text that wraps into fewer lines is never marked cut.
        if (result.lines.size() == m_maxLines - 1) {
            // The last line takes the rest of the text, cut where it no longer fits.
            const QString rest = whole.mid(line.textStart());
            const QString shown = metrics.elidedText(rest, Qt::ElideRight, width);
            result.cut = shown != rest;
            result.lines.append(shown);
            break;
        }
        // Earlier lines are trimmed, so the spaces where they wrap are not drawn.
        result.lines.append(whole.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return result;
}

int ElidingLabel::lineHeight() const
{
    return fontMetrics().height();
}

void ElidingLabel::setKeptTail(const QString& tail)
{
    m_keptTail = tail;
    update();
}

QString ElidingLabel::shownText() const
{
    return linesAt(contentsRect().width()).lines.join(QLatin1Char('\n'));
}

bool ElidingLabel::isElided() const
{
    return linesAt(contentsRect().width()).cut;
}

bool ElidingLabel::hasHeightForWidth() const
{
    return m_maxLines > 1 || KitLabel::hasHeightForWidth();
}

int ElidingLabel::heightForWidth(int width) const
{
    if (m_maxLines == 1)
        return KitLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    const int textWidth = std::max(1, width - margins.left() - margins.right());
    // At least one line counts; three lines of 17 px with no margins give 51.
    const int lines = std::max<int>(1, int(linesAt(textWidth).lines.size()));
    return lines * lineHeight() + margins.top() + margins.bottom();
}

QSize ElidingLabel::sizeHint() const
{
    if (m_maxLines == 1)
        return KitLabel::sizeHint();
    // As wide as the text on one line; a narrower width wraps it.
    const QMargins margins = contentsMargins();
    // The height here is a single line; layouts that honour height-for-width ask heightForWidth
    // for the wrapped height.
    const int width = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right();
    return { width, lineHeight() + margins.top() + margins.bottom() };
}

QSize ElidingLabel::minimumSizeHint() const
{
    // The width of an ellipsis alone, so the label can shrink to just "…".
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")),
        m_maxLines == 1 ? KitLabel::minimumSizeHint().height() : lineHeight());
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
    const QRect area = contentsRect();
    const Lines shown = linesAt(area.width());
    // One line is drawn in the whole contents rect with the label's full alignment. Wrapped lines
    // each get a row lineHeight tall from the top, keeping only the horizontal alignment and
    // centring vertically in that row.
    if (m_maxLines == 1) {
        style()->drawItemText(&painter, area, int(alignment()) | Qt::TextSingleLine, colours, true,
            shown.lines.value(0), foregroundRole());
        return;
    }
    const int horizontal = int(alignment() & Qt::AlignHorizontal_Mask);
    QRect line(area.left(), area.top(), area.width(), lineHeight());
    for (const QString& text : shown.lines) {
        style()->drawItemText(
            &painter, line, horizontal | Qt::AlignVCenter | Qt::TextSingleLine, colours, true, text, foregroundRole());
        line.translate(0, lineHeight());
    }
}
