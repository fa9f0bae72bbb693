/*
 * Shows and drives the switch between per-user and shared storage of a WindowsAppStore. sync
 * rebuilds every text and the switch from the store on each state change. toggle asks for
 * confirmation, marks the card busy, runs the store's enable or disable step, then records whether
 * that step threw. m_busy disables the switch while a change runs, and m_failedFlag keeps the
 * failure note visible until the next confirmed attempt.
 */
#include "ui/screens/settings/storage_card.h"

#include "async/spawn.h"
#include "state/app_providers.h"
#include "storage/windows_app_store.h"
#include "ui/screens/settings/switch_row.h"
#include "ui/widgets/confirm_alert.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_switch.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QPointer>
#include <QVBoxLayout>

WindowsStorageCard::WindowsStorageCard(UiContext& context, QWidget* parent)
    : KitCard(parent)
    , m_context(context)
    , m_store(context.registry().read(windowsAppStoreProvider))
    , m_row(new SwitchRow(QStringLiteral("storage-shared-toggle"), {}, this))
    , m_location(new KitLabel(this))
    , m_failed(new KitLabel(this))
{
    setObjectName(QStringLiteral("settings-storage-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(m_row);
    m_location->setObjectName(QStringLiteral("storage-location"));
    m_location->setPixelSize(12);
    m_location->setTone(QStringLiteral("muted"));
    m_location->setWordWrap(true);
    m_location->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_failed->setObjectName(QStringLiteral("storage-shared-failed"));
    m_failed->setPixelSize(13);
    m_failed->setTone(QStringLiteral("destructive"));
    m_failed->setWordWrap(true);
    column->addWidget(m_location);
    column->addWidget(m_failed);
    // A request does not flip the switch by itself: toggle runs, and a later sync sets the value
    // from the store.
    connect(m_row->toggle(), &KitSwitch::changeRequested, this,
        [this](bool on) { spawn(toggle(on), "switching the shared storage"); });
    watchState(this, m_context, [this] { sync(); });
    sync();
}

void WindowsStorageCard::sync()
{
    // m_store may be null; the card then hides, and every later step here needs the store.
    setVisible(m_store != nullptr);
    if (!m_store)
        return;
    const AppLocalizations l10n = m_context.l10n();
    m_row->setTexts(l10n.storageSharedTitle(), l10n.storageSharedBody());
    // One file-existence check: the switch follows what is on disk now.
    m_row->toggle()->setValue(m_store->isShared());
    m_row->toggle()->setEnabled(!m_busy);
    m_location->setText(l10n.storageLocation(m_store->location()));
    m_failed->setText(l10n.storageSharedFailed());
    m_failed->setVisible(m_failedFlag);
}

QCoro::Task<void> WindowsStorageCard::toggle(bool value)
{
    // A second request while a change runs, or with no store, does nothing.
    if (m_busy || !m_store)
        co_return;
    // The card may be destroyed during either wait. The guarded pointer is checked after each one,
    // and the store is kept alive by its own shared pointer.
    const QPointer<WindowsStorageCard> self(this);
    const std::shared_ptr<WindowsAppStore> store = m_store;
    const AppLocalizations l10n = m_context.l10n();
    // The task is made before the wait: g++ 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<bool> asked
        = showConfirmAlert(this, value ? l10n.storageSharedEnableTitle() : l10n.storageSharedDisableTitle(),
            value ? l10n.storageSharedEnableBody() : l10n.storageSharedDisableBody(),
            QStringLiteral("storage-shared-confirm"), value ? l10n.storageSharedEnable() : l10n.storageSharedDisable());
    const bool yes = co_await std::move(asked);
    // A refusal ends here with the switch unchanged. m_busy is checked again because another
    // toggle may have started while this dialog was open.
    if (!yes || !self || m_busy)
        co_return;
    m_busy = true;
    m_failedFlag = false;
    // This sync disables the switch and hides an old failure note before the store is called.
    sync();
    bool failed = false;
    try {
        if (value)
            co_await store->enableShared();
        else
            co_await store->disableShared();
    } catch (...) {
        // Any exception from the store counts as a failure; its detail is not shown.
        failed = true;
    }
    // If the card went away during the store call, no member may be touched.
    if (!self)
        co_return;
    m_failedFlag = failed;
    m_busy = false;
    // The last sync re-enables the switch and reads the store again, so after a failure it shows
    // whatever state the file reached.
    sync();
}
