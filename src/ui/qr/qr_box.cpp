/*
 * Builds a fixed-size white rounded box holding a QR view. WhiteBox paints the rounded fill; the
 * QrView inside it also paints white and keeps its own margin, so the code sits on white on any
 * theme.
 */
#include "ui/qr/qr_box.h"

#include "ui/qr/qr_view.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

class WhiteBox : public QWidget {
public:
    WhiteBox(int radius, QWidget* parent)
        : QWidget(parent)
        , m_radius(radius)
    {
    }

protected:
    // Antialiased rounded fill. Outside the corners the widget stays unpainted, so the parent
    // shows through there.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(rect(), m_radius, m_radius);
    }

private:
    int m_radius;
};

} // namespace

QWidget* qrBox(const QString& data, const QString& key, QrBoxLook look, QWidget* parent)
{
    auto* box = new WhiteBox(look.radius, parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(look.padding, look.padding, look.padding, look.padding);
    auto* view = new QrView(box);
    // An empty key leaves the view's object name unset.
    if (!key.isEmpty())
        view->setObjectName(key);
    view->setWhiteBackground(true);
    view->setMargin(look.codeMargin);
    view->setFixedSize(look.codeSize, look.codeSize);
    view->setData(data);
    layout->addWidget(view);
    // The box is the code size plus padding on both sides: with the defaults, 180 + 2 × 14 = 208
    // px square.
    box->setFixedSize(look.codeSize + 2 * look.padding, look.codeSize + 2 * look.padding);
    return box;
}
