/*
 * Holds the unlock flag; changed is emitted only when set alters it.
 */
#include "state/app_unlocked.h"

AppUnlocked::AppUnlocked(QObject* parent)
    : QObject(parent)
{
}

void AppUnlocked::set(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit changed(value);
}
