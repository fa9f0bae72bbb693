#pragma once

#include "ui/widgets/kit_button.h"

class UiContext;

// The two cloud entry points of the landing and set-up pages: full-width buttons whose height
// the page gives.

// The outline button keyed "cloud-join": opens the join dialog, which joins a cloud profile
// shared with this device.
class CloudJoinButton : public KitButton {
    Q_OBJECT
public:
    CloudJoinButton(UiContext& context, bool enabled, int height, QWidget* parent = nullptr);
};

// The ghost button keyed "cloud-restore": opens the restore dialog, which brings back owner
// access to a cloud profile with its recovery password.
class CloudRestoreButton : public KitButton {
    Q_OBJECT
public:
    CloudRestoreButton(UiContext& context, bool enabled, int height, QWidget* parent = nullptr);
};
