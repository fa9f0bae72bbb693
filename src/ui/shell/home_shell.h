#pragma once

#include "state/app_navigation.h"

#include <QWidget>

#include <functional>

class AppScaffold;
class UiContext;

// Builds the view of a tab. `previous` is the view of the same tab that the new one replaces when
// the window crosses between the desktop and the narrow layout (still alive, about to go), so the
// new view can carry on where it was; it is null when the tab is shown afresh.
using TabFactory = std::function<QWidget*(HomeTab tab, UiContext& context, QWidget* previous)>;

// The application's tab views, one new view each time a tab is shown.
QWidget* defaultTabView(HomeTab tab, UiContext& context, QWidget* previous);

// The home screen: the visible tab with the notices above it, in the scaffold, with the bottom
// navigation of the narrow layout.
class HomeShell : public QWidget {
    Q_OBJECT
public:
    explicit HomeShell(UiContext& context, TabFactory tabs = defaultTabView, QWidget* parent = nullptr);

    AppScaffold* scaffold() const { return m_scaffold; }

private:
    AppScaffold* m_scaffold;
};
