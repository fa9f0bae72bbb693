#pragma once

#include "ui/widgets/kit_card.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class KitButton;
class KitLabel;
class ProxyJournalController;
class SwitchRow;
class UiContext;

// The settings card of the voucher proxy's shared journal: what the journal is, its profile UUID
// and the proxy's code retention, this device's sync switch and the sync status, the journal
// dialog, and sharing the proxy connection as a one-controller profile code. It shows only for a
// local profile connected through a proxy that assigns a journal and lets it read vouchers;
// otherwise it is hidden and takes no room.
class ProxyJournalCard : public KitCard {
    Q_OBJECT
public:
    explicit ProxyJournalCard(UiContext& context, QWidget* parent = nullptr);

private:
    void sync();
    QCoro::Task<void> setSync(bool enabled);
    void share();

    UiContext& m_context;
    const std::shared_ptr<ProxyJournalController> m_journal;
    bool m_busy = false;
    std::optional<QString> m_errorText;

    KitLabel* m_title;
    KitLabel* m_privacy;
    KitLabel* m_uuid;
    KitLabel* m_codes;
    SwitchRow* m_switch;
    KitLabel* m_status;
    KitButton* m_open;
    KitButton* m_share;
};
