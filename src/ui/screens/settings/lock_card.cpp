/*
 * Shows the biometric app-lock switch, and the card is visible only once the device reports the
 * check. load reads support and the stored flag once. toggle requires a passed authentication,
 * then stores the new flag and announces it through AppLockSwitch. m_busy disables the switch
 * while toggle runs. sync pushes m_supported, m_enabled and m_busy to the widgets.
 */
#include "ui/screens/settings/lock_card.h"

#include "async/spawn.h"
#include "platform/biometrics.h"
#include "state/app_lock_switch.h"
#include "state/app_providers.h"
#include "storage/settings_store.h"
#include "ui/screens/settings/switch_row.h"
#include "ui/widgets/kit_switch.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QPointer>
#include <QVBoxLayout>

BiometricLockCard::BiometricLockCard(UiContext& context, QWidget* parent)
    : KitCard(parent)
    , m_context(context)
    , m_biometrics(context.registry().read(biometricsProvider))
    , m_settings(context.registry().read(settingsStoreProvider))
    , m_lockSwitch(context.registry().read(appLockSwitchProvider))
    , m_row(new SwitchRow(QStringLiteral("biometric-lock-toggle"), QStringLiteral("lock"), this))
{
    setObjectName(QStringLiteral("settings-lock-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(m_row);
    connect(m_row->toggle(), &KitSwitch::changeRequested, this,
        [this](bool on) { spawn(toggle(on), "switching the app lock"); });
    watchState(this, m_context, [this] { sync(); });
    // m_supported starts false, so this first sync hides the card until load reports support.
    sync();
    spawn(load(), "loading the app lock setting");
}

// Visibility is set on every sync, so the card appears or disappears as soon as load sets
// m_supported.
void BiometricLockCard::sync()
{
    setVisible(m_supported);
    const AppLocalizations l10n = m_context.l10n();
    m_row->setTexts(l10n.lockSettingTitle(), l10n.lockSettingBody());
    m_row->toggle()->setValue(m_enabled);
    m_row->toggle()->setEnabled(!m_busy);
}

// Each read fails on its own to false. A failed settings read shows the switch off even on a
// supported device. Nothing changes until both reads are done and the card still exists.
QCoro::Task<void> BiometricLockCard::load()
{
    const QPointer<BiometricLockCard> self(this);
    const std::shared_ptr<Biometrics> biometrics = m_biometrics;
    const std::shared_ptr<SettingsStore> settings = m_settings;
    bool supported = false;
    try {
        supported = co_await biometrics->isSupported();
    } catch (...) {
        // A device that cannot say whether it has the check is treated as one without it.
        supported = false;
    }
    bool enabled = false;
    try {
        enabled = co_await settings->getBiometricLock();
    } catch (...) {
        enabled = false;
    }
    if (!self)
        co_return;
    m_supported = supported;
    m_enabled = enabled;
    sync();
}

// A change made while busy is dropped. The prompt text depends on the direction. Without a passed
// check nothing is stored and m_enabled keeps its value. A throw from authenticate or from storing
// skips both the announcement and the update, because the announcement follows the store.
QCoro::Task<void> BiometricLockCard::toggle(bool value)
{
    if (m_busy)
        co_return;
    const QPointer<BiometricLockCard> self(this);
    const std::shared_ptr<Biometrics> biometrics = m_biometrics;
    const std::shared_ptr<SettingsStore> settings = m_settings;
    const std::shared_ptr<AppLockSwitch> lockSwitch = m_lockSwitch;
    const AppLocalizations l10n = m_context.l10n();
    m_busy = true;
    sync();
    const QString reason = value ? l10n.lockPromptLock() : l10n.lockPromptUnlock();
    try {
        // The task is made before the wait: g++ 12 destroys temporaries of a co_await
        // expression twice.
        QCoro::Task<bool> check = biometrics->authenticate(reason);
        const bool passed = co_await std::move(check);
        // If the card went away during the check, the flag is not stored even though the check
        // passed.
        if (passed && self) {
            co_await settings->setBiometricLock(value);
            // Also when the card went meanwhile: the flag is stored, so the gate must know.
            lockSwitch->announce(value);
            if (self)
                m_enabled = value;
        }
    } catch (...) {
        // Not reported: the switch keeps its old position and the stored flag is unchanged.
    }
    if (!self)
        co_return;
    m_busy = false;
    sync();
}
