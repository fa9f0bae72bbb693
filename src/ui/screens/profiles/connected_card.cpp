/*
 * Shows the connection in use as a card. The widgets are built once in the constructor, and
 * `sync`, which callers run again after state changes, reads the app state each time to refill the
 * title, icon, name, host and proxy summary. The reachability dot is created the first time there
 * is an active controller; after that it is retargeted or hidden, never removed. The disconnect
 * button calls the app controller directly.
 */
#include "ui/screens/profiles/connected_card.h"

#include "state/app_controller.h"
#include "ui/screens/profiles/reachability_dot.h"
#include "ui/screens/profiles/tile_parts.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kSummaryLines = 2;

} // namespace

ConnectedCard::ConnectedCard(UiContext& context, QWidget* parent)
    : KitCard(parent)
    , m_context(context)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    m_title = new KitLabel(this);
    m_title->setPixelSize(13, QFont::DemiBold);
    m_title->setTone(QStringLiteral("muted"));
    column->addWidget(m_title);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    m_square = new TintedIconSquare(QStringLiteral("router"), 40, this);
    header->addWidget(m_square, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_nameLine = new QHBoxLayout;
    m_nameLine->setSpacing(2);
    m_name = new ElidingLabel(QString(), this);
    m_name->setPixelSize(15, QFont::DemiBold);
    m_nameLine->addWidget(m_name);
    m_nameLine->addStretch(1);
    lines->addLayout(m_nameLine);
    m_host = new ElidingLabel(QString(), this);
    m_host->setPixelSize(13);
    m_host->setTone(QStringLiteral("muted"));
    lines->addWidget(m_host);
    m_summary = new KitLabel(this);
    m_summary->setObjectName(QStringLiteral("proxy-summary"));
    m_summary->setPixelSize(12);
    m_summary->setTone(QStringLiteral("muted"));
    m_summary->setWordWrap(true);
    // A longer summary is cut after its second line.
    m_summary->setMaximumHeight(kSummaryLines * m_summary->fontMetrics().lineSpacing());
    lines->addWidget(m_summary);
    header->addLayout(lines, 1);
    column->addLayout(header);

    m_disconnect = new KitButton(ButtonKind::outline, this);
    m_disconnect->setObjectName(QStringLiteral("disconnect-button"));
    m_disconnect->setFixedHeight(44);
    column->addWidget(m_disconnect);
    // Captures the shared app controller instead of `this`, so the click works through that
    // pointer alone.
    connect(m_disconnect, &QPushButton::clicked, this, [app = context.controllerPointer()] { app->disconnect(); });

    sync();
}

QString ConnectedCard::iconName() const
{
    return m_square->iconName();
}

void ConnectedCard::sync()
{
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();
    const std::optional<Profile> profile = state.selectedProfile();
    // With no selected profile there is no active controller either.
    const std::optional<SavedController> active = profile ? profile->activeController() : std::nullopt;
    m_title->setText(l10n.controllersConnected());
    m_square->setIconName(state.proxyInfo ? QStringLiteral("shield") : QStringLiteral("router"));
    // Without an active controller, both the name and the host lines show the state's host.
    m_name->setText(active ? active->name : state.host);
    m_host->setText(active ? active->host : state.host);
    if (active) {
        if (!m_dot) {
            m_dot = new ReachabilityDot(m_context, active->host, active->apiKey, active->certFingerprint, 9, this);
            // Index 1 puts the dot between the name and the trailing stretch, right after the
            // name.
            m_nameLine->insertWidget(1, m_dot, 0, Qt::AlignVCenter);
        }
        // Retargeted on every sync, including just after creation, so a switch to another
        // controller updates the same dot.
        m_dot->setTarget(active->host, active->apiKey, active->certFingerprint);
    }
    // The dot is kept when there is no active controller, only hidden, so it can be shown again
    // later without being rebuilt.
    if (m_dot)
        m_dot->setVisible(active.has_value());
    m_summary->setVisible(state.proxyInfo.has_value());
    if (state.proxyInfo)
        m_summary->setText(l10n.controllersProxyToken(state.proxyInfo->summary(), state.proxyInfo->token));
    // Set on every sync so the label follows the current language.
    m_disconnect->setLabel(QStringLiteral("log-out"), l10n.controllersDisconnect());
}
