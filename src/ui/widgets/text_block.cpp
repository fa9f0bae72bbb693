/*
 * A word-wrapped label that lays its text out in a QTextDocument with a proportional line height,
 * so that its size hints and its painting share one layout. layOut prepares a document for a given
 * width, and heightForWidth, the size hints and paintEvent each build a fresh document through it.
 */
#include "ui/widgets/text_block.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QtMath>

TextBlock::TextBlock(const QString& text, qreal lineHeight, QWidget* parent)
    : KitLabel(text, parent)
    , m_lineHeight(lineHeight)
{
    setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TextBlock::layOut(QTextDocument& document, int width) const
{
    document.setDocumentMargin(0);
    document.setDefaultFont(font());
    document.setPlainText(text());
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    // The line height is a factor: 1.5 becomes 150 percent of the font's normal line height.
    format.setLineHeight(m_lineHeight * 100, QTextBlockFormat::ProportionalHeight);
    // Only the horizontal part of the alignment applies to text blocks.
    format.setAlignment(alignment() & Qt::AlignHorizontal_Mask);
    cursor.mergeBlockFormat(format);
    document.setTextWidth(width);
}

int TextBlock::heightForWidth(int width) const
{
    QTextDocument document;
    // Margins are taken off before the layout and added back to the result; a width of 200 with 8
    // px side margins lays the text out at 184.
    layOut(document, width - contentsMargins().left() - contentsMargins().right());
    // Rounded up, so a fractional last line is never cut off.
    return qCeil(document.size().height()) + contentsMargins().top() + contentsMargins().bottom();
}

QSize TextBlock::sizeHint() const
{
    // A wide single-line hint is capped: a label wanting 900 px hints 480 wide, with the height it
    // needs when wrapped at 480.
    const int width = qMax(KitLabel::sizeHint().width(), 1);
    const int preferred = qMin(width, 480);
    return QSize(preferred, heightForWidth(preferred));
}

QSize TextBlock::minimumSizeHint() const
{
    // A zero minimum width lets the block shrink; the minimum height is the wrapped height at the
    // current width.
    return QSize(0, heightForWidth(qMax(width(), 1)));
}

void TextBlock::paintEvent(QPaintEvent*)
{
    QTextDocument document;
    const QRect area = contentsRect();
    layOut(document, area.width());
    QPainter painter(this);
    painter.translate(area.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(
        QPalette::Text, palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    // The clip is in the translated coordinates, so it covers just the contents rect.
    context.clip = QRectF(0, 0, area.width(), area.height());
    document.documentLayout()->draw(&painter, context);
}
