/*
 * A checkable button that shows one discovered device as a router icon, a title and the muted
 * address on the right. Selection comes from outside: nextCheckState is empty, so a click runs the
 * onTap callback through clicked, and only a later setSelected from the owner changes the
 * highlight. title picks the display name. paintEvent draws an accent fill with a ring border
 * while checked and a muted fill while hovered or pressed. When the row has focus it adds an inner
 * ring.
 */
#include "ui/screens/setup/device_row.h"

#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/theme_holder.h"

#include <QHBoxLayout>
#include <QPainter>

// m_device is declared before m_title, so it is already moved in when the title is computed from
// it.
DeviceRow::DeviceRow(Discovered device, bool selected, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent)
    , m_device(std::move(device))
    , m_title(new ElidingLabel(title(m_device), this))
    , m_address(new KitLabel(m_device.address, this))
{
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // The row stretches to the list's width but keeps the height of its content.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title(m_device));
    setAccessibleDescription(m_device.address);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* icon = new KitIcon(QStringLiteral("router"), 16, this);
    icon->setRole(ThemeRole::mutedForeground);
    row->addWidget(icon);
    m_title->setPixelSize(13, QFont::DemiBold);
    // The title takes only the width left over after the icon and address, so a long name cannot
    // push the address out of the row.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(m_title, 1);
    m_address->setPixelSize(12);
    m_address->setTone(QStringLiteral("muted"));
    row->addWidget(m_address);
    // The row is one target: a press anywhere on it, its labels included, is the row's.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The callback is moved into the slot; an empty function makes a click do nothing.
    connect(this, &QAbstractButton::clicked, this, [tap = std::move(onTap)] {
        if (tap)
            tap();
    });
}

QString DeviceRow::title(const Discovered& device)
{
    // Empty strings count as missing. A hostname "" and model "X" give "X"; with neither, the row
    // shows the address.
    if (device.hostname && !device.hostname->isEmpty())
        return *device.hostname;
    if (device.model && !device.model->isEmpty())
        return *device.model;
    return device.address;
}

void DeviceRow::setSelected(bool selected)
{
    setChecked(selected);
}

QSize DeviceRow::sizeHint() const
{
    // Prefers 240 px of width and whatever height the layout needs.
    return QSize(240, layout()->sizeHint().height());
}

void DeviceRow::nextCheckState()
{
    // The selection is the page's picked address, set back on its sync.
}

void DeviceRow::paintEvent(QPaintEvent*)
{
    const Theme& theme = ThemeHolder::of(this);
    QColor fill = Qt::transparent;
    if (isChecked())
        fill = theme.accent;
    else if (underMouse() || isDown())
        fill = theme.muted;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring-coloured border is drawn only while selected.
    painter.setPen(isChecked() ? QPen(theme.ring, 1) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // The focus ring is drawn 1 px inside the edge, over the fill, so it shows on selected and
    // unselected rows.
    if (hasFocus()) {
        painter.setPen(QPen(theme.ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}
