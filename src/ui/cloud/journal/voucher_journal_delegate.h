#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QStyledItemDelegate>

class ListFocusRing;
class QListView;
class VoucherJournalModel;

// Paints the rows of a voucher journal: the code, its lines under it and a divider below. Heights
// come from font metrics taken once. The code opens as a read-only field when the row becomes
// current or is clicked again, so it can be selected and copied; nothing is ever written back.
class VoucherJournalDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    VoucherJournalDelegate(const VoucherJournalModel* model, QListView* view);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Enter in the code field keeps it open with the code selected, as the row's click left it;
    // the toolkit's delegate would close it.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Where the code is drawn in a row's rectangle.
    QRect codeRect(const QRect& row) const;

private:
    const VoucherJournalModel* m_model;
    const ListFocusRing* m_focusRing;
    QFont m_codeFont;
    QFont m_lineFont;
    QFontMetrics m_codeMetrics;
    QFontMetrics m_lineMetrics;
};
