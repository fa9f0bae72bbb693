#include "ui/screens/profiles/controller_tile.h"

#include "ui/widgets/kit_button.h"

#include <QVBoxLayout>

ControllerTile::ControllerTile(
    UiContext& context, SavedController controller, bool active, ControllerTileActions actions, QWidget* parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_active(active)
    , m_actions(std::move(actions))
{
    Q_UNUSED(context);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new KitButton(ButtonKind::ghost, this);
    row->setObjectName(QStringLiteral("profile-") + m_controller.id);
    row->setSelectable(true);
    row->setChecked(m_active);
    row->setCaption(m_controller.name + QStringLiteral(" \u00b7 ") + m_controller.host);
    row->setMinimumHeight(48);
    row->setEnabled(bool(m_actions.tap));
    // A copy: the row may be rebuilt (and this tile deleted) by what the tap does.
    connect(row, &QPushButton::clicked, this, [tap = m_actions.tap] {
        if (tap)
            tap();
    });
    column->addWidget(row);
}
