#pragma once

#include <QScrollArea>

#include <functional>

class KitButton;
class UiContext;

// What the landing screen shows before any profile exists, centred and scrollable: the profile
// picture, `connectEmptyTitle` and `connectEmptyBody`, the cloud join and restore buttons and the
// primary "add-controller-button" that starts the set-up of the first profile (always enabled).
// Compact sizes (art 96 px; buttons 48, 44 and 48 px) replace 144 and 56 px.
class LandingEmptyState : public QScrollArea {
    Q_OBJECT
public:
    LandingEmptyState(UiContext& context, std::function<void()> onSetup, bool compact, QWidget* parent = nullptr);

    bool isCompact() const { return m_compact; }

private:
    bool m_compact;
};
