#pragma once

#include "l10n/app_localizations.h"
#include "ui/screens/vouchers_tab/voucher_filter.h"

#include <QList>
#include <QWidget>

class KitButton;
class QLineEdit;

// The search input and the three filter buttons above the voucher list.
class VoucherSearchRow : public QWidget {
    Q_OBJECT
public:
    explicit VoucherSearchRow(QWidget* parent = nullptr);

    void sync(const QString& searchText, VoucherFilter filter, const AppLocalizations& l10n);
    QLineEdit* input() const { return m_input; }

signals:
    // What the user typed; "clear-search" reports an empty text.
    void searchEdited(const QString& text);
    void filterChosen(VoucherFilter filter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeClear();

    QLineEdit* m_input;
    KitButton* m_clear;
    QList<KitButton*> m_filters;
};
