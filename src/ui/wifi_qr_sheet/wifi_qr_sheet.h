#pragma once

#include "models/wifi_network.h"

#include <QCoroTask>

class QWidget;

// Shows a network's join QR code and password with the ways to share them, over the window
// `context` is in; completes when it is closed. A network whose join text cannot be built (a
// blank name, or no password on a network that is not open) shows no QR code but can still be
// saved as an image.
QCoro::Task<void> showWifiQrSheet(QWidget* context, WifiNetwork network);
