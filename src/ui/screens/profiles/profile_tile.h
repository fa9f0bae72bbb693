#pragma once

#include "models/profile.h"

#include <QAbstractButton>

#include <functional>

class AppLocalizations;
class ElidingLabel;
class KitButton;
class KitIcon;
class TintedIconSquare;
class UiContext;

// What a profile row offers; an action that is not given hides its button (tap: the row does
// not react).
struct ProfileTileActions {
    std::function<void()> tap = {};
    std::function<void()> remove = {};
    std::function<void()> share = {};
    std::function<void()> rename = {};
};

// A profile row: the whole row is the tap target keyed "profile-" + the profile's id, checked
// (drawn highlighted) when selected. Its labels ignore the mouse; its rename, share and delete
// buttons take their own clicks. Without a tap action it stays enabled (so its delete button
// keeps working) and ignores clicks.
class ProfileTile : public QAbstractButton {
    Q_OBJECT
public:
    ProfileTile(
        UiContext& context, Profile profile, bool selected, ProfileTileActions actions = {}, QWidget* parent = nullptr);

    // Shows other inputs in place, so a list that follows the state keeps its rows (and their
    // hover and focus).
    void setInputs(Profile profile, bool selected, ProfileTileActions actions);

    const Profile& profile() const { return m_profile; }
    bool isSelected() const { return m_selected; }
    // The actions it was given, so that callers' rules can be checked whatever the row shows.
    const ProfileTileActions& actions() const { return m_actions; }

    QString subtitle() const;
    // The muted line under the name: the shared label, the empty text, or the number of
    // controllers with the active one's host (one controller) or name (several).
    static QString subtitleOf(const Profile& profile, const AppLocalizations& l10n);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    UiContext& m_context;
    Profile m_profile;
    bool m_selected;
    ProfileTileActions m_actions;
    TintedIconSquare* m_square;
    ElidingLabel* m_name;
    ElidingLabel* m_subtitle;
    KitButton* m_rename;
    KitButton* m_share;
    KitIcon* m_check;
    KitButton* m_remove;
};
