/*
 * Sets the accessible name first, then posts an Alert event for the label.
 */
#include "ui/widgets/live_region.h"

#include <QAccessible>
#include <QWidget>

void announce(QWidget* label, const QString& text)
{
    label->setAccessibleName(text);
    QAccessibleEvent alert(label, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
