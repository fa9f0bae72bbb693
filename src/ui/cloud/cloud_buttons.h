#pragma once

#include "ui/widgets/kit_button.h"

class UiContext;

// The two cloud entry points of the landing and set-up pages: full-width buttons whose height
// the page gives. A press is to open the cloud join dialog and the recovery restore dialog,
// which come with the cloud screens, so both stay disabled until then, whatever they are
// given; `isOffered` tells whether their page asked for them to be usable.

// The outline button keyed "cloud-join": joins a cloud profile shared with this device.
class CloudJoinButton : public KitButton {
    Q_OBJECT
public:
    CloudJoinButton(UiContext& context, bool enabled, int height, QWidget* parent = nullptr);

    bool isOffered() const { return m_offered; }

private:
    bool m_offered;
};

// The ghost button keyed "cloud-restore": restores owner access to a cloud profile.
class CloudRestoreButton : public KitButton {
    Q_OBJECT
public:
    CloudRestoreButton(UiContext& context, bool enabled, int height, QWidget* parent = nullptr);

    bool isOffered() const { return m_offered; }

private:
    bool m_offered;
};
