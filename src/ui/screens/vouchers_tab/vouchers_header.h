#pragma once

#include "l10n/app_localizations.h"

#include <QWidget>

class ElidingLabel;
class KitButton;
class KitIcon;

// The vouchers tab's normal header: the title with the count of all vouchers, and the select,
// revoke-all, print, export and refresh controls.
class VouchersHeader : public QWidget {
    Q_OBJECT
public:
    struct Facts {
        qsizetype allCount = 0;
        qsizetype visibleCount = 0;
        bool canRevoke = false;
        bool loading = false;
    };

    explicit VouchersHeader(QWidget* parent = nullptr);

    void sync(const Facts& facts, const AppLocalizations& l10n);

signals:
    void selectModeRequested();
    void revokeAllRequested();
    void printRequested();
    void exportRequested();
    void refreshRequested();

private:
    ElidingLabel* m_title;
    KitButton* m_select;
    KitButton* m_revokeAll;
    KitIcon* m_revokeAllIcon;
    KitButton* m_print;
    KitButton* m_export;
    KitButton* m_refresh;
};
