/*
 * Provides the default tab views and the home screen's wrapper around AppScaffold, which receives
 * a body factory and a bottom navigation factory. The body factory remembers the last HomeBody it
 * built, so a new body can take over that body's tab view.
 */
#include "ui/shell/home_shell.h"

#include "ui/screens/create_tab/create_tab.h"
#include "ui/screens/profiles/controllers_tab.h"
#include "ui/screens/vouchers_tab/vouchers_tab.h"
#include "ui/screens/wifi_tab/wifi_tab.h"
#include "ui/shell/app_scaffold.h"
#include "ui/shell/bottom_nav.h"
#include "ui/shell/home_body.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

QWidget* defaultTabView(HomeTab tab, UiContext& context, QWidget* previous)
{
    if (tab == HomeTab::create)
        return new CreateTab(context);
    if (tab == HomeTab::wifi)
        return new WifiTab(context);
    if (tab == HomeTab::controllers)
        return new ControllersTab(context);
    if (tab == HomeTab::vouchers) {
        auto* view = new VouchersTab(context);
        // Only the vouchers tab takes state over, and only when the previous view really is a
        // VouchersTab.
        if (auto* before = qobject_cast<VouchersTab*>(previous))
            view->takeOver(*before);
        return view;
    }
    // Any other tab gets an empty placeholder widget.
    return new QWidget;
}

HomeShell::HomeShell(UiContext& context, TabFactory tabs, QWidget* parent)
    : QWidget(parent)
    , m_scaffold(new AppScaffold(
          context,
          // A body built while the last one still lives replaces it on a layout change; one built
          // after it has gone (the settings closed) starts its tab afresh.
          [&context, tabs, last = std::make_shared<QPointer<HomeBody>>()] {
              // All copies of the factory share one QPointer, which reads null once the last body
              // is destroyed, so a later body gets no predecessor.
              auto* body = new HomeBody(context, tabs, *last);
              *last = body;
              return body;
          },
          [&context] { return new BottomNav(context); }))
{
    setObjectName(QStringLiteral("home-shell"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
}
