#pragma once

#include "models/saved_controller.h"

#include <QWidget>

#include <functional>

class UiContext;

// What a controller row offers; an action that is not given hides its button (tap: the row does
// not react).
struct ControllerTileActions {
    std::function<void()> tap = {};
    std::function<void()> remove = {};
};

// A saved controller's row; its tap area is keyed "profile-" + the controller's id.
// For now a flat button showing the name and the host that runs the tap action; the full row
// with its reachability dot and delete button replaces it with the profiles tab.
class ControllerTile : public QWidget {
    Q_OBJECT
public:
    ControllerTile(UiContext& context, SavedController controller, bool active, ControllerTileActions actions = {},
        QWidget* parent = nullptr);

    const SavedController& controller() const { return m_controller; }
    bool isActive() const { return m_active; }
    // The actions it was given, so that callers' rules can be checked whatever the row shows.
    const ControllerTileActions& actions() const { return m_actions; }

private:
    SavedController m_controller;
    bool m_active;
    ControllerTileActions m_actions;
};
