#pragma once

#include "models/saved_controller.h"

#include <QWidget>

#include <functional>

class ElidingLabel;
class KitButton;
class KitIcon;
class ReachabilityDot;
class TileTapArea;
class UiContext;

// What a controller row offers; an action that is not given hides its button (tap: the row does
// not react).
struct ControllerTileActions {
    std::function<void()> tap = {};
    std::function<void()> remove = {};
};

// A saved controller's row, highlighted when active: the router square with the controller's
// reachability dot at its corner, then the tap target keyed "profile-" + the controller's id
// (the profile rows' prefix) that holds the name and the host, then a check mark when active and
// the delete button. The square and its dot lie outside the tap target.
class ControllerTile : public QWidget {
    Q_OBJECT
public:
    ControllerTile(UiContext& context, SavedController controller, bool active, ControllerTileActions actions = {},
        QWidget* parent = nullptr);

    // Shows other inputs in place, so a list that follows the state keeps its rows.
    void setInputs(SavedController controller, bool active, ControllerTileActions actions);

    const SavedController& controller() const { return m_controller; }
    bool isActive() const { return m_active; }
    // The actions it was given, so that callers' rules can be checked whatever the row shows.
    const ControllerTileActions& actions() const { return m_actions; }

    TileTapArea* tapTarget() const { return m_tap; }
    ReachabilityDot* dot() const { return m_dot; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    UiContext& m_context;
    SavedController m_controller;
    bool m_active;
    ControllerTileActions m_actions;
    ReachabilityDot* m_dot;
    TileTapArea* m_tap;
    ElidingLabel* m_name;
    ElidingLabel* m_host;
    KitIcon* m_check;
    KitButton* m_remove;
};
