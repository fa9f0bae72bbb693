#pragma once

#include "models/wifi_network.h"

#include <QCoroTask>

class QWidget;

// Shows a network's join QR code and password with the ways to share them, over the window
// `context` is in; completes when it is closed. Does nothing yet: the dialog comes with the
// voucher detail dialog.
QCoro::Task<void> showWifiQrSheet(QWidget* context, WifiNetwork network);
