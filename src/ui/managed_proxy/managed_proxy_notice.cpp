/*
 * Shows a card about the managing proxy: the profile name or a generic title, a status line, the
 * selected site and any configuration error, with a button that calls the refresh callback. sync
 * fills every text from the controller's state, and watchState re-runs it on state changes.
 * Visibility comes from showsContent, so with no configuration or in shared cloud mode the card
 * hides and leaves its labels as they were.
 */
#include "ui/managed_proxy/managed_proxy_notice.h"

#include "l10n/localization_scope.h"
#include "state/app_controller.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ManagedProxyNotice::ManagedProxyNotice(UiContext& context, std::function<void()> refresh, QWidget* parent)
    : KitCard(parent)
    , m_context(context)
    , m_refresh(std::move(refresh))
{
    setObjectName(QStringLiteral("managed-proxy-notice"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 14);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* icon = new KitIcon(QStringLiteral("admin"), 20, this);
    icon->setRole(ThemeRole::primary);
    m_title = new KitLabel(this);
    m_title->setPixelSize(15, QFont::DemiBold);
    m_refreshButton = new KitButton(ButtonKind::plainIcon, this);
    m_refreshButton->setObjectName(QStringLiteral("proxy-refresh"));
    m_refreshButton->setIconName(QStringLiteral("refresh"), 18);
    m_refreshButton->setFixedSize(36, 36);
    header->addWidget(icon);
    header->addWidget(m_title, 1);
    header->addWidget(m_refreshButton);
    column->addLayout(header);
    // The callback may be empty, and the click then does nothing.
    connect(m_refreshButton, &QPushButton::clicked, this, [this] {
        if (m_refresh)
            m_refresh();
    });

    m_status = new KitLabel(this);
    m_status->setPixelSize(13);
    m_status->setTone(QStringLiteral("muted"));
    m_status->setWordWrap(true);
    m_site = new KitLabel(this);
    m_site->setObjectName(QStringLiteral("managed-site-label"));
    m_site->setPixelSize(13);
    m_error = new KitLabel(this);
    m_error->setObjectName(QStringLiteral("proxy-refresh-error"));
    m_error->setPixelSize(13);
    m_error->setTone(QStringLiteral("destructive"));
    m_error->setWordWrap(true);
    column->addWidget(m_status);
    column->addWidget(m_site);
    column->addWidget(m_error);

    // sync also runs once here, so the card is right from the start.
    watchState(this, m_context, [this] { sync(); });
    sync();
}

bool ManagedProxyNotice::showsContent() const
{
    const AppState& state = m_context.controller().state();
    return state.proxyConfiguration && !state.sharedCloudMode();
}

void ManagedProxyNotice::sync()
{
    const bool shown = showsContent();
    setVisible(shown);
    // Nothing below runs while the card is hidden; showsContent has already checked
    // proxyConfiguration, so the dereference below holds.
    if (!shown)
        return;
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();
    const std::optional<ManagedClientProfile>& managed = state.proxyConfiguration->profile;
    // The profile's own name when the configuration carries one, otherwise the generic title.
    m_title->setText(managed ? managed->name : l10n.proxyManagedTitle());
    nameIconButton(m_refreshButton, l10n.proxyRefresh());
    // Disabled during a refresh, so a second one can't be started from this card.
    m_refreshButton->setEnabled(!state.refreshingProxyConfiguration);
    // Refreshing takes precedence: while a refresh runs, the status says so even if the last
    // attempt failed.
    if (state.refreshingProxyConfiguration)
        m_status->setText(l10n.proxyRefreshing());
    else if (!state.proxyConfigurationError)
        m_status->setText(l10n.proxyManagedBody());
    else
        m_status->setText(l10n.proxyUnavailable());
    m_site->setVisible(state.selectedSite.has_value());
    if (state.selectedSite)
        m_site->setText(l10n.createSite() + QStringLiteral(": ") + state.selectedSite->name);
    m_error->setVisible(state.proxyConfigurationError != nullptr);
    if (state.proxyConfigurationError)
        m_error->setText(state.proxyConfigurationError->localized(l10n));
}
