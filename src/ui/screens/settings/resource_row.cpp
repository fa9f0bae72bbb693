/*
 * Draws a clickable settings row and a thin divider. ResourceRow is a QAbstractButton whose child
 * widgets ignore the mouse, so presses, hover and focus all belong to the row, which paints its
 * own highlight behind them. IconSquare paints a tinted rounded square behind a centred icon.
 * RowDivider fills a 1 px line that starts at kIndent.
 */
#include "ui/screens/settings/resource_row.h"

#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/theme_holder.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Side of the icon square. RowDivider::kIndent of 46 is this 34 plus the row's 12 px spacing, so
// the line starts under the texts.
constexpr int kIconSquare = 34;

// The square behind the row's icon, in a light tint of the primary colour.
class IconSquare : public QWidget {
public:
    IconSquare(const QString& iconName, QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(kIconSquare, kIconSquare);
        // Lets clicks on the square fall through to the row beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* icon = new KitIcon(iconName, 18, this);
        icon->setRole(ThemeRole::primary);
        layout->addWidget(icon, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QColor tint = ThemeHolder::of(this).primary;
        // The theme's primary colour at 12% opacity, read on every paint so a theme change shows
        // at the next repaint.
        tint.setAlphaF(0.12);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(rect()), 9, 9);
    }
};

} // namespace

ResourceRow::ResourceRow(const QString& key, const QString& iconName, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(new KitLabel(this))
    , m_subtitle(new KitLabel(this))
{
    setObjectName(key);
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets the row be reached by Tab as well as by click, and focus alone also lights
    // up the row in paintEvent.
    setFocusPolicy(Qt::StrongFocus);
    // Repainted when the pointer enters and leaves.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 4, 10);
    row->setSpacing(12);
    row->addWidget(new IconSquare(iconName, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setPixelSize(14, QFont::DemiBold);
    m_subtitle->setPixelSize(12);
    m_subtitle->setTone(QStringLiteral("muted"));
    m_subtitle->setWordWrap(true);
    // The row is the one target: its parts let every press through.
    for (KitLabel* label : { m_title, m_subtitle }) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    auto* chevron = new KitIcon(QStringLiteral("chevron-right"), 18, this);
    chevron->setRole(ThemeRole::mutedForeground);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
}

void ResourceRow::setTexts(const QString& title, const QString& subtitle)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    // The title and subtitle double as the button's accessible name and description, since the
    // labels are inert parts of one target.
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
}

QSize ResourceRow::sizeHint() const
{
    // The hint is the layout's: the icon square, the texts and the chevron with their margins.
    return layout()->sizeHint();
}

void ResourceRow::paintEvent(QPaintEvent*)
{
    // A hover or press shows as a faint accent behind the whole row; the parts paint themselves.
    if (!underMouse() && !isDown() && !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor shade = ThemeHolder::of(this).accent;
    // A pressed row gets the full accent; hover or focus alone gets it at 60% opacity.
    if (!isDown())
        shade.setAlphaF(0.6);
    painter.setBrush(shade);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

RowDivider::RowDivider(ThemeRole role, QWidget* parent)
    : QWidget(parent)
    , m_role(role)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RowDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The width is clamped at zero, so a divider narrower than the indent draws nothing rather
    // than a negative rectangle.
    painter.fillRect(QRect(kIndent, 0, std::max(0, width() - kIndent), 1), ThemeHolder::of(this).color(m_role));
}
