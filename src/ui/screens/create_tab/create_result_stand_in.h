#pragma once

#include "models/voucher.h"
#include "models/wifi_network.h"
#include "ui/widgets/kit_card.h"

#include <QList>
#include <QPointer>

class KitButton;
class KitLabel;
class QVBoxLayout;
class VoucherPrintActions;
class UiContext;

// The short result of a create while the full result card is not built: the title with the
// count, the created codes as selectable text (one a line), the print wizard's button and the
// way back to the form.
class CreateResultStandIn : public KitCard {
    Q_OBJECT
public:
    explicit CreateResultStandIn(UiContext& context, QWidget* parent = nullptr);

    void sync();

private:
    UiContext& m_context;
    KitLabel* m_title;
    KitLabel* m_codes;
    KitButton* m_another;
    QVBoxLayout* m_printSlot;
    QPointer<VoucherPrintActions> m_print;
    QList<Voucher> m_printed;
    QList<WifiNetwork> m_printNetworks;
};
