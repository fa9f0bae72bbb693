/*
 * Stacks the device settings cards in one column and keeps the tray switch, the WiFi switch and
 * the proxy-dependent cards in step with the app state. A toggle never sets its own value; it
 * sends its request to the app controller as a spawned task. Sync runs on every state change
 * through watchState, writes the stored values back into the switches and decides which cards
 * show. The self-contained cards are created here and then left alone.
 */
#include "ui/screens/settings/device_settings.h"

#include "async/spawn.h"
#include "state/app_controller.h"
#include "ui/screens/settings/history_card.h"
#include "ui/screens/settings/language_card.h"
#include "ui/screens/settings/lock_card.h"
#include "ui/screens/settings/mcp_card.h"
#include "ui/screens/settings/presets_card.h"
#include "ui/screens/settings/storage_card.h"
#include "ui/screens/settings/switch_row.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_switch.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QVBoxLayout>

namespace {

// Wraps a bare row or label in a card with 16-pixel padding and the given object name, to match
// the self-contained cards.
KitCard* cardAround(QWidget* content, const QString& key, QWidget* parent)
{
    auto* card = new KitCard(parent);
    card->setObjectName(key);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(content);
    return card;
}

} // namespace

DeviceSettings::DeviceSettings(UiContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_trayRow(new SwitchRow(QStringLiteral("menu-bar-toggle")))
    , m_wifiRow(new SwitchRow(QStringLiteral("wifi-visible-toggle")))
    , m_managedText(new KitLabel)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kCardSpacing);
    m_tray = cardAround(m_trayRow, QStringLiteral("settings-tray-card"), this);
    m_wifi = cardAround(m_wifiRow, QStringLiteral("settings-wifi-card"), this);
    m_managedText->setPixelSize(13);
    m_managedText->setTone(QStringLiteral("muted"));
    m_managedText->setWordWrap(true);
    m_managed = cardAround(m_managedText, QStringLiteral("proxy-managed-settings"), this);
    m_presets = new PresetsCard(context, this);

    column->addWidget(new LanguageCard(context, this));
    column->addWidget(m_tray);
    column->addWidget(new McpSettingsCard(context, this));
    column->addWidget(m_wifi);
    column->addWidget(new BiometricLockCard(context, this));
    column->addWidget(m_managed);
    column->addWidget(m_presets);
    column->addWidget(new WindowsStorageCard(context, this));
    column->addWidget(new VoucherHistoryCard(context, {}, this));

    // The lambdas hold the shared controller pointer, so the controller outlives any request they
    // start.
    const std::shared_ptr<AppController> app = m_context.controllerPointer();
    // The controller flips the stored mode itself and moves the switch back when that fails.
    connect(m_trayRow->toggle(), &KitSwitch::changeRequested, this,
        [app] { spawn(app->toggleMenuBarMode(), "switching the tray mode"); });
    // The new value is shown once it is stored; a failure becomes the state's error.
    connect(m_wifiRow->toggle(), &KitSwitch::changeRequested, this,
        [app](bool on) { spawn(app->setWifiVisible(on), "switching the WiFi tab"); });
    watchState(this, m_context, [this] { sync(); });
    sync();
}

void DeviceSettings::sync()
{
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();
    // Texts are set on every sync, so a language change reaches the switch rows.
    m_trayRow->setTexts(l10n.settingsTrayTitleOther(), l10n.settingsTrayBodyOther());
    m_trayRow->toggle()->setValue(state.menuBarModeEnabled);
    // A voucher proxy decides over WiFi itself.
    m_wifi->setVisible(!state.proxyInfo && !state.proxyConfiguration);
    m_wifiRow->setTexts(l10n.settingsWifiTitle(), l10n.settingsWifiBody());
    m_wifiRow->toggle()->setValue(state.wifiVisible);
    // The managed note and the presets card exclude each other: isManaged picks which one shows.
    m_managed->setVisible(state.isManaged());
    m_managedText->setText(l10n.proxySettingsManaged());
    m_presets->setVisible(!state.isManaged());
}
