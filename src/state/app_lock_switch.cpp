/*
 * Only relays an announced app lock flag as the switched signal.
 */
#include "state/app_lock_switch.h"

AppLockSwitch::AppLockSwitch(QObject* parent)
    : QObject(parent)
{
}

void AppLockSwitch::announce(bool enabled)
{
    emit switched(enabled);
}
