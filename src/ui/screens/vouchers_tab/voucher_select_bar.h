#pragma once

#include "l10n/app_localizations.h"

#include <QWidget>

class ElidingLabel;
class KitButton;

// What replaces the header in select mode: cancel, the count and the revoke of the selection,
// then the buttons that add to the selection or empty it.
class VoucherSelectBar : public QWidget {
    Q_OBJECT
public:
    struct Facts {
        qsizetype selectedCount = 0;
        qsizetype visibleCount = 0;
        qsizetype visibleExpiredCount = 0;
        bool canRevoke = false;
    };

    explicit VoucherSelectBar(QWidget* parent = nullptr);

    void sync(const Facts& facts, const AppLocalizations& l10n);

signals:
    void cancelRequested();
    void revokeRequested();
    void selectAllRequested();
    void selectExpiredRequested();
    void selectNoneRequested();

private:
    KitButton* m_cancel;
    ElidingLabel* m_count;
    KitButton* m_revoke;
    KitButton* m_all;
    KitButton* m_expired;
    KitButton* m_none;
};
