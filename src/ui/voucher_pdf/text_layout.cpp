/*
 * Breaks texts into lines and stacks them into blocks, using only widths from a TextMeasure.
 * lineOpportunities finds where breaks are allowed. breakLines greedily takes the furthest
 * opportunity whose trimmed slice still fits, splits by graphemes when a word alone is too wide,
 * and cuts to maxLines. layoutBlock runs each BlockItem through breakLines or a shrink-to-fit path
 * and records line and space boxes from the top down.
 */
#include "ui/voucher_pdf/text_layout.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace voucher_pdf {

namespace {

// Rounding in the font widths must not push a text that exactly fits onto a second line.
constexpr double kWidthTolerance = 1e-6;

// A place where a line may end, as the index just past the break; `mandatory` marks a forced
// break.
struct Opportunity {
    qsizetype position = 0;
    bool mandatory = false;
};

QList<Opportunity> lineOpportunities(const QString& text)
{
    QList<Opportunity> found;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        // The boundary at 0 is skipped because no line can end before it starts. The end of the
        // text is a boundary too, so the last opportunity is text.size().
        if (at > 0)
            found.append({ at, finder.boundaryReasons().testFlag(QTextBoundaryFinder::MandatoryBreak) });
    }
    return found;
}

QString withoutTrailingSpace(QStringView text)
{
    qsizetype end = text.size();
    // Only trailing whitespace goes: a slice "word " is measured and kept as "word", while leading
    // spaces stay.
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.first(end).toString();
}

} // namespace

bool needsEmbeddedFonts(const QStringList& texts)
{
    for (const QString& text : texts) {
        // toUcs4 joins surrogate pairs, so a character outside the BMP counts as one code point
        // above 255.
        const QList<uint> codePoints = text.toUcs4();
        if (std::any_of(codePoints.begin(), codePoints.end(), [](uint c) { return c > 255; }))
            return true;
    }
    return false;
}

BrokenText breakLines(const QString& text, double width, int maxLines, bool bold, double size, double letterSpacing,
    const TextMeasure& measure)
{
    BrokenText result;
    // Empty text or a width of zero or less yields no lines and a linesCut of 0.
    if (text.isEmpty() || width <= 0)
        return result;
    const auto fits = [&](const QString& candidate) {
        return measure.width(candidate, bold, size, letterSpacing) <= width + kWidthTolerance;
    };
    const QList<Opportunity> opportunities = lineOpportunities(text);
    QStringList lines;
    qsizetype start = 0;
    qsizetype next = 0; // the first opportunity after `start`
    while (start < text.size()) {
        qsizetype chosen = -1;
        // Opportunities are tried in order, starting with the first after `start`. The loop stops
        // at the first one that no longer fits, so the last fitting one wins. A mandatory break
        // before the text's end closes the line there even if more would fit.
        for (qsizetype i = next; i < opportunities.size(); ++i) {
            const Opportunity& at = opportunities[i];
            if (!fits(withoutTrailingSpace(QStringView(text).sliced(start, at.position - start))))
                break;
            chosen = i;
            if (at.mandatory && at.position < text.size())
                break;
        }
        qsizetype end = 0;
        if (chosen >= 0) {
            end = opportunities[chosen].position;
        } else {
            // A word wider than the line: as many whole characters as fit, at least one.
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
            graphemes.setPosition(start);
            end = graphemes.toNextBoundary();
            for (qsizetype further = graphemes.toNextBoundary(); further != -1; further = graphemes.toNextBoundary()) {
                if (!fits(text.mid(start, further - start)))
                    break;
                end = further;
            }
        }
        const QString line = withoutTrailingSpace(QStringView(text).sliced(start, end - start));
        lines.append(line);
        start = end;
        // `next` moves past every opportunity at or before the new start, so none that would give
        // an empty line is tried again.
        while (next < opportunities.size() && opportunities[next].position <= start)
            ++next;
    }
    // All lines are computed first and cut afterwards, so linesCut counts the dropped ones: five
    // lines with a maxLines of 2 leave two lines and a linesCut of 3.
    if (maxLines > 0 && lines.size() > maxLines) {
        result.linesCut = int(lines.size() - maxLines);
        lines.resize(maxLines);
    }
    result.lines = lines;
    return result;
}

BlockItem BlockItem::textItem(QString text, bool bold, double size, int maxLines, Rgb colour)
{
    BlockItem item;
    item.text = std::move(text);
    item.bold = bold;
    item.size = size;
    item.maxLines = maxLines;
    item.colour = colour;
    return item;
}

BlockItem BlockItem::space(double height)
{
    BlockItem item;
    item.kind = Kind::Space;
    item.spaceHeight = height;
    return item;
}

TextBlock layoutBlock(const QList<BlockItem>& items, double width, bool centred, const TextMeasure& measure)
{
    TextBlock block;
    block.width = std::max(0.0, width);
    double y = 0;
    const auto place = [&](const QString& line, const BlockItem& item, double size) {
        const double lineWidth = measure.width(line, item.bold, size, item.letterSpacing);
        const double height = lineHeight(size);
        // Each line is centred on its own measured width, so lines of one item can start at
        // different x.
        const double x = centred ? (block.width - lineWidth) / 2 : 0;
        block.lines.append({ line, item.bold, size, item.letterSpacing, item.colour, QRectF(x, y, lineWidth, height) });
        y += height;
    };
    for (const BlockItem& item : items) {
        if (item.kind == BlockItem::Kind::Space) {
            // Spaces span the full block width and keep their order, so callers find a reserved
            // square by its index.
            block.spaces.append(QRectF(0, y, block.width, item.spaceHeight));
            y += item.spaceHeight;
            continue;
        }
        if (item.shrinkToWidth) {
            // A shrink item at zero width is skipped and adds no height.
            if (block.width <= 0)
                continue;
            double size = item.size;
            const double natural = measure.width(item.text, item.bold, size, item.letterSpacing);
            // The size scales by the width ratio, so a 16 pt code measuring 150 pt in a 120 pt
            // block drops to 12.8 pt.
            if (natural > block.width && natural > 0)
                size *= block.width / natural;
            place(item.text, item, size);
            continue;
        }
        const BrokenText broken
            = breakLines(item.text, block.width, item.maxLines, item.bold, item.size, item.letterSpacing, measure);
        block.linesCut += broken.linesCut;
        for (const QString& line : broken.lines)
            place(line, item, item.size);
    }
    // The block's height is the sum of every placed line's height and every space's height.
    block.height = y;
    return block;
}

} // namespace voucher_pdf
