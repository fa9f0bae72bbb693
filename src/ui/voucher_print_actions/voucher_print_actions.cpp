#include "ui/voucher_print_actions/voucher_print_actions.h"

QCoro::Task<void> showVoucherPrintSheet(QWidget* context, QList<Voucher> vouchers, QList<WifiNetwork> networks)
{
    Q_UNUSED(context);
    Q_UNUSED(vouchers);
    Q_UNUSED(networks);
    co_return;
}

VoucherPrintActions::VoucherPrintActions(
    UiContext& context, QList<Voucher> vouchers, QList<WifiNetwork> networks, QWidget* parent)
    : QWidget(parent)
    , m_vouchers(std::move(vouchers))
    , m_networks(std::move(networks))
{
    Q_UNUSED(context);
    hide();
}
