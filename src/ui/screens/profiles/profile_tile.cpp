#include "ui/screens/profiles/profile_tile.h"

#include "ui/widgets/kit_button.h"

#include <QVBoxLayout>

ProfileTile::ProfileTile(
    UiContext& context, Profile profile, bool selected, ProfileTileActions actions, QWidget* parent)
    : QWidget(parent)
    , m_profile(std::move(profile))
    , m_selected(selected)
    , m_actions(std::move(actions))
{
    Q_UNUSED(context);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new KitButton(ButtonKind::ghost, this);
    row->setObjectName(QStringLiteral("profile-") + m_profile.id);
    row->setSelectable(true);
    row->setChecked(m_selected);
    row->setCaption(m_profile.name);
    row->setMinimumHeight(48);
    row->setEnabled(bool(m_actions.tap));
    // A copy: the row may be rebuilt (and this tile deleted) by what the tap does.
    connect(row, &QPushButton::clicked, this, [tap = m_actions.tap] {
        if (tap)
            tap();
    });
    column->addWidget(row);
}
