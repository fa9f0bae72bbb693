#include "ui/wifi_qr_sheet/wifi_qr_sheet.h"

QCoro::Task<void> showWifiQrSheet(QWidget* context, WifiNetwork network)
{
    Q_UNUSED(context);
    Q_UNUSED(network);
    co_return;
}
