/*
 * Hosts the app's top-level body and switches it between a desktop shell and a narrow layout with
 * bottom navigation. sync runs on state changes, show and resize. It picks desktop when the window
 * is at least kDesktopWidth wide and reception mode is off. A mode change rebuilds the whole
 * layout; otherwise only the body is swapped when settings open or close. After a rebuild just one
 * of m_desktop and m_narrow is set, and makeBody builds a new body on each call.
 */
#include "ui/shell/app_scaffold.h"

#include "state/app_controller.h"
#include "ui/screens/settings/settings_view.h"
#include "ui/shell/desktop_shell.h"
#include "ui/shell/narrow_layout.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QVBoxLayout>

AppScaffold::AppScaffold(UiContext& context, Factory child, Factory bottomNav, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_child(std::move(child))
    , m_bottomNav(std::move(bottomNav))
{
    setObjectName(QStringLiteral("app-scaffold"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Every state change reruns sync, which does nothing while the scaffold is hidden.
    watchState(this, context, [this] { sync(); });
}

QWidget* AppScaffold::layoutWidget() const
{
    // Both are null before the first rebuild.
    if (m_desktop)
        return m_desktop;
    return m_narrow;
}

void AppScaffold::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    sync();
}

void AppScaffold::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sync();
}

QWidget* AppScaffold::makeBody() const
{
    if (m_settingsOpen) {
        auto* settings = new SettingsView(m_context);
        settings->setObjectName(QStringLiteral("settings-view"));
        return settings;
    }
    // The child keeps its own key inside the body's.
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("screen-body"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_child());
    return body;
}

void AppScaffold::sync()
{
    // Nothing is built before the window it is shown in has its size.
    if (!isVisible())
        return;
    const AppState& state = m_context.controller().state();
    // Reception mode forces the narrow layout even on a wide window.
    const bool desktop = window()->width() >= kDesktopWidth && !state.receptionMode();
    const Mode mode = desktop ? Mode::desktop : Mode::narrow;
    // A mode change rebuilds with the current settings flag, so the settings check below is
    // skipped.
    if (mode != m_mode) {
        m_settingsOpen = state.settingsOpen;
        rebuild(mode);
        return;
    }
    // With the same mode and the same settings flag nothing is rebuilt, so resizes within one mode
    // only cost this check.
    if (state.settingsOpen == m_settingsOpen)
        return;
    m_settingsOpen = state.settingsOpen;
    if (m_desktop) {
        m_desktop->setContent(makeBody());
    } else if (m_narrow) {
        m_narrow->setBody(makeBody(), true);
        // The bottom navigation is hidden while settings are open.
        m_narrow->setBottomNavShown(!m_settingsOpen);
    }
}

void AppScaffold::rebuild(Mode mode)
{
    // Read before either pointer is reassigned, since layoutWidget prefers m_desktop.
    QWidget* old = layoutWidget();
    m_mode = mode;
    QWidget* shown;
    if (mode == Mode::desktop) {
        m_desktop = new DesktopShell(m_context, makeBody());
        shown = m_desktop;
    } else {
        // An empty m_bottomNav gives the narrow layout no bottom navigation.
        m_narrow = new NarrowLayout(m_context, makeBody(), m_bottomNav ? m_bottomNav() : nullptr);
        m_narrow->setBottomNavShown(!m_settingsOpen);
        shown = m_narrow;
    }
    if (old) {
        // It may be inside the event that led here.
        old->hide();
        // Deletion is deferred; hiding first takes the old layout off screen at once.
        old->deleteLater();
    }
    // Clears the pointer of the replaced layout, so layoutWidget and sync reach only the new one.
    m_desktop = mode == Mode::desktop ? m_desktop : nullptr;
    m_narrow = mode == Mode::narrow ? m_narrow : nullptr;
    layout()->addWidget(shown);
    shown->show();
}
