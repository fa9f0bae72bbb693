#pragma once

#include <QObject>

#include <optional>

class QKeyEvent;
class QWidget;
class UiContext;

// The desktop shell's keys: Ctrl (or the Windows logo key, which Qt calls Meta) with "," opens
// the settings, with Shift and "P" the switcher, with the main row's "1" to "4" the tab entry at
// that position on the home screen. No other modifier may be held, and keypad digits never
// count: QShortcut would also fire on them, since Qt retries a key without its keypad flag.
// An application event filter, acting only while the focus is inside the shell, so that keys
// pressed in a dialog page (outside the shell) never act.
class DesktopShortcuts : public QObject {
    Q_OBJECT
public:
    enum class Action { settings, switcher, tab1, tab2, tab3, tab4 };

    DesktopShortcuts(UiContext& context, QWidget* shell);

    // Installed while the shell is shown.
    void setActive(bool active);

    // The bound action of a key event, given how many tab entries exist.
    static std::optional<Action> match(const QKeyEvent& event, int tabEntries);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool focusInShell() const;
    void run(Action action);

    UiContext& m_context;
    QWidget* m_shell;
    bool m_active = false;
};
