/*
 * Encodes the text, paints the code into a white RGB32 image and saves that into an in-memory
 * buffer as PNG; either failure throws ShareCardError.
 */
#include "ui/cloud/sharing/cloud_qr.h"

#include "ui/qr/qr_code.h"
#include "ui/share_images/share_cards.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kSize = 512;
constexpr int kQuietZone = 48;

} // namespace

QByteArray buildCloudQr(const QString& text)
{
    const std::optional<qrcodegen::QrCode> code = encodeQr(text);
    if (!code)
        throw ShareCardError("the text does not fit into a QR code");
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // 512 − 2 × 48 = 416 px for the code.
        const int side = kSize - 2 * kQuietZone;
        paintQr(painter, QRectF(kQuietZone, kQuietZone, side, side), *code, Qt::black);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw ShareCardError("the QR image could not be encoded");
    return png;
}

QByteArray buildCloudInviteQr(const CloudInvite& invite)
{
    return buildCloudQr(invite.encode());
}
