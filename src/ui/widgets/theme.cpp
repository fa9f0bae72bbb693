/*
 * Builds the two fixed themes and answers colour questions about them. makeLight and makeDark fill
 * every field of a Theme, and light() and dark() each build theirs once and hand out the same
 * reference from then on. color() looks a role up, on() gives what is drawn over it, and palette()
 * copies the colours into a QPalette for the parts the style sheet does not reach. The style sheet
 * itself is generated in theme_style_sheet.cpp from the same fields.
 */
#include "ui/widgets/theme.h"

namespace {

Theme makeLight()
{
    Theme t;
    t.isDark = false;
    t.background = QColor("#f7f8fa");
    t.foreground = QColor("#14171f");
    t.card = QColor("#ffffff");
    // These copies read foreground, so they must come after foreground is set; placed earlier they
    // would copy a default-constructed QColor.
    t.cardForeground = t.foreground;
    t.popover = QColor("#ffffff");
    t.popoverForeground = t.foreground;
    t.primary = QColor("#2563eb");
    t.primaryForeground = QColor("#ffffff");
    t.secondary = QColor("#eef0f4");
    t.secondaryForeground = QColor("#1f2430");
    t.muted = QColor("#eceef2");
    t.mutedForeground = QColor("#5f6675");
    t.accent = QColor("#e3ebfd");
    t.accentForeground = QColor("#1d4ed8");
    t.destructive = QColor("#dc2626");
    t.destructiveForeground = QColor("#ffffff");
    t.border = QColor("#dde1e8");
    t.input = QColor("#cfd4dd");
    t.ring = QColor("#93b4f5");
    t.selection = QColor("#dbe6fe");
    t.selectionForeground = QColor("#14171f");
    return t;
}

Theme makeDark()
{
    Theme t;
    t.isDark = true;
    t.background = QColor("#101319");
    t.foreground = QColor("#eef0f5");
    t.card = QColor("#181c24");
    t.cardForeground = t.foreground;
    t.popover = QColor("#1d222b");
    t.popoverForeground = t.foreground;
    t.primary = QColor("#3b82f6");
    t.primaryForeground = QColor("#ffffff");
    t.secondary = QColor("#252a34");
    t.secondaryForeground = QColor("#e4e7ee");
    t.muted = QColor("#232833");
    t.mutedForeground = QColor("#9aa2b1");
    t.accent = QColor("#1e2a44");
    t.accentForeground = QColor("#9cc0ff");
    t.destructive = QColor("#ef4444");
    t.destructiveForeground = QColor("#ffffff");
    t.border = QColor("#2c323d");
    t.input = QColor("#363d4a");
    t.ring = QColor("#2f5fb8");
    t.selection = QColor("#1e3a6e");
    t.selectionForeground = QColor("#eef0f5");
    return t;
}

} // namespace

const Theme& Theme::light()
{
    // A function-local static is built on the first call, and since C++11 that first call is
    // thread-safe; later calls return the same object, so the reference stays valid for the whole
    // run.
    static const Theme theme = makeLight();
    return theme;
}

const Theme& Theme::dark()
{
    static const Theme theme = makeDark();
    return theme;
}

// Every enumerator has a case here, so the final return is reached only for a value outside the
// enumeration, such as a cast integer, and then yields foreground.
QColor Theme::color(ThemeRole role) const
{
    switch (role) {
    case ThemeRole::background:
        return background;
    case ThemeRole::foreground:
        return foreground;
    case ThemeRole::card:
        return card;
    case ThemeRole::popover:
        return popover;
    case ThemeRole::primary:
        return primary;
    case ThemeRole::secondary:
        return secondary;
    case ThemeRole::muted:
        return muted;
    case ThemeRole::mutedForeground:
        return mutedForeground;
    case ThemeRole::accent:
        return accent;
    case ThemeRole::destructive:
        return destructive;
    case ThemeRole::border:
        return border;
    case ThemeRole::input:
        return input;
    case ThemeRole::ring:
        return ring;
    case ThemeRole::selection:
        return selection;
    }
    return foreground;
}

// Roles without a foreground of their own (background, foreground, mutedForeground, border, input,
// ring) take the default, so on(ThemeRole::border) gives foreground. on(ThemeRole::muted) gives
// mutedForeground, the same colour as color(ThemeRole::mutedForeground).
QColor Theme::on(ThemeRole role) const
{
    switch (role) {
    case ThemeRole::card:
        return cardForeground;
    case ThemeRole::popover:
        return popoverForeground;
    case ThemeRole::primary:
        return primaryForeground;
    case ThemeRole::secondary:
        return secondaryForeground;
    case ThemeRole::muted:
        return mutedForeground;
    case ThemeRole::accent:
        return accentForeground;
    case ThemeRole::destructive:
        return destructiveForeground;
    case ThemeRole::selection:
        return selectionForeground;
    default:
        return foreground;
    }
}

// The two-argument setColor sets a role in every colour group (active, inactive and disabled), and
// roles left unset keep QPalette's defaults.
QPalette Theme::palette() const
{
    QPalette p;
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, foreground);
    p.setColor(QPalette::Base, card);
    p.setColor(QPalette::AlternateBase, muted);
    p.setColor(QPalette::Text, foreground);
    p.setColor(QPalette::PlaceholderText, mutedForeground);
    p.setColor(QPalette::Button, secondary);
    p.setColor(QPalette::ButtonText, secondaryForeground);
    p.setColor(QPalette::Highlight, selection);
    p.setColor(QPalette::HighlightedText, selectionForeground);
    p.setColor(QPalette::ToolTipBase, popover);
    p.setColor(QPalette::ToolTipText, popoverForeground);
    p.setColor(QPalette::Link, primary);
    p.setColor(QPalette::Mid, border);
    // These three override only the disabled group, so they must follow the all-group calls above;
    // placed earlier they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::WindowText, mutedForeground);
    p.setColor(QPalette::Disabled, QPalette::Text, mutedForeground);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, mutedForeground);
    return p;
}
