#include "ui/screens/profiles/profile_tile.h"

#include "ui/screens/profiles/stand_in_row.h"

ProfileTile::ProfileTile(
    UiContext& context, Profile profile, bool selected, ProfileTileActions actions, QWidget* parent)
    : QWidget(parent)
    , m_profile(std::move(profile))
    , m_selected(selected)
    , m_actions(std::move(actions))
{
    Q_UNUSED(context);
    fillWithStandInRow(this, QStringLiteral("profile-") + m_profile.id, m_profile.name, m_selected, m_actions.tap);
}
