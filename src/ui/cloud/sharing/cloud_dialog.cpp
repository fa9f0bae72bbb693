#include "ui/cloud/sharing/cloud_dialog.h"

#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/ui_context.h"
#include "ui/widgets/clear_scroll_area.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kTitleGap = 12;
constexpr int kSectionGap = 20;
constexpr int kRadius = 20;
constexpr int kRowGap = 12;
constexpr int kStackGap = 8;

int heightAt(const QWidget* widget, int width)
{
    if (!widget || widget->isHidden())
        return 0;
    int measured = widget->hasHeightForWidth() ? widget->heightForWidth(width) : -1;
    if (measured < 0)
        measured = widget->sizeHint().height();
    // As a layout would place it: a fixed height wins over the hint.
    return std::clamp(measured, widget->minimumHeight(), widget->maximumHeight());
}

QSizePolicy fixedHeightForWidth()
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    return policy;
}

} // namespace

CloudDialog::CloudDialog(
    const QString& title, const QString& description, QWidget* content, QWidget* actions, QWidget* parent)
    : QWidget(parent)
    , m_title(new KitLabel(title, this))
    , m_body(new QWidget)
    , m_scroll(new QScrollArea(this))
{
    setMaximumWidth(kMaxWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);

    m_title->setObjectName(QStringLiteral("cloud-dialog-title"));
    m_title->setPixelSize(22, QFont::Bold);
    m_title->setWordWrap(true);
    m_title->setSizePolicy(fixedHeightForWidth());
    column->addWidget(m_title);
    column->addSpacing(kTitleGap);

    m_description = qobject_cast<KitLabel*>(EditorScaffold::introText(description));
    Q_ASSERT(m_description);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_description);
    body->addSpacing(kSectionGap);
    body->addStretch(1);
    m_scroll->setObjectName(QStringLiteral("cloud-dialog-scroll"));
    makeClearScrollArea(m_scroll);
    m_scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    // The body's height comes from its height for the viewport's width alone: its minimum
    // size hint (wrapped text measured narrow) would make it taller than its lines.
    m_body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setClearWidget(m_scroll, m_body);
    // The body lies in the scroll area rather than in this layout: its changes of size are
    // passed on by hand, so the box that holds this frame measures it again.
    m_body->installEventFilter(this);
    column->addWidget(m_scroll, 1);
    setParts(content, actions);
}

void CloudDialog::setParts(QWidget* content, QWidget* actions)
{
    if (content) {
        auto* body = static_cast<QVBoxLayout*>(m_body->layout());
        // Before the closing stretch.
        body->insertWidget(body->count() - 1, content);
    }
    if (actions && !m_actions) {
        m_actions = actions;
        auto* column = static_cast<QVBoxLayout*>(layout());
        column->addSpacing(kSectionGap);
        column->addWidget(m_actions);
    }
}

void CloudDialog::setTitle(const QString& title)
{
    m_title->setText(title);
}

void CloudDialog::setDescription(const QString& description)
{
    m_description->setText(description);
    m_description->updateGeometry();
}

int CloudDialog::heightForWidth(int width) const
{
    const int inner = std::max(0, width - 2 * kPadding);
    // The body is measured at the width it keeps beside a scroll bar: given that height it fits
    // with or without one, so a scroll bar shown while the frame was lower goes away again
    // instead of wrapping the text into the lines it hides.
    const int bodyWidth = std::max(0, inner - m_scroll->verticalScrollBar()->sizeHint().width());
    int height = 2 * kPadding + heightAt(m_title, inner) + kTitleGap + heightAt(m_body, bodyWidth);
    if (m_actions)
        height += kSectionGap + heightAt(m_actions, inner);
    return height;
}

QSize CloudDialog::sizeHint() const
{
    return { kMaxWidth, heightForWidth(kMaxWidth) };
}

bool CloudDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void CloudDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeHolder::of(this).background);
    painter.drawRoundedRect(rect(), kRadius, kRadius);
}

CloudDialogActions::CloudDialogActions(UiContext& context, CloudDialogActionsOptions options, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_primary(new KitButton(ButtonKind::primary, this))
    , m_secondary(new KitButton(ButtonKind::ghost, this))
{
    setSizePolicy(fixedHeightForWidth());
    connect(m_primary, &QPushButton::clicked, this, [this] {
        // A copy: the action may rebuild the options it came from.
        if (const std::function<void()> pressed = m_options.onPressed)
            pressed();
    });
    connect(m_secondary, &QPushButton::clicked, this, &CloudDialogActions::cancel);
    setOptions(std::move(options));
}

void CloudDialogActions::setOptions(CloudDialogActionsOptions options)
{
    const bool restack = options.stackBelow != m_options.stackBelow;
    m_options = std::move(options);
    m_primary->setObjectName(m_options.buttonKey);
    m_primary->setCaption(m_options.label);
    m_primary->setEnabled(bool(m_options.onPressed));
    m_secondary->setCaption(m_options.cancelLabel.value_or(m_context.l10n().commonCancel()));
    m_secondary->setEnabled(m_options.cancelEnabled);
    if (restack)
        updateGeometry();
    place();
}

int CloudDialogActions::heightForWidth(int width) const
{
    return width >= m_options.stackBelow ? kPrimaryHeight : kPrimaryHeight + kStackGap + kSecondaryHeight;
}

QSize CloudDialogActions::sizeHint() const
{
    return { m_options.stackBelow, kPrimaryHeight };
}

QSize CloudDialogActions::minimumSizeHint() const
{
    return { 0, kPrimaryHeight };
}

void CloudDialogActions::resizeEvent(QResizeEvent*)
{
    place();
}

void CloudDialogActions::place()
{
    const int width = this->width();
    if (isStacked()) {
        m_primary->setGeometry(0, 0, width, kPrimaryHeight);
        m_secondary->setGeometry(0, kPrimaryHeight + kStackGap, width, kSecondaryHeight);
        return;
    }
    const int secondaryWidth = std::min(m_secondary->sizeHint().width(), width / 2);
    m_secondary->setGeometry(0, (kPrimaryHeight - kSecondaryHeight) / 2, secondaryWidth, kSecondaryHeight);
    const int left = secondaryWidth + kRowGap;
    m_primary->setGeometry(left, 0, std::max(0, width - left), kPrimaryHeight);
}

void CloudDialogActions::cancel()
{
    if (const std::function<void()> onCancel = m_options.onCancel) {
        onCancel();
        return;
    }
    if (DialogPage* page = DialogPage::of(this))
        m_context.navigator().close(page);
}
