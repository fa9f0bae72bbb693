#pragma once

#include "ui/screens/vouchers_tab/voucher_row.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

class ListFocusRing;
class QListView;
class VoucherListModel;

// Where the parts of a row are drawn inside the row's rectangle.
struct VoucherRowGeometry {
    QRect card;
    QRect mark; // empty outside select mode
    QRect name;
    QRect code;
    QRect detail;
    QRect guestChip;
    QRect remainingChip;
    QRect trailing;
};

// Paints the rows of the voucher list. Heights come from font metrics taken once, so laying out
// ten thousand rows measures no text.
class VoucherRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    VoucherRowDelegate(const VoucherListModel* model, QListView* view);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    int height(const VoucherRow& row) const;
    VoucherRowGeometry geometry(const VoucherRow& row, const QRect& rect) const;

private:
    struct Chip {
        QString icon;
        QString text;
        bool expired = false;
    };
    void paintChip(QPainter* painter, const QRect& rect, const Chip& chip, qreal devicePixelRatio) const;
    QPixmap icon(const QString& name, int size, const QColor& color, qreal devicePixelRatio) const;
    int chipWidth(const QString& text) const;

    const VoucherListModel* m_model;
    QListView* m_view;
    const ListFocusRing* m_focusRing;
    QFont m_nameFont;
    QFont m_codeFont;
    QFont m_detailFont;
    QFont m_chipFont;
    QFontMetrics m_nameMetrics;
    QFontMetrics m_codeMetrics;
    QFontMetrics m_detailMetrics;
    QFontMetrics m_chipMetrics;
    // Icons drawn once per name, size and colour.
    mutable QHash<QString, QPixmap> m_icons;
};
