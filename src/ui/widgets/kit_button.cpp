/*
 * Implements the kit's push button. Its look comes from string dynamic properties (kind, muted,
 * focusRing, tone) that the style sheet selects on. contentColor picks the colour of the painted
 * icon and of labels inside the button, and the focus handlers set the ring property from
 * isKeyboardFocus. Checking is left to the owner, since a click never toggles the checked state.
 */
#include "ui/widgets/kit_button.h"

#include "ui/widgets/button_label.h"
#include "ui/widgets/focus_origin.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/theme_holder.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>

QString buttonKindName(ButtonKind kind)
{
    switch (kind) {
    case ButtonKind::primary:
        return QStringLiteral("primary");
    case ButtonKind::outline:
        return QStringLiteral("outline");
    case ButtonKind::destructive:
        return QStringLiteral("destructive");
    case ButtonKind::ghost:
        return QStringLiteral("ghost");
    case ButtonKind::secondary:
        return QStringLiteral("secondary");
    case ButtonKind::tonalIcon:
        return QStringLiteral("tonal-icon");
    case ButtonKind::plainIcon:
        return QStringLiteral("plain-icon");
    }
    // Reached only for a value outside the enumerators.
    return QStringLiteral("primary");
}

KitButton::KitButton(ButtonKind kind, QWidget* parent)
    : QPushButton(parent)
    , m_kind(kind)
{
    watchFocusOrigin();
    setCursor(Qt::PointingHandCursor);
    // The properties start as the string "false", so the style sheet's selectors match before any
    // setter runs.
    setProperty("kind", buttonKindName(kind));
    setProperty("muted", QStringLiteral("false"));
    setProperty("focusRing", QStringLiteral("false"));
    // Icon kinds are sized by their owners; the other kinds get a minimum height of 36 px.
    if (kind != ButtonKind::tonalIcon && kind != ButtonKind::plainIcon)
        setMinimumHeight(36);
}

void KitButton::setKind(ButtonKind kind)
{
    m_kind = kind;
    setStyleProperty(this, "kind", buttonKindName(kind));
}

void KitButton::setCaption(const QString& text)
{
    setText(buttonCaption(text));
}

QString KitButton::caption() const
{
    QString shown = text();
    // Undoes the doubled ampersands of the stored text: "A && B" reads as "A & B".
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return shown;
}

void KitButton::setMutedLook(bool muted)
{
    m_muted = muted;
    setStyleProperty(this, "muted", muted ? QStringLiteral("true") : QStringLiteral("false"));
}

void KitButton::setTone(const QString& tone)
{
    m_tone = tone;
    setStyleProperty(this, "tone", tone);
}

void KitButton::setSelectable(bool selectable)
{
    setCheckable(selectable);
}

// Left empty, so a click on a checkable button emits clicked without changing isChecked.
void KitButton::nextCheckState()
{
    // The checked state mirrors the application state; the owner sets it on sync.
}

void KitButton::setIconName(const QString& name, int size)
{
    m_iconName = name;
    m_iconSize = size;
    update();
}

ButtonLabel* KitButton::setLabel(const QString& iconName, const QString& text)
{
    // The first call adds a row layout with 12 px side margins and a centred ButtonLabel; later
    // calls update that same label.
    if (!m_label) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 12, 0);
        m_label = new ButtonLabel(iconName, text, this);
        row->addWidget(m_label, 0, Qt::AlignCenter);
    } else {
        m_label->setIconName(iconName);
        m_label->setText(text);
    }
    return m_label;
}

QColor KitButton::contentColor(const Theme& theme) const
{
    // The order matters: disabled or muted wins first, then the accent of a checked ghost or
    // outline, then the destructive tone, then the kind. A disabled button with the destructive
    // tone is therefore drawn muted.
    if (!isEnabled() || m_muted)
        return theme.mutedForeground;
    if (isChecked() && (m_kind == ButtonKind::ghost || m_kind == ButtonKind::outline))
        return theme.accentForeground;
    if (m_tone == u"destructive")
        return theme.destructive;
    switch (m_kind) {
    case ButtonKind::primary:
        return theme.primaryForeground;
    case ButtonKind::destructive:
        return theme.destructiveForeground;
    case ButtonKind::secondary:
    case ButtonKind::tonalIcon:
        return theme.secondaryForeground;
    case ButtonKind::outline:
    case ButtonKind::ghost:
    case ButtonKind::plainIcon:
        return theme.foreground;
    }
    return theme.foreground;
}

void KitButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (m_iconName.isEmpty())
        return;
    QPainter painter(this);
    const QSize box(m_iconSize, m_iconSize);
    // Rendered in the current content colour at the widget's device pixel ratio, so the icon
    // follows the disabled, muted and checked states.
    const QPixmap icon = KitIcon::render(m_iconName, box, contentColor(ThemeHolder::of(this)), devicePixelRatioF());
    // Centred: a 20 px icon in a 44 × 44 button lands at (12, 12).
    const QRect target(QPoint((width() - box.width()) / 2, (height() - box.height()) / 2), box);
    painter.drawPixmap(target, icon);
}

// The style sheet cannot tell how focus came, so the property its ring rule reads says it.
void KitButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    showFocusRing(isKeyboardFocus(event));
}

void KitButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    showFocusRing(false);
}

void KitButton::mousePressEvent(QMouseEvent* event)
{
    // Cleared before the base handler runs, so a pointer press never leaves a ring behind.
    showFocusRing(false);
    QPushButton::mousePressEvent(event);
}

void KitButton::showFocusRing(bool shown)
{
    // An unchanged value is skipped, so the property is not set again.
    if (shown == m_focusRing)
        return;
    m_focusRing = shown;
    setStyleProperty(this, "focusRing", shown ? QStringLiteral("true") : QStringLiteral("false"));
}
