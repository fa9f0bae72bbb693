#pragma once

#include "ui/voucher_pdf/pdf_document.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// Lines and blocks of text measured in a document's fonts. Pure geometry: nothing is drawn here.

namespace voucher_pdf {

// True when a text holds a character past Latin-1, which the standard PDF fonts cannot show; the
// document then embeds its own fonts. Pairs of UTF-16 surrogates count as one character.
bool needsEmbeddedFonts(const QStringList& texts);

// The text in lines no wider than `width`, broken where the language allows and inside a word
// only when the word alone is wider. At most `maxLines` lines (0: no limit); the rest is dropped,
// without an ellipsis. No lines at a width of 0 or less.
struct BrokenText {
    QStringList lines;
    int linesCut = 0;
};
BrokenText breakLines(const QString& text, double width, int maxLines, bool bold, double size, double letterSpacing,
    const TextMeasure& measure);

// The height of a line box for a font size.
inline double lineHeight(double size)
{
    return size * 1.2;
}

// One entry of a text block: a text, or an empty space of a given height (a gap, or a square
// such as a QR code that the block keeps room for).
struct BlockItem {
    enum class Kind { Text, Space };
    Kind kind = Kind::Text;
    QString text;
    bool bold = false;
    double size = 0;
    double letterSpacing = 0;
    Rgb colour;
    int maxLines = 0; // 0: as many as the text needs
    bool shrinkToWidth = false; // one line, made smaller when wider than the block
    double spaceHeight = 0;

    static BlockItem textItem(QString text, bool bold, double size, int maxLines, Rgb colour = {});
    static BlockItem space(double height);
};

// A line of the block, in block coordinates: x from the block's left edge, top from its top.
struct PlacedLine {
    QString text;
    bool bold = false;
    double size = 0;
    double letterSpacing = 0;
    Rgb colour;
    QRectF box; // the line box: the text's width and the line height
};

struct TextBlock {
    double width = 0;
    double height = 0;
    QList<PlacedLine> lines;
    QList<QRectF> spaces; // the Space items, in order, as full-width boxes
    int linesCut = 0;
};

// The items stacked from the top at `width`; lines centred on the block or flush left.
TextBlock layoutBlock(const QList<BlockItem>& items, double width, bool centred, const TextMeasure& measure);

} // namespace voucher_pdf
