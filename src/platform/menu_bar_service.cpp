/*
 * Both methods ignore the mode and finish at once, changing nothing.
 */
#include "platform/menu_bar_service.h"

QCoro::Task<> NoopMenuBarService::init(bool enabled)
{
    Q_UNUSED(enabled);
    co_return;
}

QCoro::Task<> NoopMenuBarService::setEnabled(bool enabled)
{
    Q_UNUSED(enabled);
    co_return;
}
