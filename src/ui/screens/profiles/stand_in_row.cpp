#include "ui/screens/profiles/stand_in_row.h"

#include "ui/widgets/kit_button.h"

#include <QVBoxLayout>

void fillWithStandInRow(
    QWidget* tile, const QString& key, const QString& caption, bool highlighted, const std::function<void()>& tap)
{
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new KitButton(ButtonKind::ghost, tile);
    row->setObjectName(key);
    row->setSelectable(true);
    row->setChecked(highlighted);
    row->setCaption(caption);
    row->setMinimumHeight(48);
    row->setEnabled(bool(tap));
    // A copy: the row may be rebuilt (and the tile deleted) by what the tap does.
    QObject::connect(row, &QPushButton::clicked, tile, [tap] {
        if (tap)
            tap();
    });
    column->addWidget(row);
}
