#include "ui/screens/profiles/controller_tile.h"

#include "ui/screens/profiles/stand_in_row.h"

ControllerTile::ControllerTile(
    UiContext& context, SavedController controller, bool active, ControllerTileActions actions, QWidget* parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_active(active)
    , m_actions(std::move(actions))
{
    Q_UNUSED(context);
    fillWithStandInRow(this, QStringLiteral("profile-") + m_controller.id,
        m_controller.name + QStringLiteral(" \u00b7 ") + m_controller.host, m_active, m_actions.tap);
}
