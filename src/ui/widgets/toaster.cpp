/*
 * Builds the toast widget and runs the one-at-a-time toast cycle. show deletes any toast still up,
 * creates a KitToast inside the frame's toast layer, marks the layer wanted, sizes both through
 * place and restarts the single-shot timer, whose timeout calls dismiss. Both pointers are
 * QPointers, which turn null when their widget is destroyed elsewhere, and the null checks rely on
 * that.
 */
#include "ui/widgets/toaster.h"

#include "ui/widgets/app_frame.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/plain_text.h"

#include <QVBoxLayout>

namespace {

constexpr int kMaxWidth = 420;
constexpr int kSideMargin = 16;
constexpr int kBottomMargin = 24;

QString variantName(ToastVariant variant)
{
    switch (variant) {
    case ToastVariant::plain:
        return QStringLiteral("plain");
    case ToastVariant::primary:
        return QStringLiteral("primary");
    case ToastVariant::destructive:
        return QStringLiteral("destructive");
    }
    return QStringLiteral("plain");
}

} // namespace

KitToast::KitToast(const Toast& toast, QWidget* parent)
    : QFrame(parent)
    , m_toast(toast)
    , m_title(new KitLabel(toast.title, this))
{
    setAttribute(Qt::WA_StyledBackground);
    // view_tree reads the object name as a node's key, so a toast with a key can be found among
    // keysOnScreen. A toast with an empty key has no key there.
    setObjectName(toast.key);
    // The property selects the KitToast[variant=...] rules of the style sheet. The plain variant
    // has no rule of its own, so it keeps the base KitToast look.
    setProperty("variant", variantName(toast.variant));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    m_title->setPixelSize(14, QFont::DemiBold);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    if (toast.body) {
        m_body = new KitLabel(*toast.body, this);
        m_body->setPixelSize(13);
        m_body->setWordWrap(true);
        column->addWidget(m_body);
    }
}

Toaster::Toaster(AppFrameLayer* layer, std::chrono::milliseconds duration, QObject* parent)
    : QObject(parent)
    , m_layer(layer)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(duration);
    connect(&m_timer, &QTimer::timeout, this, &Toaster::dismiss);
}

Toaster::~Toaster() = default;

void Toaster::show(const Toast& toast)
{
    if (!m_layer)
        return;
    // Deleting a null pointer does nothing, so this is harmless when no toast is up. Deleting
    // before creating keeps at most one toast in the layer.
    delete m_current.data();
    m_current = new KitToast(toast, m_layer);
    m_current->show();
    m_layer->setWanted(true);
    place();
    // start() restarts a running timer, so each replacement gets the full duration.
    m_timer.start();
}

void Toaster::dismiss()
{
    m_timer.stop();
    delete m_current.data();
    if (m_layer)
        m_layer->setWanted(false);
}

void Toaster::place()
{
    if (!m_layer || !m_current)
        return;
    QWidget* frame = m_layer->parentWidget();
    // The width is at most 420 with 16 px on each side. A 300 px frame gives min(420, 268) = 268,
    // and a 20 px frame gives -12, which is clamped to 0.
    const int width = qMax(0, qMin(kMaxWidth, frame->width() - 2 * kSideMargin));
    // The labels wrap, so the height is taken for the chosen width when the layout supports that.
    // Otherwise it falls back to the size hint.
    const int height = m_current->layout()->hasHeightForWidth() ? m_current->layout()->totalHeightForWidth(width)
                                                                : m_current->sizeHint().height();
    // The layer is only as large as the toast, so it never takes a click meant for what lies beside it.
    m_layer->setGeometry((frame->width() - width) / 2, frame->height() - kBottomMargin - height, width, height);
    m_current->setGeometry(0, 0, width, height);
}
