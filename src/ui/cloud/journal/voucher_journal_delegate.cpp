/*
 * Paints each voucher journal row from the model's entries and lets the row's code open as a
 * read-only line edit for copying. sizeHint and paint share the same padding, font metrics and
 * line layout, so painted rows fill exactly the heights hinted. The event filter keeps Enter from
 * closing the editor, and setModelData writes nothing back.
 */
#include "ui/cloud/journal/voucher_journal_delegate.h"

#include "ui/cloud/journal/voucher_journal_model.h"
#include "ui/widgets/list_focus_ring.h"
#include "ui/widgets/theme_holder.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>

namespace {

constexpr int kPaddingX = 12;
constexpr int kPaddingY = 10;
constexpr int kLineGap = 2;
constexpr int kDivider = 1;
constexpr qreal kRingRadius = 6;

QFont sized(QFont font, int pixels, QFont::Weight weight)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

// The fonts and metrics are copies taken from the view's font here, so a later change to the
// view's font does not reach them.
VoucherJournalDelegate::VoucherJournalDelegate(const VoucherJournalModel* model, QListView* view)
    : QStyledItemDelegate(view)
    , m_model(model)
    , m_focusRing(new ListFocusRing(view))
    , m_codeFont(sized(view->font(), 16, QFont::DemiBold))
    , m_lineFont(sized(view->font(), 12, QFont::Normal))
    , m_codeMetrics(m_codeFont)
    , m_lineMetrics(m_lineFont)
{
}

// Height is the top and bottom padding, one code line, each event line with its gap, and the
// divider. Example: padding 10, code height 20, line height 15 and two lines give 20 + 20 + 2×17 +
// 1 = 75.
QSize VoucherJournalDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const qsizetype lines = m_model->row(index.row()).lines.size();
    const int height = kPaddingY * 2 + m_codeMetrics.height()
        + int(lines) * (kLineGap + m_lineMetrics.height()) + kDivider;
    return { option.rect.width(), height };
}

// Places the code inside the horizontal padding and below the top padding, one code-font line
// tall; paint and the editor both use it, so the field lies over the drawn code.
QRect VoucherJournalDelegate::codeRect(const QRect& row) const
{
    return { row.left() + kPaddingX, row.top() + kPaddingY, row.width() - 2 * kPaddingX, m_codeMetrics.height() };
}

void VoucherJournalDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // No selection or hover highlight: the rows are a read-only record. The keyboard's row
    // is marked, though, or Tab would lead into the list with nothing to show where.
    const Theme& theme = ThemeHolder::of(option.widget);
    const VoucherJournalEntry& row = m_model->row(index.row());
    const QRect rect = option.rect;
    // Every text is elided to the row's width minus both paddings, so long codes and lines never
    // spill past the padding.
    const int textWidth = rect.width() - 2 * kPaddingX;
    painter->save();
    painter->setFont(m_codeFont);
    painter->setPen(theme.foreground);
    const QRect code = codeRect(rect);
    painter->drawText(code, Qt::AlignLeft | Qt::AlignVCenter,
        m_codeMetrics.elidedText(row.code, Qt::ElideRight, textWidth));
    painter->setFont(m_lineFont);
    painter->setPen(theme.mutedForeground);
    // QRect::bottom() is top + height − 1, so the +1 starts the lines right under the code
    // rectangle, before each line's gap.
    int top = code.bottom() + 1;
    for (const QString& line : row.lines) {
        top += kLineGap;
        painter->drawText(QRect(code.left(), top, textWidth, m_lineMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            m_lineMetrics.elidedText(line, Qt::ElideRight, textWidth));
        top += m_lineMetrics.height();
    }
    // The divider covers the row's last kDivider pixels, which sizeHint reserved for it.
    painter->fillRect(QRect(rect.left(), rect.bottom() - kDivider + 1, rect.width(), kDivider), theme.border);
    painter->restore();
    // The focus ring is drawn after restore, with the painter state as it came in.
    if (m_focusRing->shows(index))
        ListFocusRing::paint(painter, QRectF(rect), kRingRadius, theme);
}

// Frameless and transparent so the open field looks like the painted code; read-only so the text
// can be selected but not changed.
QWidget* VoucherJournalDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("journal-code-field"));
    field->setReadOnly(true);
    field->setFrame(false);
    field->setFont(m_codeFont);
    field->setTextMargins(0, 0, 0, 0);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    return field;
}

void VoucherJournalDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* field = static_cast<QLineEdit*>(editor);
    field->setText(m_model->row(index.row()).code);
    // Selecting everything lets a single copy take the whole code.
    field->selectAll();
}

bool VoucherJournalDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only Return or Enter inside a line-edit editor is consumed; any other key goes to the
        // base filter, which handles keys such as Esc and Tab as usual.
        if (auto* field = qobject_cast<QLineEdit*>(watched); field && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            field->selectAll();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void VoucherJournalDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
    // The code is shown for copying only.
}

void VoucherJournalDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(codeRect(option.rect));
}
