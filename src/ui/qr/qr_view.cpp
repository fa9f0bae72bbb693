/*
 * Shows a QR code in a widget. Each setter stores its value and requests a repaint. setData
 * encodes only when the text changes. paintEvent optionally fills white, insets by the margin, and
 * draws the code as the largest square centred in what remains.
 */
#include "ui/qr/qr_view.h"

#include "ui/qr/qr_code.h"

#include <QPainter>

QrView::QrView(QWidget* parent)
    : QWidget(parent)
{
}

void QrView::setData(const QString& data)
{
    // The same text skips re-encoding and repainting.
    if (data == m_data)
        return;
    m_data = data;
    // An empty text gives no code instead of encoding an empty string.
    m_code = data.isEmpty() ? std::nullopt : encodeQr(data);
    update();
}

void QrView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void QrView::setWhiteBackground(bool white)
{
    m_whiteBackground = white;
    update();
}

void QrView::setMargin(int margin)
{
    m_margin = margin;
    update();
}

void QrView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_whiteBackground)
        painter.fillRect(rect(), Qt::white);
    if (!m_code)
        return;
    // For example, a 180 px view with a margin of 10 leaves a 160 px area.
    const QRectF area = QRectF(rect()).adjusted(m_margin, m_margin, -m_margin, -m_margin);
    const qreal side = std::min(area.width(), area.height());
    // A margin of half the widget or more leaves no room, and nothing is drawn.
    if (side <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    // For a 200 × 180 view with margin 10, the area is 180 × 160 and the side is 160, so the
    // square starts 20 px from the left and 10 px from the top.
    const QRectF square(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    paintQr(painter, square, *m_code, m_color);
}
