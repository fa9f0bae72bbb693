#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

// How a text is set on a PNG card: centred in a box of the given width below its top-left corner,
// wrapping between words (and inside a word wider than the box), and made smaller 1 px at a time while it is taller
// than `maxHeight`, never below 10 px.
struct CardTextStyle {
    QColor color;
    QFont::Weight weight = QFont::Normal;
    int pixelSize = 16;
    qreal letterSpacing = 0;
    qreal maxHeight = 64;
};

namespace card_text {

inline constexpr int kMinPixelSize = 10;

// The bundled Noto Sans for a text holding a Greek character (U+0370 to U+03FF), whose shapes
// some systems' standard fonts lack; else the application's standard font.
QString familyFor(const QString& text);
// The font of the text at `pixelSize`, with the style's weight and letter spacing.
QFont fontFor(const QString& text, const CardTextStyle& style, int pixelSize);
// The height the text takes, wrapped in `width`, in that font.
qreal heightOf(const QString& text, const QFont& font, qreal width);
// The size the text is drawn at: the style's, or the largest smaller one (not below 10 px) at
// which it fits into the style's maximum height.
int fittedPixelSize(const QString& text, qreal width, const CardTextStyle& style);

// Draws the text at its fitted size.
void draw(QPainter& painter, const QString& text, QPointF topLeft, qreal width, const CardTextStyle& style);

} // namespace card_text
