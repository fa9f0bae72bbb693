/*
 * A checkable button drawn as a rounded card, with optional art on top, a title row with a check
 * icon and a muted body text below. The constructor builds the column and makes every child ignore
 * the mouse, so presses land on the button itself. setTexts fills the labels and the accessible
 * name and description. setSelected sets the checked state and shows or hides the check.
 * nextCheckState is empty, so a click only emits clicked, and the owner must call setSelected for
 * the card to change. Size hints come from the layout, so the card reflows with its width.
 */
#include "ui/screens/setup/choice_card.h"

#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/theme_holder.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

ChoiceCard::ChoiceCard(QWidget* art, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(new KitLabel(this))
    , m_check(new KitIcon(QStringLiteral("check"), 14, this))
    , m_body(new KitLabel(this))
{
    // Checkable, so isChecked carries the selection that paintEvent and isSelected read.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    // When art is given it is reparented to the card and gets 2 px of extra space below it; with
    // null art the title row comes first.
    if (art) {
        art->setParent(this);
        column->addWidget(art);
        column->addSpacing(2);
    }
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    m_title->setPixelSize(14, QFont::DemiBold);
    m_title->setWordWrap(true);
    titleRow->addWidget(m_title, 1);
    m_check->setRole(ThemeRole::primary);
    titleRow->addWidget(m_check, 0, Qt::AlignTop);
    column->addLayout(titleRow);
    m_body->setPixelSize(12);
    m_body->setTone(QStringLiteral("muted"));
    m_body->setWordWrap(true);
    column->addWidget(m_body);
    column->addStretch(1);
    // The card is one target: a press on its picture or texts is the card's.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // This also marks the check to keep its size while hidden, so the first layout already
    // reserves its room and a later selection does not shift the title.
    setSelected(false);
}

void ChoiceCard::setTexts(const QString& title, const QString& body)
{
    m_title->setText(title);
    m_body->setText(body);
    setAccessibleName(title);
    setAccessibleDescription(body);
}

void ChoiceCard::setSelected(bool selected)
{
    setChecked(selected);
    // The check keeps its room, so the title does not move when the selection does.
    QSizePolicy keep = m_check->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_check->setSizePolicy(keep);
    m_check->setVisible(selected);
    // The paint reads isChecked for both fill and border, so the card is repainted.
    update();
}

int ChoiceCard::heightForWidth(int width) const
{
    // With hasHeightForWidth true, this lets wrapped title and body text make the card taller as
    // it gets narrower.
    return layout()->totalHeightForWidth(width);
}

QSize ChoiceCard::sizeHint() const
{
    return layout()->totalSizeHint();
}

QSize ChoiceCard::minimumSizeHint() const
{
    return layout()->totalMinimumSize();
}

// A click on a checkable QAbstractButton calls this to toggle; leaving it empty means a click
// emits clicked but does not change the check.
void ChoiceCard::nextCheckState()
{
    // The selection is the page's chosen kind, set back on its sync.
}

void ChoiceCard::paintEvent(QPaintEvent*)
{
    const Theme& theme = ThemeHolder::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.card;
    QPen border(theme.border, 1);
    // The selected card is painted twice: first an opaque card fill, then the translucent tint
    // with a 1.5 px primary border. The tint therefore shows over the card colour and not over
    // whatever lies behind the widget.
    if (isChecked()) {
        // A light tint of the primary colour over the card.
        QColor tint = theme.primary;
        tint.setAlphaF(0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
        fill = tint;
        border = QPen(theme.primary, 1.5);
    } else if (underMouse()) {
        fill = theme.accent;
    }
    // The focus ring replaces the border only on unselected cards; a selected card keeps its
    // primary border.
    if (hasFocus() && !isChecked())
        border = QPen(theme.ring, 1.5);
    painter.setPen(border);
    painter.setBrush(fill);
    // The shape is inset by half the pen width so the stroke stays inside the widget; for example,
    // a 1.5 px pen gives a 0.75 inset, matching the under-fill drawn for the selected case.
    const qreal inset = border.widthF() / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
}
