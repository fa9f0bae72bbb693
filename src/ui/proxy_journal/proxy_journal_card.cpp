/*
 * Shows the proxy journal settings card and keeps it current from two sources: the app state
 * (through watchState) and the journal controller's stateChanged signal, both of which call
 * sync(). sync() hides the card unless journalShown holds, and otherwise rewrites every text, the
 * switch's value and whether it can be pressed. Flipping the switch spawns setSync, which marks
 * the card busy, awaits the app controller and, on failure, keeps an error text that the status
 * line then shows ahead of the poller's phase. Share builds a one-controller profile and opens the
 * share sheet with the proxy's warning.
 */
#include "ui/proxy_journal/proxy_journal_card.h"

#include "async/spawn.h"
#include "state/app_controller.h"
#include "state/proxy_journal_controller.h"
#include "state/registry.h"
#include "ui/profile_share_sheet/profile_share_sheet.h"
#include "ui/proxy_journal/proxy_journal_dialog.h"
#include "ui/proxy_journal/proxy_journal_status.h"
#include "ui/proxy_journal/proxy_share_profile.h"
#include "ui/screens/settings/switch_row.h"
#include "ui/widgets/card_parts.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_switch.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// The four conditions under which the card shows.
bool journalShown(const AppState& state)
{
    // Read once, so every check below tests the same profile.
    const std::optional<Profile> selected = state.selectedProfile();
    // sync() dereferences proxyConfiguration, journalProfileUuid and selectedProfile() without
    // checking them, so this test is what makes those reads valid.
    return state.proxyConfiguration && selected && !selected->cloud && state.proxyConfiguration->journalProfileUuid
        && state.permitsReadVouchers();
}

} // namespace

ProxyJournalCard::ProxyJournalCard(UiContext& context, QWidget* parent)
    : KitCard(parent)
    , m_context(context)
    , m_journal(context.registry().read(proxyJournalProvider))
{
    setObjectName(QStringLiteral("proxy-journal-settings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    m_title = cardText(15, {}, this);
    m_title->setPixelSize(15, QFont::DemiBold);
    column->addWidget(m_title);
    m_privacy = cardText(13, QStringLiteral("muted"), this);
    column->addWidget(m_privacy);

    m_uuid = cardText(13, {}, this, QStringLiteral("proxy-journal-uuid"));
    m_uuid->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(m_uuid);
    m_codes = cardText(13, {}, this, QStringLiteral("proxy-journal-codes"));
    column->addWidget(m_codes);

    m_switch = new SwitchRow(QStringLiteral("proxy-journal-sync"), QString(), this);
    connect(m_switch->toggle(), &KitSwitch::changeRequested, this,
        [this](bool on) { spawn(setSync(on), "switching proxy journal sync"); });
    column->addWidget(m_switch);

    m_status = cardText(13, QStringLiteral("muted"), this, QStringLiteral("proxy-journal-status"));
    column->addWidget(m_status);

    m_open = fullWidthButton(ButtonKind::outline, QStringLiteral("proxy-journal-open"), this);
    connect(m_open, &QPushButton::clicked, this, [this] { spawn(showProxyJournal(this), "opening the proxy journal"); });
    column->addWidget(m_open);

    m_share = fullWidthButton(ButtonKind::ghost, QStringLiteral("proxy-profile-share"), this);
    connect(m_share, &QPushButton::clicked, this, [this] { share(); });
    column->addWidget(m_share);

    // Either source can change the card's visibility or its status line, so both lead to the same
    // full redraw.
    watchState(this, m_context, [this] { sync(); });
    connect(m_journal.get(), &ProxyJournalController::stateChanged, this, [this] { sync(); });
    // A first pass, so the card is hidden or filled before any change arrives.
    sync();
}

void ProxyJournalCard::sync()
{
    const AppState& state = m_context.controller().state();
    if (!journalShown(state)) {
        hide();
        return;
    }
    show();
    const AppLocalizations l10n = m_context.l10n();
    // Valid because journalShown has just checked the configuration, the selected profile and the
    // UUID.
    const ProxyConfiguration& configuration = *state.proxyConfiguration;
    const Profile selected = *state.selectedProfile();

    m_title->setText(l10n.proxyJournalTitle());
    m_privacy->setText(l10n.proxyJournalPrivacy());
    m_uuid->setText(l10n.cloudRecoveryId() + QStringLiteral(": ") + *configuration.journalProfileUuid);
    m_codes->setText(configuration.includeCodes ? l10n.proxyJournalCodesOn() : l10n.proxyJournalCodesOff());

    m_switch->setTexts(l10n.proxyJournalSync(), QString());
    m_switch->toggle()->setValue(selected.proxySync);
    // Disabled while a request is in flight. setSync also returns early when busy, so presses
    // cannot overlap.
    m_switch->toggle()->setEnabled(!m_busy);

    // Order of the status line: a failed switch first, then a pending journal as offline, then the
    // poller's phase. For example, a failure while pending still shows the failure text.
    if (m_errorText)
        m_status->setText(*m_errorText);
    else if (state.proxyJournalPending)
        m_status->setText(l10n.proxyJournalOffline());
    else
        m_status->setText(proxyJournalStatus(l10n, m_journal->state().phase));

    m_open->setCaption(l10n.proxyJournalOpen());
    m_share->setCaption(l10n.proxyJournalShare());
    // proxyShareProfile returns nothing without an active controller, so the button is offered
    // only when sharing can produce a profile.
    m_share->setEnabled(selected.activeController().has_value());
}

QCoro::Task<void> ProxyJournalCard::setSync(bool enabled)
{
    // A second request during one in flight is dropped, not queued.
    if (m_busy)
        co_return;
    m_busy = true;
    m_errorText.reset();
    // Redraw before the await so the switch is already disabled while the controller works.
    sync();
    // Lets the code tell after the await whether the card was destroyed meanwhile.
    const QPointer<ProxyJournalCard> self(this);
    // A shared owner, so the controller stays alive through the await even if the card goes.
    const std::shared_ptr<AppController> app = m_context.controllerPointer();
    bool failed = false;
    try {
        co_await app->setProxyJournalSync(enabled);
    } catch (...) {
        // The controller stores before it publishes: the switch stays where the state says.
        failed = true;
    }
    // The card is gone: no member may be touched.
    if (!self)
        co_return;
    if (failed)
        m_errorText = m_context.l10n().cloudSyncConsentFailed();
    // Busy is cleared on failure as well, so the switch can be tried again.
    m_busy = false;
    sync();
}

void ProxyJournalCard::share()
{
    // Built from the current state; when it yields none, the press does nothing.
    const std::optional<Profile> profile = proxyShareProfile(m_context.controller().state());
    if (!profile)
        return;
    // The proxy warning replaces the share sheet's standard one.
    spawn(showProfileShareSheet(this, m_context.registry(), *profile, m_context.l10n().proxyJournalShareWarning()),
        "sharing the proxy connection");
}
