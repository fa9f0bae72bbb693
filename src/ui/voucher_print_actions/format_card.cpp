/*
 * Draws a selectable format card and gives it an accessible button that reports a checked state.
 * The first card built installs a factory that maps widgets of class FormatCard to
 * FormatCardAccessible. nextCheckState does nothing, so a click emits clicked without changing the
 * state, and the owner calls setSelected. paintEvent draws the frame, a focus ring and the radio
 * mark from the theme.
 */
#include "ui/voucher_print_actions/format_card.h"

#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/theme_holder.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Diameter of the radio mark in pixels.
constexpr int kRadio = 18;

// Qt reads a checkable button as a check box; a card is a button that tells whether it is chosen.
class FormatCardAccessible : public QAccessibleWidget {
public:
    explicit FormatCardAccessible(FormatCard* card)
        : QAccessibleWidget(card, QAccessible::Button)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Marked checkable so that assistive tools announce a checked or unchecked button.
        state.checkable = true;
        state.checked = static_cast<FormatCard*>(widget())->isSelected();
        return state;
    }
    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& action) override
    {
        // The press goes through click(), so it emits clicked just as a mouse press does.
        if (action == pressAction())
            static_cast<FormatCard*>(widget())->click();
    }
};

QAccessibleInterface* formatCardAccessible(const QString& className, QObject* object)
{
    // Returning null for any other class lets Qt use its default interfaces.
    if (className == QLatin1String("FormatCard") && object && object->isWidgetType())
        return new FormatCardAccessible(static_cast<FormatCard*>(object));
    return nullptr;
}

} // namespace

FormatCard::FormatCard(const QString& key, const QString& iconName, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(new KitIcon(iconName, 24, this))
    , m_title(new KitLabel(this))
    , m_hint(new KitLabel(this))
{
    // The function-local static makes the installation run once, however many cards are built.
    static const bool accessible = [] {
        QAccessible::installFactory(formatCardAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(key);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_icon->setRole(ThemeRole::primary);
    m_title->setPixelSize(15, QFont::DemiBold);
    m_hint->setPixelSize(13);
    m_hint->setTone(QStringLiteral("muted"));
    m_hint->setWordWrap(true);
    // The children ignore the mouse, so presses land on the card itself.
    for (QWidget* child :
        { static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_hint) })
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* row = new QHBoxLayout(this);
    // The right margin of 16 + 18 + 12 = 46 keeps the texts clear of the radio mark, which sits 16
    // px from the right edge.
    row->setContentsMargins(16, 14, 16 + kRadio + 12, 14);
    row->setSpacing(14);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_title);
    texts->addWidget(m_hint);
    row->addLayout(texts, 1);
}

void FormatCard::setTexts(const QString& title, const QString& hint)
{
    m_title->setText(title);
    m_hint->setText(hint);
    setAccessibleName(title);
    setAccessibleDescription(hint);
}

QSize FormatCard::sizeHint() const
{
    return layout()->sizeHint();
}

void FormatCard::paintEvent(QPaintEvent*)
{
    const Theme& theme = ThemeHolder::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const qreal border = selected ? 2 : 1;
    // The box is inset by half the pen width so the stroke stays inside the widget; a 2 px
    // selected border moves each side in by 1 px.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QColor tint = theme.primary;
    tint.setAlphaF(0.06);
    painter.setBrush(selected ? QBrush(tint) : QBrush(theme.card));
    painter.setPen(QPen(selected ? theme.primary : theme.border, border));
    painter.drawRoundedRect(box, 12, 12);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme.ring, 1, Qt::DashLine));
        painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), 9, 9);
    }

    // The radio mark is centred vertically: at a height of 80 its top is (80 − 18) / 2 = 31.
    const QRectF radio(width() - 16 - kRadio, (height() - kRadio) / 2.0, kRadio, kRadio);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(selected ? theme.primary : theme.border, 2));
    painter.drawEllipse(radio.adjusted(1, 1, -1, -1));
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.primary);
        // Insetting by 5 px on each side leaves an 8 px dot inside the 18 px ring.
        painter.drawEllipse(radio.adjusted(5, 5, -5, -5));
    }
}
