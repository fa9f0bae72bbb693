/*
 * Paints the 800 x 1000 share cards on a QImage and encodes them as PNG bytes. Card's constructor
 * paints the gradient, the centred title and the white rounded panel. Its text and qr methods then
 * place content at absolute y positions chosen by the two builders. finish draws the footer host,
 * ends the painter and encodes the image, so it is called last.
 */
#include "ui/share_images/share_cards.h"

#include "l10n/voucher_labels.h"
#include "ui/qr/qr_code.h"
#include "ui/share_images/card_text.h"

#include "app_info.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>

namespace {

// Sizes are in image pixels. The text box spans 130 to 670 and the QR square 220 to 580, both
// centred in the 800 px width.
constexpr int kWidth = 800;
constexpr int kHeight = 1000;
constexpr qreal kTextX = 130;
constexpr qreal kTextWidth = 540;
constexpr qreal kQrX = 220;
constexpr qreal kQrSide = 360;

const QColor kInk(0x0f, 0x17, 0x2a);
const QColor kSlate(0x64, 0x74, 0x8b);
const QColor kMuted(0x94, 0xa3, 0xb8);

// The gradient, the title, the white card; the footer comes with finish().
class Card {
public:
    explicit Card(const QString& title)
        : m_image(kWidth, kHeight, QImage::Format_ARGB32)
        , m_painter(&m_image)
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
        QLinearGradient gradient(0, 0, 0, kHeight);
        gradient.setColorAt(0, QColor(0x3b, 0x82, 0xf6));
        gradient.setColorAt(1, QColor(0x1e, 0x3a, 0x8a));
        m_painter.fillRect(m_image.rect(), gradient);
        // The title spans the full image width at 38 px and shrinks if it is taller than the
        // style's default maximum height.
        card_text::draw(m_painter, title, QPointF(0, 64), kWidth, { Qt::white, QFont::ExtraBold, 38 });
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(Qt::white);
        // The panel runs from (90,150) to (710,850): 620 x 700 px with 36 px corners.
        m_painter.drawRoundedRect(QRectF(QPointF(90, 150), QPointF(710, 850)), 36, 36);
    }

    void text(const QString& text, qreal y, const CardTextStyle& style)
    {
        card_text::draw(m_painter, text, QPointF(kTextX, y), kTextWidth, style);
    }

    void qr(const QString& data, qreal y)
    {
        const std::optional<qrcodegen::QrCode> code = encodeQr(data);
        // encodeQr gives no value when the data does not fit, and the share action's caller then
        // receives ShareCardError.
        if (!code)
            throw ShareCardError("the card's QR code cannot hold its data");
        paintQr(m_painter, QRectF(kQrX, y, kQrSide, kQrSide), *code, kInk);
    }

    QByteArray finish()
    {
        QColor footer(Qt::white);
        footer.setAlphaF(0.7f);
        // Only the host of the product site is printed, not its scheme or path.
        const QString host = QUrl(QString::fromUtf8(app_info::kProductSite)).host();
        card_text::draw(m_painter, host, QPointF(0, 936), kWidth, { footer, QFont::DemiBold, 22 });
        // The painter is ended before saving so that all drawing is in m_image.
        m_painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!m_image.save(&buffer, "PNG"))
            throw ShareCardError("the card could not be encoded as PNG");
        return png;
    }

private:
    QImage m_image;
    QPainter m_painter;
};

} // namespace

QByteArray buildVoucherImage(const AppLocalizations& l10n, const Voucher& voucher)
{
    Card card(QString::fromUtf8(app_info::kProductName));
    const std::optional<QString> name = voucher.displayName();
    if (name)
        card.text(*name, 200, { kSlate, QFont::DemiBold, 26 });
    // Without a name line, the QR code moves up from 256 to 224.
    const qreal qrTop = name ? 256 : 224;
    qreal codeY = qrTop;
    // An empty code gets no QR code, and the code text takes its place. Otherwise the code text
    // sits 400 px lower, 40 px below the 360 px square.
    if (!voucher.code.isEmpty()) {
        card.qr(voucher.code, qrTop);
        codeY = qrTop + 400;
    }
    card.text(voucher.formattedCode(), codeY, { kInk, QFont::ExtraBold, 56, 4 });
    if (const std::optional<QString> duration = VoucherLabels::durationLabel(voucher, l10n))
        card.text(l10n.voucherValidFor(*duration), codeY + 84, { kMuted, QFont::Medium, 22 });
    return card.finish();
}

QByteArray buildWifiImage(const AppLocalizations& l10n, const WifiNetwork& network)
{
    Card card(l10n.cardJoinTitle());
    card.text(network.name, 200, { kInk, QFont::Bold, 30 });
    const std::optional<QString> join = network.joinQrData();
    if (join) {
        card.qr(*join, 264);
        card.text(l10n.cardScanToConnect(), 660, { kMuted, QFont::Medium, 22 });
    }
    // The password goes at 704, under the scan hint, or at 264 in the QR code's place when there
    // is no join data. It has 2 px spacing and shrinks to fit 110 px.
    if (network.password && !network.password->isEmpty())
        card.text(*network.password, join ? 704 : 264, { kInk, QFont::ExtraBold, 34, 2, 110 });
    return card.finish();
}
