#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The colour roles every screen names its colours by. Roles that things are drawn on carry the
// colour of what is drawn over them ("foreground" of a role).
enum class ThemeRole {
    background,
    foreground,
    card,
    popover,
    primary,
    secondary,
    muted,
    mutedForeground,
    accent,
    destructive,
    border,
    input,
    ring,
    selection,
};

// One look of the application: the fourteen roles and their foregrounds.
struct Theme {
    bool isDark = false;
    QColor background;
    QColor foreground;
    QColor card;
    QColor cardForeground;
    QColor popover;
    QColor popoverForeground;
    QColor primary;
    QColor primaryForeground;
    QColor secondary;
    QColor secondaryForeground;
    QColor muted;
    QColor mutedForeground;
    QColor accent;
    QColor accentForeground;
    QColor destructive;
    QColor destructiveForeground;
    QColor border;
    QColor input;
    QColor ring;
    QColor selection;
    QColor selectionForeground;

    static const Theme& light();
    static const Theme& dark();

    QColor color(ThemeRole role) const;
    // What is drawn over a role: the role's foreground where it has one, else the foreground.
    QColor on(ThemeRole role) const;

    // The palette for what the style sheet does not reach (selections, tooltips, scroll bars).
    QPalette palette() const;
    // The window's style sheet: colours of labels, buttons by kind, cards, inputs and toasts.
    QString styleSheet() const;
};
