/*
 * Shows a small muted caption above the fingerprint, which is set in an 11 px monospace font that
 * wraps. The value shows `none` in place of an empty fingerprint, but a tap copies m_fingerprint
 * through the frame's clipboard, so an empty fingerprint copies empty text. Outside a frame the
 * tap does nothing.
 */
#include "ui/widgets/fingerprint_view.h"

#include "platform/clipboard.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/kit_label.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The fingerprint line, which answers a tap.
class TappableLabel : public KitLabel {
public:
    TappableLabel(const QString& text, std::function<void()> tapped, QWidget* parent)
        : KitLabel(text, parent)
        , m_tapped(std::move(tapped))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Fires only for a left-button release inside the label, so a press dragged off it is dropped.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_tapped();
    }

private:
    std::function<void()> m_tapped;
};

} // namespace

FingerprintView::FingerprintView(const QString& label, const QString& fingerprint, const QString& none, QWidget* parent)
    : QWidget(parent)
    , m_fingerprint(fingerprint)
    , m_label(new KitLabel(label, this))
{
    m_value = new TappableLabel(
        fingerprint.isEmpty() ? none : fingerprint,
        [this] {
            if (AppFrame* frame = AppFrame::of(this))
                frame->context().clipboard().setText(m_fingerprint);
        },
        this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_label->setPixelSize(11);
    m_label->setTone(QStringLiteral("muted"));
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(11);
    m_value->setFont(mono);
    m_value->setWordWrap(true);
    column->addWidget(m_label);
    column->addWidget(m_value);
}
