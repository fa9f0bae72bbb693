#pragma once

#include "models/profile.h"

#include <QWidget>

#include <functional>

class UiContext;

// What a profile row offers; an action that is not given hides its button (tap: the row does
// not react).
struct ProfileTileActions {
    std::function<void()> tap = {};
    std::function<void()> remove = {};
    std::function<void()> share = {};
    std::function<void()> rename = {};
};

// A profile row, the whole row keyed "profile-" + the profile's id.
// For now a flat button showing the name that runs the tap action; the full row with its
// subtitle and its rename, share and delete buttons replaces it with the profiles tab.
class ProfileTile : public QWidget {
    Q_OBJECT
public:
    ProfileTile(
        UiContext& context, Profile profile, bool selected, ProfileTileActions actions = {}, QWidget* parent = nullptr);

    const Profile& profile() const { return m_profile; }
    bool isSelected() const { return m_selected; }
    // The actions it was given, so that callers' rules can be checked whatever the row shows.
    const ProfileTileActions& actions() const { return m_actions; }

private:
    Profile m_profile;
    bool m_selected;
    ProfileTileActions m_actions;
};
