/*
 * Lays out and paints the voucher list's rows as cards from the VoucherRow data that the model
 * holds. height and geometry walk the same fixed paddings and gaps with the same font metrics, so
 * a row's painted parts fill exactly the height that sizeHint reported for it. paint asks geometry
 * for the parts' rectangles inside the row, then draws the card, the select mark, the text lines
 * elided to their widths, the chips and the trailing icon. Each icon pixmap it draws is rendered
 * once and then cached by name, size, colour and pixel ratio.
 */
#include "ui/screens/vouchers_tab/voucher_row_delegate.h"

#include "ui/screens/vouchers_tab/voucher_list_model.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/list_focus_ring.h"
#include "ui/widgets/theme_holder.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPaddingX = 16;
constexpr int kPaddingY = 12;
constexpr int kMarkSize = 22;
constexpr int kTrailingSize = 20;
constexpr int kColumnGap = 12;
constexpr int kLineGap = 2;
constexpr int kChipGap = 8;
constexpr int kChipHeight = 22;
constexpr int kChipIcon = 12;
constexpr int kChipPadding = 8;
constexpr int kChipSpacing = 6;
constexpr qreal kRadius = 12;

// Takes the font by value and returns the changed copy, so the view's own font stays as it is.
QFont sized(QFont font, int pixels, QFont::Weight weight)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QFont codeFont(const QFont& base)
{
    QFont font = sized(base, 20, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    return font;
}

} // namespace

// Every font member is declared before its metrics member, and members are initialised in
// declaration order, so each QFontMetrics measures a font that is already set up.
VoucherRowDelegate::VoucherRowDelegate(const VoucherListModel* model, QListView* view)
    : QStyledItemDelegate(view)
    , m_model(model)
    , m_view(view)
    , m_focusRing(new ListFocusRing(view))
    , m_nameFont(sized(view->font(), 12, QFont::Bold))
    , m_codeFont(codeFont(view->font()))
    , m_detailFont(sized(view->font(), 13, QFont::Normal))
    , m_chipFont(sized(view->font(), 12, QFont::Medium))
    , m_nameMetrics(m_nameFont)
    , m_codeMetrics(m_codeFont)
    , m_detailMetrics(m_detailFont)
    , m_chipMetrics(m_chipFont)
{
}

// Adds the same steps that geometry walks, so a change to a gap here must be made there too.
// Example: a row with a name and a detail but no chips is 24 plus the code, name and detail
// heights, plus 2 and 2 for the two line gaps.
int VoucherRowDelegate::height(const VoucherRow& row) const
{
    int height = kPaddingY * 2 + m_codeMetrics.height();
    if (row.name)
        height += m_nameMetrics.height() + kLineGap;
    if (row.detail)
        height += kLineGap + m_detailMetrics.height();
    if (row.hasChips())
        height += kChipGap + kChipHeight;
    return height;
}

QSize VoucherRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // As wide as the viewport, so every row is a full-width card.
    const int width = qMax(0, m_view->viewport()->width() - 2 * m_view->spacing());
    // The height depends only on which optional parts the row has and never on how long its texts
    // are, so sizing a row measures no text.
    return QSize(width, height(m_model->row(index.row())));
}

// Example: for a text advance of 50 the width is 16 + 12 + 4 + 50 + 2 = 84. The 4 is the same gap
// between icon and text that paintChip leaves.
int VoucherRowDelegate::chipWidth(const QString& text) const
{
    // A pixel to spare: advances are rounded, and a text one pixel short would be cut.
    return kChipPadding * 2 + kChipIcon + 4 + m_chipMetrics.horizontalAdvance(text) + 2;
}

// The content column starts after the padding, and after the mark in select mode. It ends before
// the trailing icon and a column gap. Example: for a rect from x 0 to 399 outside select mode,
// left is 16, right is 399 - 16 - 20 - 12 = 351, and the width is 335.
VoucherRowGeometry VoucherRowDelegate::geometry(const VoucherRow& row, const QRect& rect) const
{
    VoucherRowGeometry g;
    g.card = rect;
    int left = rect.left() + kPaddingX;
    const int right = rect.right() - kPaddingX - kTrailingSize - kColumnGap;
    if (row.selectMode) {
        g.mark = QRect(left, rect.center().y() - kMarkSize / 2, kMarkSize, kMarkSize);
        left += kMarkSize + kColumnGap;
    }
    // QRect::right() is left + width - 1, so the +1 ends the icon exactly kPaddingX inside the
    // card. Example: with right 399 the icon spans 364 to 383, which leaves 16 pixels.
    g.trailing = QRect(rect.right() - kPaddingX - kTrailingSize + 1, rect.center().y() - kTrailingSize / 2,
        kTrailingSize, kTrailingSize);
    const int width = qMax(0, right - left);
    int y = rect.top() + kPaddingY;
    if (row.name) {
        g.name = QRect(left, y, width, m_nameMetrics.height());
        y += m_nameMetrics.height() + kLineGap;
    }
    g.code = QRect(left, y, width, m_codeMetrics.height());
    y += m_codeMetrics.height();
    if (row.detail) {
        y += kLineGap;
        g.detail = QRect(left, y, width, m_detailMetrics.height());
        y += m_detailMetrics.height();
    }
    if (row.hasChips()) {
        y += kChipGap;
        int x = left;
        if (row.guestChip) {
            // The guest chip is capped at the column width, and the next chip starts kChipSpacing
            // after its last pixel.
            g.guestChip = QRect(x, y, qMin(width, chipWidth(*row.guestChip)), kChipHeight);
            x = g.guestChip.right() + 1 + kChipSpacing;
        }
        if (row.remainingChip)
            g.remainingChip = QRect(x, y, qMax(0, qMin(right - x, chipWidth(*row.remainingChip))), kChipHeight);
    }
    return g;
}

QPixmap VoucherRowDelegate::icon(const QString& name, int size, const QColor& color, qreal devicePixelRatio) const
{
    // The key holds the colour's rgba and the pixel ratio, so a theme change or a screen with
    // another ratio renders a new pixmap instead of reusing an old one. Nothing here removes
    // entries.
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(name).arg(size).arg(color.rgba()).arg(devicePixelRatio);
    auto found = m_icons.constFind(key);
    if (found != m_icons.constEnd())
        return *found;
    const QPixmap pixmap = KitIcon::render(name, QSize(size, size), color, devicePixelRatio);
    m_icons.insert(key, pixmap);
    return pixmap;
}

void VoucherRowDelegate::paintChip(QPainter* painter, const QRect& rect, const Chip& chip, qreal dpr) const
{
    // A chip squeezed to no width by geometry is not drawn at all.
    if (rect.width() <= 0)
        return;
    const Theme& theme = ThemeHolder::of(m_view);
    QColor background = theme.muted;
    QColor foreground = theme.mutedForeground;
    // The expired chip shows destructive text on the same colour at 12% opacity.
    if (chip.expired) {
        background = theme.destructive;
        background.setAlphaF(0.12F);
        foreground = theme.destructive;
    }
    QPainterPath path;
    // A corner radius of half the height gives the chip round ends.
    path.addRoundedRect(QRectF(rect), rect.height() / 2.0, rect.height() / 2.0);
    painter->fillPath(path, background);
    const int iconTop = rect.top() + (rect.height() - kChipIcon) / 2;
    painter->drawPixmap(rect.left() + kChipPadding, iconTop, icon(chip.icon, kChipIcon, foreground, dpr));
    // The text rectangle leaves out the padding, the icon and the 4-pixel gap that chipWidth
    // counted, and the text is elided to fit what remains.
    const QRect text = rect.adjusted(kChipPadding + kChipIcon + 4, 0, -kChipPadding, 0);
    painter->setFont(m_chipFont);
    painter->setPen(foreground);
    painter->drawText(
        text, Qt::AlignVCenter | Qt::AlignLeft, m_chipMetrics.elidedText(chip.text, Qt::ElideRight, text.width()));
}

void VoucherRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const VoucherRow& row = m_model->row(index.row());
    const VoucherRowGeometry g = geometry(row, option.rect);
    const Theme& theme = ThemeHolder::of(m_view);
    const qreal dpr = m_view->devicePixelRatioF();
    // The painter is saved here and restored at the end, because the hints, pens, brushes and
    // fonts set below would otherwise carry over to whatever the view paints next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The selected look needs select mode as well, so a selected flag outside select mode paints
    // as a plain card.
    const bool selected = row.selectMode && row.selected;
    QPainterPath card;
    // Inset by half a pixel so the 1-pixel border's stroke falls on whole pixels inside the row's
    // rectangle.
    card.addRoundedRect(QRectF(g.card).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter->fillPath(card, selected ? theme.muted : theme.card);
    painter->setPen(QPen(selected ? theme.primary : theme.border, 1));
    painter->drawPath(card);
    if (m_focusRing->shows(index))
        ListFocusRing::paint(painter, QRectF(g.card), kRadius, theme);

    if (row.selectMode) {
        // A selected mark is a filled circle with a check inset 4 pixels. An unselected mark is an
        // outline inset by 1 pixel, which keeps the 1.5-pixel pen inside the mark's rectangle.
        if (row.selected) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(theme.primary);
            painter->drawEllipse(QRectF(g.mark));
            const int inset = 4;
            painter->drawPixmap(g.mark.left() + inset, g.mark.top() + inset,
                icon(QStringLiteral("check"), kMarkSize - 2 * inset, theme.primaryForeground, dpr));
        } else {
            painter->setPen(QPen(theme.mutedForeground, 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(QRectF(g.mark).adjusted(1, 1, -1, -1));
        }
    }

    if (row.name) {
        painter->setFont(m_nameFont);
        painter->setPen(theme.mutedForeground);
        painter->drawText(g.name, Qt::AlignLeft | Qt::AlignVCenter,
            m_nameMetrics.elidedText(*row.name, Qt::ElideRight, g.name.width()));
    }
    painter->setFont(m_codeFont);
    painter->setPen(theme.foreground);
    painter->drawText(
        g.code, Qt::AlignLeft | Qt::AlignVCenter, m_codeMetrics.elidedText(row.code, Qt::ElideRight, g.code.width()));
    if (row.detail) {
        painter->setFont(m_detailFont);
        painter->setPen(theme.mutedForeground);
        painter->drawText(g.detail, Qt::AlignLeft | Qt::AlignVCenter,
            m_detailMetrics.elidedText(*row.detail, Qt::ElideRight, g.detail.width()));
    }
    if (row.guestChip)
        paintChip(painter, g.guestChip, Chip { QStringLiteral("person"), *row.guestChip, false }, dpr);
    if (row.remainingChip)
        paintChip(painter, g.remainingChip, Chip { QStringLiteral("clock"), *row.remainingChip, row.expired }, dpr);

    // The trailing icon is a chevron in select mode and a QR code otherwise.
    painter->drawPixmap(g.trailing.topLeft(),
        icon(row.selectMode ? QStringLiteral("chevron-right") : QStringLiteral("qr-code"), kTrailingSize,
            theme.mutedForeground, dpr));
    painter->restore();
}
