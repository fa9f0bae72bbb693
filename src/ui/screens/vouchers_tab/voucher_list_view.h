#pragma once

#include "ui/screens/vouchers_tab/voucher_row.h"
#include "ui/widgets/keyed_items.h"

#include <QListView>

class KitLabel;
class KitIcon;
class KitSpinner;
class VoucherListModel;
class VoucherRowDelegate;

// The list area of the vouchers tab: the painted rows, or in their place the loading indicator or
// an empty state, all in the one scrollable viewport, so pulling down works on every one of them.
// Pulling down at the top (a wheel or touchpad turn of one notch upwards, or a touch drag) asks
// for a reload through `pulled`.
class VoucherListView : public QListView, public KeyedItems {
    Q_OBJECT
public:
    enum class Content { rows, loading, noMatches, noVouchers };

    explicit VoucherListView(QWidget* parent = nullptr);

    VoucherListModel* voucherModel() const { return m_model; }
    void setContent(Content content, const QString& emptyText);
    Content content() const { return m_content; }
    // The thin busy bar along the top while a pulled reload runs.
    void setRefreshing(bool refreshing);

    QStringList itemKeys() const override;
    std::optional<QRect> itemRect(const QString& key) const override;

signals:
    void pulled();
    // A row was clicked, or Enter pressed on the keyboard's current row: the same choice.
    void rowChosen(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void placeOverlays();
    // The rows that reach into the viewport, with their rectangles.
    QList<QPair<int, QRect>> rowsOnScreen() const;

    VoucherListModel* m_model;
    VoucherRowDelegate* m_delegate;
    Content m_content = Content::rows;
    QWidget* m_empty;
    KitIcon* m_emptyIcon;
    KitLabel* m_emptyText;
    KitSpinner* m_loading;
    QWidget* m_busyBar;
    int m_pullAngle = 0;
    int m_touchOvershoot = 0;
};
