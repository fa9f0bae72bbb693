#pragma once

#include <QScrollArea>
#include <QStringList>

namespace testsupport {

// The scroll areas at or under `root` whose viewport or content fills itself with a palette
// colour, which shows as a box over the background behind the cards. Named by class and key.
inline QStringList filledScrollAreas(QWidget* root)
{
    QList<QScrollArea*> areas = root->findChildren<QScrollArea*>();
    if (auto* self = qobject_cast<QScrollArea*>(root))
        areas.prepend(self);
    QStringList filled;
    for (QScrollArea* area : areas) {
        const QString name = QStringLiteral("%1 \"%2\"").arg(area->metaObject()->className(), area->objectName());
        if (area->viewport()->autoFillBackground())
            filled << name + QStringLiteral(" viewport");
        if (area->widget() && area->widget()->autoFillBackground())
            filled << name + QStringLiteral(" content");
    }
    return filled;
}

} // namespace testsupport
