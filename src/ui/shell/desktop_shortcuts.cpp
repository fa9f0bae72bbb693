/*
 * Turns key events anywhere in the application into shell actions while the shell is shown.
 * setActive installs or removes an application-wide event filter. eventFilter keeps only the
 * delivery to the focus widget, checks that focus lies inside the shell, and asks match() for an
 * action given the current number of tab entries. It claims a match on ShortcutOverride and runs
 * it on KeyPress; run() forwards each action to the app controller or opens the console switcher.
 */
#include "ui/shell/desktop_shortcuts.h"

#include "async/spawn.h"
#include "state/app_controller.h"
#include "ui/shell/console_switcher.h"
#include "ui/shell/tab_entries.h"
#include "ui/widgets/ui_context.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

DesktopShortcuts::DesktopShortcuts(UiContext& context, QWidget* shell)
    : QObject(shell)
    , m_context(context)
    , m_shell(shell)
{
}

void DesktopShortcuts::setActive(bool active)
{
    // Keeps installs and removals paired, so a repeated show or hide changes nothing.
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

std::optional<DesktopShortcuts::Action> DesktopShortcuts::match(const QKeyEvent& event, int tabEntries)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & Qt::KeypadModifier)
        return std::nullopt;
    const bool shift = modifiers & Qt::ShiftModifier;
    // Everything held besides Shift must be exactly Control or exactly Meta, so Ctrl+Alt+1 or
    // Ctrl+Meta+1 match nothing.
    const Qt::KeyboardModifiers command = modifiers & ~Qt::ShiftModifier;
    if (command != Qt::ControlModifier && command != Qt::MetaModifier)
        return std::nullopt;
    const int key = event.key();
    if (key == Qt::Key_P)
        return shift ? std::optional(Action::switcher) : std::nullopt;
    // The remaining bindings refuse Shift, so Ctrl+Shift+1 does nothing.
    if (shift)
        return std::nullopt;
    if (key == Qt::Key_Comma)
        return Action::settings;
    // Example with three entries: Ctrl+3 gives offset 2 < 3 and maps to tab3; Ctrl+4 gives 3, not
    // < 3, and is ignored. The mapping needs tab1 to tab4 to be consecutive enum values.
    if (key >= Qt::Key_1 && key <= Qt::Key_4 && key - Qt::Key_1 < tabEntries)
        return Action(int(Action::tab1) + (key - Qt::Key_1));
    return std::nullopt;
}

bool DesktopShortcuts::focusInShell() const
{
    QWidget* focused = QApplication::focusWidget();
    // A null focus widget, as when no widget has focus, counts as outside.
    return focused && (focused == m_shell || m_shell->isAncestorOf(focused));
}

bool DesktopShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // Each event reaches the filter once per widget it propagates through; only the delivery to
    // the focus widget itself counts.
    if (watched != QApplication::focusWidget() || !focusInShell())
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Built from the current state on every key event, so the accepted digits follow how many tabs
    // exist now.
    const int entries = int(tab_entries::desktop(m_context.controller().state(), m_context.l10n()).size());
    const std::optional<Action> action = match(*key, entries);
    if (!action)
        return QObject::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // Claims the combination, so that no child takes it and the key press comes here.
        key->accept();
        return true;
    }
    // Returning true keeps the key press from reaching the focus widget.
    run(*action);
    return true;
}

void DesktopShortcuts::run(Action action)
{
    AppController& app = m_context.controller();
    switch (action) {
    case Action::settings:
        app.openSettings();
        return;
    case Action::switcher:
        spawn(showConsoleSwitcher(m_shell, profileShareSheetAction()), "the console switcher from its shortcut");
        return;
    case Action::tab1:
    case Action::tab2:
    case Action::tab3:
    case Action::tab4: {
        const AppState& state = app.state();
        // Tab shortcuts act only on the home screen; elsewhere the key is still consumed but
        // nothing happens.
        if (state.screen != AppScreen::home)
            return;
        const auto entries = tab_entries::desktop(state, m_context.l10n());
        const int position = int(action) - int(Action::tab1);
        // The position was checked against the entry count in match(), built from the same state
        // during this event.
        const HomeTab tab = entries.at(position).tab;
        // Settings are closed first so that the selected tab actually becomes visible.
        app.closeSettings();
        app.selectTab(tab);
        return;
    }
    }
}
