/*
 * Settings card for the MCP server. It is built only when mcpSupportedProvider reports support;
 * otherwise it hides itself with no children, no connections and an empty m_controller. Switches
 * and buttons start coroutines on the shared McpController. sync redraws everything from the
 * controller's status on statusChanged and on localization changes, so the card shows what the
 * controller holds rather than what was requested. Store failures pass through saved, which shows
 * the "not saved" toast and re-syncs. Copy actions put text on the clipboard and confirm with a
 * toast.
 */
#include "ui/screens/settings/mcp_card.h"

#include "app_info.h"
#include "async/spawn.h"
#include "l10n/localization_scope.h"
#include "mcp/mcp_client_config.h"
#include "mcp/mcp_controller.h"
#include "mcp/mcp_providers.h"
#include "platform/clipboard.h"
#include "ui/screens/settings/mcp_status_line.h"
#include "ui/screens/settings/mcp_token_text.h"
#include "ui/screens/settings/switch_row.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_switch.h"
#include "ui/widgets/run_guarded.h"
#include "ui/widgets/shared_views.h"
#include "ui/widgets/toaster.h"
#include "ui/widgets/ui_context.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Fixed 32-pixel height, so the buttons line up in the token row and in the copy buttons.
KitButton* smallButton(ButtonKind kind, const QString& key, QWidget* parent)
{
    auto* button = new KitButton(kind, parent);
    button->setObjectName(key);
    button->setFixedHeight(32);
    return button;
}

} // namespace

McpSettingsCard::McpSettingsCard(UiContext& context, QWidget* parent)
    : KitCard(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("mcp-card"));
    // Hidden, the card takes no room in the settings column and adds no gap there.
    if (!*context.registry().read(mcpSupportedProvider)) {
        hide();
        return;
    }
    m_controller = context.registry().read(mcpControllerProvider);

    // Everything from here on exists only on a supported device, and sync is connected only below.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    m_header = new SwitchRow(QStringLiteral("mcp-toggle"), QStringLiteral("robot"), this);
    column->addWidget(m_header);

    // The status, token and copy controls sit in one widget, so sync can hide all of them with one
    // call while the server is off.
    m_details = new QWidget(this);
    auto* details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(8);
    m_status = new McpStatusLine(m_details);
    m_status->setObjectName(QStringLiteral("mcp-status"));
    details->addWidget(m_status);
    m_retry = new KitButton(ButtonKind::ghost, m_details);
    m_retry->setObjectName(QStringLiteral("mcp-retry"));
    details->addWidget(m_retry, 0, Qt::AlignLeft);
    m_tokenLabel = new KitLabel(m_details);
    m_tokenLabel->setPixelSize(12, QFont::DemiBold);
    details->addWidget(m_tokenLabel);

    auto* tokenRow = new QHBoxLayout;
    tokenRow->setSpacing(8);
    m_token = new KitLabel(m_details);
    m_token->setObjectName(QStringLiteral("mcp-token"));
    // The token is shown in the system's fixed-width font at 13 pixels.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    m_token->setFont(mono);
    m_token->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    tokenRow->addWidget(m_token, 1);
    m_tokenVisibility = smallButton(ButtonKind::ghost, QStringLiteral("mcp-token-visibility"), m_details);
    tokenRow->addWidget(m_tokenVisibility);
    details->addLayout(tokenRow);

    auto* buttons = new QWidget(m_details);
    auto* flow = new FlowLayout(buttons, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    m_copyClaudeCode = smallButton(ButtonKind::outline, QStringLiteral("mcp-copy-claude-code"), buttons);
    m_copyClaudeDesktop = smallButton(ButtonKind::outline, QStringLiteral("mcp-copy-claude-desktop"), buttons);
    m_copyOther = smallButton(ButtonKind::outline, QStringLiteral("mcp-copy-other"), buttons);
    m_copyToken = smallButton(ButtonKind::outline, QStringLiteral("mcp-copy-token"), buttons);
    m_newToken = smallButton(ButtonKind::ghost, QStringLiteral("mcp-new-token"), buttons);
    for (KitButton* button : { m_copyClaudeCode, m_copyClaudeDesktop, m_copyOther, m_copyToken, m_newToken })
        flow->addWidget(button);
    details->addWidget(buttons);

    m_allowRevoke = new SwitchRow(QStringLiteral("mcp-allow-revoke"), {}, m_details);
    details->addWidget(m_allowRevoke);
    m_lockNote = new KitLabel(m_details);
    m_lockNote->setPixelSize(12);
    m_lockNote->setTone(QStringLiteral("muted"));
    m_lockNote->setWordWrap(true);
    details->addWidget(m_lockNote);
    column->addWidget(m_details);

    m_guide = new KitButton(ButtonKind::ghost, this);
    m_guide->setObjectName(QStringLiteral("mcp-guide"));
    column->addWidget(m_guide, 0, Qt::AlignLeft);

    connect(m_header->toggle(), &KitSwitch::changeRequested, this,
        [this](bool on) { spawn(switchServer(on), "switching the MCP server"); });
    connect(m_allowRevoke->toggle(), &KitSwitch::changeRequested, this,
        [this](bool on) { spawn(switchAllowRevoke(on), "switching MCP revoking"); });
    connect(m_retry, &QAbstractButton::clicked, this, [this] { spawn(retryServer(), "restarting the MCP server"); });
    connect(m_newToken, &QAbstractButton::clicked, this, [this] { spawn(makeNewToken(), "making a new MCP token"); });
    // Showing the token is a local flag only; nothing is stored, and sync re-renders the text.
    connect(m_tokenVisibility, &QAbstractButton::clicked, this, [this] {
        m_tokenShown = !m_tokenShown;
        sync();
    });
    // The buttons copy what the status holds now, which is what the last sync showed.
    const auto copyWithUrl = [this](QString (*snippet)(QString, QString)) {
        const McpStatus& status = m_controller->status();
        if (const std::optional<QString> url = status.url(); url && status.settings)
            copy(snippet(*url, status.settings->token));
    };
    connect(m_copyClaudeCode, &QAbstractButton::clicked, this, [copyWithUrl] { copyWithUrl(&claudeCodeCommand); });
    connect(m_copyClaudeDesktop, &QAbstractButton::clicked, this, [copyWithUrl] { copyWithUrl(&claudeDesktopConfig); });
    connect(m_copyOther, &QAbstractButton::clicked, this, [copyWithUrl] { copyWithUrl(&httpClientConfig); });
    // Needs only settings, not a running server, so the token can be copied while the server is
    // stopped.
    connect(m_copyToken, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<McpSettings>& settings = m_controller->status().settings)
            copy(settings->token);
    });
    // The guide sheet opens on the product site's tutorial path.
    connect(m_guide, &QAbstractButton::clicked, this, [this] {
        const QUrl guide(QString::fromUtf8(app_info::kProductSite) + QStringLiteral("/tutorials/ai-assistants"));
        runGuarded(this, showWebSheet(this, m_context.l10n().mcpGuide(), guide), "opening the MCP guide");
    });
    connect(m_controller.get(), &McpController::statusChanged, this, &McpSettingsCard::sync);
    connect(&m_context.localization(), &LocalizationScope::changed, this, &McpSettingsCard::sync);
    sync();
}

// The server counts as enabled only when settings exist and say so. The header switch stays
// disabled until settings have loaded. Retry appears only for the failed run state, and the three
// copy buttons only while the status has a URL.
void McpSettingsCard::sync()
{
    const AppLocalizations l10n = m_context.l10n();
    const McpStatus& status = m_controller->status();
    const std::optional<McpSettings>& settings = status.settings;
    const bool enabled = settings && settings->enabled;

    m_header->setTexts(l10n.mcpTitle(), l10n.mcpBody());
    m_header->toggle()->setValue(enabled);
    m_header->toggle()->setEnabled(settings.has_value());
    m_guide->setCaption(l10n.mcpGuide() + QStringLiteral(" →"));

    m_details->setVisible(enabled);
    m_status->setStatus(status, l10n);
    m_retry->setCaption(l10n.mcpRetry());
    m_retry->setVisible(status.run == McpRunState::failed);
    m_tokenLabel->setText(l10n.mcpTokenLabel());
    // While masked the label, and so what assistive technology reads, holds only the mask.
    m_token->setText(settings ? mcpTokenText(settings->token, m_tokenShown) : QString());
    m_token->setAccessibleName(l10n.mcpTokenLabel());
    m_tokenVisibility->setCaption(m_tokenShown ? l10n.mcpHideToken() : l10n.mcpShowToken());
    const bool runs = status.url().has_value();
    m_copyClaudeCode->setCaption(l10n.mcpCopyClaudeCode());
    m_copyClaudeCode->setVisible(runs);
    m_copyClaudeDesktop->setCaption(l10n.mcpCopyClaudeDesktop());
    m_copyClaudeDesktop->setVisible(runs);
    m_copyOther->setCaption(l10n.mcpCopyOtherClients());
    m_copyOther->setVisible(runs);
    m_copyToken->setCaption(l10n.mcpCopyToken());
    m_newToken->setCaption(l10n.mcpNewToken());
    m_allowRevoke->setTexts(l10n.mcpAllowRevokeTitle(), l10n.mcpAllowRevokeBody());
    // With no settings loaded, the allow-revoke switch shows off.
    m_allowRevoke->toggle()->setValue(settings && settings->allowRevoke);
    m_lockNote->setText(l10n.mcpLockNote());
}

// Copies first, then confirms with a short toast.
void McpSettingsCard::copy(const QString& text)
{
    m_context.clipboard().setText(text);
    m_context.toaster().show(Toast { m_context.l10n().mcpCopied() });
}

void McpSettingsCard::showSaveFailed()
{
    const AppLocalizations l10n = m_context.l10n();
    m_context.toaster().show(Toast { l10n.saveFailedTitle(), l10n.saveFailedBody(), ToastVariant::destructive,
        QStringLiteral("save-failed-toast") });
}

// Awaits a change and reports whether it succeeded. On failure it shows the toast and syncs, so
// the switches return to the status's old values. On success it does not sync; the card then
// redraws only when statusChanged or the localization fires.
QCoro::Task<bool> McpSettingsCard::saved(QCoro::Task<void> change)
{
    const QPointer<McpSettingsCard> self(this);
    bool ok = true;
    try {
        co_await std::move(change);
    } catch (...) {
        // A store write or a settings load that failed: the status still holds the old settings.
        ok = false;
    }
    if (self && !ok) {
        showSaveFailed();
        sync();
    }
    co_return ok;
}

// The bool from saved is ignored, because saved already handled a failure.
QCoro::Task<void> McpSettingsCard::switchServer(bool enabled)
{
    const std::shared_ptr<McpController> controller = m_controller;
    // The tasks are made before the wait: g++ 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<bool> saving = saved(controller->setEnabled(enabled));
    co_await std::move(saving);
}

QCoro::Task<void> McpSettingsCard::switchAllowRevoke(bool allowRevoke)
{
    const std::shared_ptr<McpController> controller = m_controller;
    QCoro::Task<bool> saving = saved(controller->setAllowRevoke(allowRevoke));
    co_await std::move(saving);
}

// The success toast appears only when the save succeeded and the card still exists.
QCoro::Task<void> McpSettingsCard::makeNewToken()
{
    const QPointer<McpSettingsCard> self(this);
    const std::shared_ptr<McpController> controller = m_controller;
    QCoro::Task<bool> saving = saved(controller->regenerateToken());
    const bool done = co_await std::move(saving);
    if (!self || !done)
        co_return;
    m_context.toaster().show(Toast { m_context.l10n().mcpNewTokenDone() });
}

QCoro::Task<void> McpSettingsCard::retryServer()
{
    // A start that fails shows as the failed status; only a failure to read the settings gets here.
    const std::shared_ptr<McpController> controller = m_controller;
    // This is not wrapped in saved, so a failure to read the settings leaves this task for spawn,
    // with no toast.
    QCoro::Task<void> retrying = controller->retry();
    co_await std::move(retrying);
}
