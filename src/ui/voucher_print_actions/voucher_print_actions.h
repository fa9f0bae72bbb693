#pragma once

#include "models/voucher.h"
#include "models/wifi_network.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class UiContext;

// Opens the print wizard for these vouchers (in the caller's order) and the networks the state
// shows, over the window `context` is in; completes when the wizard closes.
// Does nothing yet: the wizard comes with the print wizard.
QCoro::Task<void> showVoucherPrintSheet(QWidget* context, QList<Voucher> vouchers, QList<WifiNetwork> networks);

// The button that opens the print wizard, keyed "open-print-wizard".
// Not built yet: it takes no room until the print wizard lands.
class VoucherPrintActions : public QWidget {
    Q_OBJECT
public:
    VoucherPrintActions(
        UiContext& context, QList<Voucher> vouchers, QList<WifiNetwork> networks, QWidget* parent = nullptr);

private:
    QList<Voucher> m_vouchers;
    QList<WifiNetwork> m_networks;
};
