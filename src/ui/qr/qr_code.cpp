/*
 * Encodes text into a QR code and paints one. encodeQr lets qrcodegen choose segment modes, mask
 * and the smallest version, and turns a too-long text into none. paintQr merges each row's run of
 * dark modules into one rectangle of a single path and fills it once.
 */
#include "ui/qr/qr_code.h"

#include <QPainter>
#include <QPainterPath>

std::optional<qrcodegen::QrCode> encodeQr(const QString& text)
{
    using qrcodegen::QrCode;
    const QByteArray bytes = text.toUtf8();
    try {
        const std::vector<qrcodegen::QrSegment> segments = qrcodegen::QrSegment::makeSegments(bytes.constData());
        // A mask of -1 lets the library pick the mask; the version range spans every version.
        return QrCode::encodeSegments(segments, QrCode::Ecc::LOW, QrCode::MIN_VERSION, QrCode::MAX_VERSION, -1,
            /*boostEcl*/ false);
    } catch (const qrcodegen::data_too_long&) {
        // Only the too-long error is caught; no other exception is handled here.
        return std::nullopt;
    }
}

void paintQr(QPainter& painter, const QRectF& rect, const qrcodegen::QrCode& code, const QColor& color)
{
    const int size = code.getSize();
    // Modules may have fractional size: a 160 px rect with a 25-module code gives 6.4 px each.
    const qreal moduleWidth = rect.width() / size;
    const qreal moduleHeight = rect.height() / size;
    QPainterPath path;
    // Winding fill keeps overlapping or touching rectangles solid, where odd-even filling could
    // cut holes at shared edges.
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < size; ++y) {
        int x = 0;
        while (x < size) {
            if (!code.getModule(x, y)) {
                ++x;
                continue;
            }
            // A run of dark modules becomes one rectangle: modules 3 to 7 dark give one rectangle
            // five modules wide.
            const int start = x;
            while (x < size && code.getModule(x, y))
                ++x;
            path.addRect(QRectF(
                rect.x() + start * moduleWidth, rect.y() + y * moduleHeight, (x - start) * moduleWidth, moduleHeight));
        }
    }
    // Saved and restored, so the caller's pen and brush are unchanged afterwards.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(path);
    painter.restore();
}
