#include "ui/share_images/card_text.h"

#include "ui/widgets/app_fonts.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>

namespace {

// Lines break between words, and inside a word only where it is wider than the box on its own:
// a long password has no spaces, and breaking at words alone would run it off the card at full
// size instead of wrapping and shrinking it.
qreal layOut(QTextLayout& layout, qreal width)
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// Line breaks of outside texts (a network name) as the layout's own line separators.
QString forLayout(QString text)
{
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

} // namespace

namespace card_text {

QString familyFor(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x0370 && c.unicode() <= 0x03ff)
            return QString::fromLatin1(app_fonts::kNotoSansFamily);
    }
    return QGuiApplication::font().family();
}

QFont fontFor(const QString& text, const CardTextStyle& style, int pixelSize)
{
    QFont font(familyFor(text));
    font.setPixelSize(pixelSize);
    font.setWeight(style.weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return font;
}

qreal heightOf(const QString& text, const QFont& font, qreal width)
{
    QTextLayout layout(forLayout(text), font);
    return layOut(layout, width);
}

int fittedPixelSize(const QString& text, qreal width, const CardTextStyle& style)
{
    int size = style.pixelSize;
    while (size > kMinPixelSize && heightOf(text, fontFor(text, style, size), width) > style.maxHeight)
        --size;
    return size;
}

void draw(QPainter& painter, const QString& text, QPointF topLeft, qreal width, const CardTextStyle& style)
{
    QTextLayout layout(forLayout(text), fontFor(text, style, fittedPixelSize(text, width, style)));
    layOut(layout, width);
    painter.save();
    painter.setPen(style.color);
    layout.draw(&painter, topLeft);
    painter.restore();
}

} // namespace card_text
