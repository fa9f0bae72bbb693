/*
 * Builds a PDF in memory with the Haru library. Positions come in points from the page top and are
 * flipped to the library's bottom-up y. The constructor sets up the document with a regular and a
 * bold font: embedded TrueType files taking UTF-8 text, or built-in Helvetica taking Latin-1.
 * addPage must come before any drawing, which targets the current page. The callback records
 * library errors, and check() raises them as PdfError.
 */
#include "print_kit/haru_pdf_document.h"

#include <hpdf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace voucher_pdf {

namespace {

// The library reports errors through this callback. Throwing through its C frames would skip
// its cleanup, so the callback only keeps the first error for check().
struct ErrorRecord {
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = 0;
};

void HPDF_STDCALL recordError(HPDF_STATUS error, HPDF_STATUS detail, void* userData)
{
    auto* record = static_cast<ErrorRecord*>(userData);
    // Later errors are ignored until the record is cleared, so the message names the first cause.
    if (record->error == HPDF_OK) {
        record->error = error;
        record->detail = detail;
    }
}

HPDF_Date pdfDate(const QDateTime& time)
{
    // The fields are in local time, and the offset from UTC is split into sign, hours and minutes:
    // +330 minutes gives '+', 5, 30; -90 gives '-', 1, 30; zero gives 'Z'.
    const QDateTime local = time.toLocalTime();
    const int offsetMinutes = local.offsetFromUtc() / 60;
    HPDF_Date date {};
    date.year = local.date().year();
    date.month = local.date().month();
    date.day = local.date().day();
    date.hour = local.time().hour();
    date.minutes = local.time().minute();
    date.seconds = local.time().second();
    date.ind = offsetMinutes == 0 ? 'Z' : (offsetMinutes > 0 ? '+' : '-');
    date.off_hour = std::abs(offsetMinutes) / 60;
    date.off_minutes = std::abs(offsetMinutes) % 60;
    return date;
}

// Bézier handle length of a quarter circle, per unit of radius.
constexpr double kQuarterArc = 0.5522847498;

} // namespace

// The library writes its errors into this record. It also keeps the document and current-page
// handles, the page height used to flip y, both fonts, and whether text is passed as UTF-8 or
// Latin-1.
struct HaruPdfDocument::Impl {
    ErrorRecord errors;
    HPDF_Doc pdf = nullptr;
    HPDF_Page page = nullptr;
    double pageHeight = 0;
    HPDF_Font regular = nullptr;
    HPDF_Font bold = nullptr;
    bool utf8 = false;

    // Text must match the fonts' encoding; the Latin-1 conversion replaces characters it cannot
    // hold.
    QByteArray bytesOf(const QString& text) const { return utf8 ? text.toUtf8() : text.toLatin1(); }
    HPDF_Font font(bool isBold) const { return isBold ? bold : regular; }
    // Turns a distance from the top into y from the bottom: on an 842 pt page, top 100 gives 742.
    float y(double top) const { return float(pageHeight - top); }
};

HaruPdfDocument::HaruPdfDocument(const QDateTime& created, const EmbeddedFontFiles* embedded)
    : d(std::make_unique<Impl>())
{
    d->pdf = HPDF_New(recordError, &d->errors);
    if (!d->pdf)
        throw PdfError("The PDF library could not start a document");
    HPDF_SetCompressionMode(d->pdf, HPDF_COMP_ALL);
    HPDF_SetInfoAttr(d->pdf, HPDF_INFO_TITLE, "Tessevo");
    HPDF_SetInfoDateAttr(d->pdf, HPDF_INFO_CREATION_DATE, pdfDate(created));
    if (embedded) {
        d->utf8 = true;
        HPDF_UseUTFEncodings(d->pdf);
        const QByteArray regularPath = embedded->regular.toLocal8Bit();
        const QByteArray boldPath = embedded->bold.toLocal8Bit();
        const char* regularName = HPDF_LoadTTFontFromFile(d->pdf, regularPath.constData(), HPDF_TRUE);
        const char* boldName = HPDF_LoadTTFontFromFile(d->pdf, boldPath.constData(), HPDF_TRUE);
        // The destructor does not run when a constructor throws, so the document is freed here.
        if (!regularName || !boldName) {
            HPDF_Free(d->pdf);
            throw PdfError("A font for the document could not be read");
        }
        d->regular = HPDF_GetFont(d->pdf, regularName, "UTF-8");
        d->bold = HPDF_GetFont(d->pdf, boldName, "UTF-8");
    } else {
        d->regular = HPDF_GetFont(d->pdf, "Helvetica", "WinAnsiEncoding");
        d->bold = HPDF_GetFont(d->pdf, "Helvetica-Bold", "WinAnsiEncoding");
    }
    if (!d->regular || !d->bold) {
        HPDF_Free(d->pdf);
        throw PdfError("The document's fonts could not be set up");
    }
    check();
}

HaruPdfDocument::~HaruPdfDocument()
{
    if (d->pdf)
        HPDF_Free(d->pdf);
}

double HaruPdfDocument::width(const QString& text, bool bold, double size, double letterSpacing) const
{
    if (text.isEmpty())
        return 0;
    const QByteArray bytes = d->bytesOf(text);
    const HPDF_TextWidth measured = HPDF_Font_TextWidth(
        d->font(bold), reinterpret_cast<const HPDF_BYTE*>(bytes.constData()), HPDF_UINT(bytes.size()));
    // The library measures in thousandths of the size, and spacing is added once per counted
    // character: width 5000 at 10 pt with spacing 0.5 over 10 characters gives 50 + 5 = 55 pt.
    return double(measured.width) * size / 1000.0 + letterSpacing * double(measured.numchars);
}

double HaruPdfDocument::ascent(bool bold) const
{
    // Both are per unit of size; text() subtracts descent from ascent for the glyph height, so
    // descent counts as negative.
    return double(HPDF_Font_GetAscent(d->font(bold))) / 1000.0;
}

double HaruPdfDocument::descent(bool bold) const
{
    return double(HPDF_Font_GetDescent(d->font(bold))) / 1000.0;
}

void HaruPdfDocument::addPage(double widthPt, double heightPt)
{
    d->page = HPDF_AddPage(d->pdf);
    if (!d->page)
        check();
    HPDF_Page_SetWidth(d->page, float(widthPt));
    HPDF_Page_SetHeight(d->page, float(heightPt));
    d->pageHeight = heightPt;
}

void HaruPdfDocument::text(const QString& text, double x, double top, double lineHeight, bool bold, double size,
    double letterSpacing, Rgb colour)
{
    if (text.isEmpty() || size <= 0)
        return;
    const double asc = ascent(bold) * size;
    const double glyphs = (ascent(bold) - descent(bold)) * size;
    // The glyph box is centred in the line. At size 10 with ascent 0.9 and descent -0.2, the
    // glyphs span 11 pt; in a 15 pt line the box starts 2 pt down, and the baseline is top + 11.
    const double baseline = top + (lineHeight - glyphs) / 2 + asc;
    const QByteArray bytes = d->bytesOf(text);
    HPDF_Page_SetRGBFill(d->page, float(colour.r), float(colour.g), float(colour.b));
    HPDF_Page_BeginText(d->page);
    HPDF_Page_SetFontAndSize(d->page, d->font(bold), float(size));
    HPDF_Page_SetCharSpace(d->page, float(letterSpacing));
    HPDF_Page_TextOut(d->page, float(x), d->y(baseline), bytes.constData());
    HPDF_Page_EndText(d->page);
    // Character spacing stays set on the page after the text object ends, so it is reset for later
    // text.
    if (letterSpacing != 0)
        HPDF_Page_SetCharSpace(d->page, 0);
}

void HaruPdfDocument::roundedRectStroke(const QRectF& rect, double radius, double lineWidth, Rgb colour)
{
    // The radius is capped at half the shorter side: a 20 by 10 rectangle with radius 8 uses 5.
    const double r = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    const double k = r * kQuarterArc;
    const double left = rect.left();
    const double right = rect.right();
    const double top = rect.top();
    const double bottom = rect.bottom();
    HPDF_Page page = d->page;
    HPDF_Page_SetLineWidth(page, float(lineWidth));
    HPDF_Page_SetRGBStroke(page, float(colour.r), float(colour.g), float(colour.b));
    // The path starts at the top edge's left end and goes clockwise as seen on the page, each side
    // followed by one curve for its corner.
    HPDF_Page_MoveTo(page, float(left + r), d->y(top));
    HPDF_Page_LineTo(page, float(right - r), d->y(top));
    HPDF_Page_CurveTo(
        page, float(right - r + k), d->y(top), float(right), d->y(top + r - k), float(right), d->y(top + r));
    HPDF_Page_LineTo(page, float(right), d->y(bottom - r));
    HPDF_Page_CurveTo(
        page, float(right), d->y(bottom - r + k), float(right - r + k), d->y(bottom), float(right - r), d->y(bottom));
    HPDF_Page_LineTo(page, float(left + r), d->y(bottom));
    HPDF_Page_CurveTo(
        page, float(left + r - k), d->y(bottom), float(left), d->y(bottom - r + k), float(left), d->y(bottom - r));
    HPDF_Page_LineTo(page, float(left), d->y(top + r));
    HPDF_Page_CurveTo(page, float(left), d->y(top + r - k), float(left + r - k), d->y(top), float(left + r), d->y(top));
    HPDF_Page_ClosePathStroke(page);
}

void HaruPdfDocument::qr(const QrModules& modules, const QRectF& square)
{
    if (modules.empty() || square.width() <= 0)
        return;
    // The module size is the square's width over the row count; the square's height is not used.
    const double module = square.width() / double(modules.size());
    // Colours can only be set outside a path.
    HPDF_Page_SetRGBFill(d->page, 0, 0, 0);
    bool any = false;
    for (std::size_t row = 0; row < modules.size(); ++row) {
        const std::vector<bool>& line = modules[row];
        std::size_t column = 0;
        // Each run of adjacent dark modules in a row becomes one rectangle: 0,1,1,1,0,1,1,0 gives
        // two, three and two modules wide.
        while (column < line.size()) {
            if (!line[column]) {
                ++column;
                continue;
            }
            const std::size_t start = column;
            while (column < line.size() && line[column])
                ++column;
            const double top = square.top() + double(row) * module;
            // The rectangle is given by its bottom-left corner in PDF space, so the row's lower
            // edge is flipped.
            HPDF_Page_Rectangle(d->page, float(square.left() + double(start) * module), d->y(top + module),
                float(double(column - start) * module), float(module));
            any = true;
        }
    }
    if (any)
        HPDF_Page_Fill(d->page);
}

void HaruPdfDocument::beginScale(QPointF origin, double scale)
{
    HPDF_Page_GSave(d->page);
    const double px = origin.x();
    const double py = d->pageHeight - origin.y();
    // Scales about the origin point, which stays fixed: x maps to s·x + (1−s)·px, so px maps to
    // itself; endScale must follow to restore the saved state.
    HPDF_Page_Concat(d->page, float(scale), 0, 0, float(scale), float((1 - scale) * px), float((1 - scale) * py));
}

void HaruPdfDocument::endScale()
{
    HPDF_Page_GRestore(d->page);
}

void HaruPdfDocument::check()
{
    if (d->errors.error == HPDF_OK)
        return;
    const QString message = QStringLiteral("The PDF could not be built (error 0x%1, detail %2)")
                                .arg(qulonglong(d->errors.error), 4, 16, QLatin1Char('0'))
                                .arg(qulonglong(d->errors.detail));
    // Both the record and the library's own error state are cleared, so the next error is reported
    // afresh.
    d->errors = {};
    HPDF_ResetError(d->pdf);
    throw PdfError(message.toStdString());
}

QByteArray HaruPdfDocument::save()
{
    check();
    HPDF_SaveToStream(d->pdf);
    check();
    HPDF_UINT32 size = HPDF_GetStreamSize(d->pdf);
    // The buffer takes the size the stream reports, and the read sets size to the bytes actually
    // read, which the truncate keeps.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    HPDF_STATUS read = HPDF_ReadFromStream(d->pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    if (read != HPDF_OK && read != HPDF_STREAM_EOF)
        throw PdfError("The PDF could not be read back from memory");
    // The stream reported the end as an error of its own; it is not one.
    d->errors = {};
    HPDF_ResetError(d->pdf);
    bytes.truncate(qsizetype(size));
    return bytes;
}

} // namespace voucher_pdf
