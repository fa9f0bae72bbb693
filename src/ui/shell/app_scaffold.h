#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class DesktopShell;
class NarrowLayout;
class UiContext;

// The frame around the landing and home screens. It chooses the desktop shell (a window at
// least 900 px wide, not in reception mode) or the narrow layout, from the window's size on
// every resize and from the state on every change, and shows the settings in place of the body
// while they are open. The body is built by the child factory: anew when the layout changes
// (while the old body still lives, so it can hand its view over) and when the settings close, so
// that tab views load their data again.
class AppScaffold : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesktopWidth = 900;

    using Factory = std::function<QWidget*()>;

    // The bottom navigation factory may be empty (no navigation); only the narrow layout uses it.
    AppScaffold(UiContext& context, Factory child, Factory bottomNav = {}, QWidget* parent = nullptr);

    bool isDesktop() const { return m_mode == Mode::desktop; }
    // The layout shown now: a DesktopShell or a NarrowLayout (null before the first show).
    QWidget* layoutWidget() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Mode { none, narrow, desktop };

    void sync();
    void rebuild(Mode mode);
    // The settings view or a new child, keyed for the narrow layout's cross-fade.
    QWidget* makeBody() const;

    UiContext& m_context;
    Factory m_child;
    Factory m_bottomNav;
    Mode m_mode = Mode::none;
    bool m_settingsOpen = false;
    QPointer<DesktopShell> m_desktop;
    QPointer<NarrowLayout> m_narrow;
};
