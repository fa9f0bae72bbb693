#pragma once

#include "models/voucher.h"
#include "models/wifi_network.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class KitButton;
class UiContext;

// Opens the print wizard for these vouchers (in the caller's order) and the networks the state
// shows, over the window `context` is in; completes when the wizard closes.
QCoro::Task<void> showVoucherPrintSheet(QWidget* context, QList<Voucher> vouchers, QList<WifiNetwork> networks);

// The button that opens the print wizard, keyed "open-print-wizard": full width, always enabled.
class VoucherPrintActions : public QWidget {
    Q_OBJECT
public:
    VoucherPrintActions(
        UiContext& context, QList<Voucher> vouchers, QList<WifiNetwork> networks, QWidget* parent = nullptr);

    KitButton* button() const { return m_button; }

private:
    void sync();

    UiContext& m_context;
    QList<Voucher> m_vouchers;
    QList<WifiNetwork> m_networks;
    KitButton* m_button;
};
