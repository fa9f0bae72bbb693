#include "ui/screens/settings/settings_view.h"

#include "state/app_controller.h"
#include "ui/cloud/settings/cloud_settings_card.h"
#include "ui/proxy_journal/proxy_journal_card.h"
#include "ui/screens/settings/about_card.h"
#include "ui/screens/settings/device_settings.h"
#include "ui/screens/settings/links_card.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"
#include "ui/widgets/clear_scroll_area.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SettingsView::SettingsView(UiContext& context, QWidget* parent)
    : QScrollArea(parent)
    , m_context(context)
{
    makeClearScrollArea(this);
    auto* body = new QWidget;
    auto* centring = new QHBoxLayout(body);
    centring->setContentsMargins(16, 16, 16, 24);
    auto* column = new QWidget(body);
    column->setMaximumWidth(kMaxColumnWidth);
    centring->addStretch(1);
    centring->addWidget(column, 1000);
    centring->addStretch(1);
    m_cards = new QVBoxLayout(column);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(DeviceSettings::kCardSpacing);
    // The proxy journal's and the cloud's cards come before the links, outside the device cards:
    // they show in every mode and keep their place when those come and go. The proxy journal's
    // hides itself, taking no room, unless the connection has a journal it may read.
    m_cards->addWidget(new ProxyJournalCard(context, column));
    m_cards->addWidget(new CloudSettingsCard(context, column));
    m_cards->addWidget(new LinksCard(context, column));
    m_cards->addWidget(new AboutCard(context, column));
    m_cards->addStretch(1);
    setClearWidget(this, body);

    watchState(this, m_context, [this] { sync(); });
    sync();
}

void SettingsView::sync()
{
    const bool device = !m_context.controller().state().sharedCloudMode();
    if (device && !m_device) {
        m_device = new DeviceSettings(m_context, m_cards->parentWidget());
        m_cards->insertWidget(0, m_device);
        m_device->show();
    } else if (!device && m_device) {
        // This sync may run inside one of the device cards' own handlers.
        m_device->hide();
        m_device->deleteLater();
        m_device = nullptr;
    }
}
