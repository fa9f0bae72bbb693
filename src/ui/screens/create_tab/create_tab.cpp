#include "ui/screens/create_tab/create_tab.h"

#include "async/spawn.h"
#include "l10n/localization_scope.h"
#include "state/app_controller.h"
#include "ui/managed_proxy/managed_voucher_form.h"
#include "ui/screens/create_tab/create_form.h"
#include "ui/screens/create_tab/create_form_rules.h"
#include "ui/screens/create_tab/create_result_card.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"
#include "ui/widgets/clear_scroll_area.h"

#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

CreateTab::CreateTab(UiContext& context, QWidget* parent)
    : QScrollArea(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("create-tab"));
    makeClearScrollArea(this);
    auto* body = new QWidget;
    // The pages lie in one column and only the shown one is visible, so the column is as high
    // as that page and a short result does not keep the form's height.
    m_pages = new QVBoxLayout(body);
    m_pages->setContentsMargins(16, 16, 16, 16);
    m_pages->setSpacing(0);
    m_result = new CreateResultCard(context, body);
    m_form = new CreateForm(context, body);
    m_pages->addWidget(m_result);
    m_pages->addWidget(m_form);
    m_pages->addStretch(1);
    setClearWidget(this, body);

    watchState(this, m_context, [this] { sync(); });
    sync();
}

void CreateTab::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // After the first frame; the timer is this tab's, so it never fires once the tab is gone.
    QTimer::singleShot(0, this, [app = m_context.controllerPointer()] {
        spawn(app->loadWifiNetworks(), "loading WiFi networks for the create tab");
    });
}

void CreateTab::sync()
{
    const AppState& state = m_context.controller().state();
    const bool result = !state.created.isEmpty();
    const bool presetOnly = !result && state.presetOnly();
    // The result opens from its top, not where the form's Create button was scrolled to.
    const bool opening = result && m_result->isHidden();
    if (result)
        m_result->sync();
    m_result->setVisible(result);
    if (opening)
        verticalScrollBar()->setValue(0);
    m_form->setVisible(!result && !presetOnly);
    if (presetOnly && !m_managed) {
        const std::shared_ptr<AppController> app = m_context.controllerPointer();
        m_managed = new ManagedVoucherForm(
            m_context, [app](CreateVoucherRequest request) { create_form::startCreate(app, std::move(request)); },
            [app](Site site) { app->selectSite(std::move(site)); }, m_pages->parentWidget());
        m_pages->insertWidget(1, m_managed);
        m_managed->show();
    } else if (!presetOnly && m_managed) {
        // This sync may run inside one of the form's own handlers.
        m_managed->hide();
        m_managed->deleteLater();
        m_managed = nullptr;
    }
}
