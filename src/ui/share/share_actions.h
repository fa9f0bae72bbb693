#pragma once

#include "models/voucher.h"
#include "models/wifi_network.h"

#include <QCoroTask>

class QWidget;

// What the share and save buttons of the voucher and WiFi views run. `context` is the calling
// view: its frame gives the catalogue, the share sheet and the save dialog, and its rectangle on
// screen anchors them. Each waits for the sheet or the dialog; whether the user shared, saved or
// cancelled is not examined. Failures reach the caller (see runGuarded).

// The share sheet with the voucher's share text and the subject "Your WiFi voucher".
QCoro::Task<void> shareVoucher(QWidget* context, Voucher voucher);
// The share sheet with the network's share text and the subject "WiFi access".
QCoro::Task<void> shareWifi(QWidget* context, WifiNetwork network);
// Saves the voucher's PNG card, suggesting "voucher-" + its code + ".png".
QCoro::Task<void> shareVoucherImage(QWidget* context, Voucher voucher);
// Saves the network's PNG card, suggesting its file stem + ".png".
QCoro::Task<void> shareWifiImage(QWidget* context, WifiNetwork network);
