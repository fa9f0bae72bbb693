#include "ui/shell/home_shell.h"

#include "ui/screens/create_tab/create_tab.h"
#include "ui/screens/profiles/controllers_tab.h"
#include "ui/screens/vouchers_tab/vouchers_tab.h"
#include "ui/screens/wifi_tab/wifi_tab.h"
#include "ui/shell/app_scaffold.h"
#include "ui/shell/bottom_nav.h"
#include "ui/shell/home_body.h"

#include <QVBoxLayout>

QWidget* defaultTabView(HomeTab tab, UiContext& context)
{
    if (tab == HomeTab::create)
        return new CreateTab(context);
    if (tab == HomeTab::wifi)
        return new WifiTab(context);
    if (tab == HomeTab::controllers)
        return new ControllersTab(context);
    if (tab == HomeTab::vouchers)
        return new VouchersTab(context);
    return new QWidget;
}

HomeShell::HomeShell(UiContext& context, TabFactory tabs, QWidget* parent)
    : QWidget(parent)
    , m_scaffold(new AppScaffold(
          context, [&context, tabs] { return new HomeBody(context, tabs); },
          [&context] { return new BottomNav(context); }))
{
    setObjectName(QStringLiteral("home-shell"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
}
