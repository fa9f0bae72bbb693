/*
 * Builds the WiFi tab. It has a header with add and refresh buttons, a local notice, an error
 * banner, and a stacked list area that shows a spinner, the network rows or an empty message.
 * Below that is a button for the hidden networks. Every state change runs sync, which rewrites the
 * texts, reconciles the rows and picks the page in the stack. The tab keeps only which networks
 * show their password in clear, by id in m_revealed, and prunes that on every sync. The first load
 * of the networks waits for the first show. Actions run as spawned tasks against the controller,
 * reached through a shared pointer.
 */
#include "ui/screens/wifi_tab/wifi_tab.h"

#include "async/spawn.h"
#include "platform/clipboard.h"
#include "state/app_controller.h"
#include "ui/screens/wifi_tab/add_network_dialog.h"
#include "ui/screens/wifi_tab/filled_panel.h"
#include "ui/screens/wifi_tab/wifi_row.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_spinner.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/text_block.h"
#include "ui/widgets/ui_context.h"
#include "ui/wifi_password/hidden_wifi_sheet.h"
#include "ui/wifi_password/wifi_password_screen.h"
#include "ui/wifi_qr_sheet/wifi_qr_sheet.h"
#include "ui/widgets/clear_scroll_area.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

KitButton* headerButton(const QString& key, const QString& icon)
{
    auto* button = new KitButton(ButtonKind::tonalIcon);
    button->setObjectName(key);
    button->setIconName(icon, 20);
    button->setFixedSize(40, 40);
    return button;
}

// Wrapped text wants the whole width (no alignment): narrowed to its hint, it would wrap into
// more lines than the height the column measured at the full width, and be cut.
QWidget* centred(QWidget* child, Qt::Alignment alignment = Qt::AlignHCenter)
{
    // Stretches above and below centre the child vertically. The default alignment also centres it
    // horizontally at its hint; an empty alignment lets it take the full width, as the empty
    // message needs.
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->addStretch(1);
    layout->addWidget(child, 0, alignment);
    layout->addStretch(1);
    return box;
}

} // namespace

WifiTab::WifiTab(UiContext& context, QWidget* parent)
    : WifiTab(context, &showWifiQrSheet, parent)
{
}

WifiTab::WifiTab(UiContext& context, WifiQrOpener openQr, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_openQr(std::move(openQr))
{
    setObjectName(QStringLiteral("wifi-tab"));
    // Handlers capture this shared pointer rather than the tab, so they reach the controller
    // without going through m_context.
    const std::shared_ptr<AppController> app = m_context.controllerPointer();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_title = new ElidingLabel(QString());
    m_title->setPixelSize(22, QFont::Bold);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->addWidget(m_title, 1);
    m_add = headerButton(QStringLiteral("wifi-add"), QStringLiteral("plus"));
    connect(m_add, &QPushButton::clicked, this, [this] { spawn(addNetwork(), "adding a WiFi network"); });
    header->addWidget(m_add);
    m_refresh = headerButton(QStringLiteral("refresh-wifi"), QStringLiteral("refresh"));
    connect(m_refresh, &QPushButton::clicked, this,
        [app] { spawn(app->loadWifiNetworks(), "reloading the WiFi networks"); });
    header->addWidget(m_refresh);
    column->addLayout(header);

    column->addSpacing(8);
    m_notice = new TextBlock(QString(), 1.45);
    m_notice->setObjectName(QStringLiteral("wifi-local-notice"));
    m_notice->setPixelSize(12);
    m_notice->setTone(QStringLiteral("muted"));
    column->addWidget(m_notice);

    m_banner = new FilledPanel(ThemeRole::muted, 8);
    m_banner->setObjectName(QStringLiteral("wifi-error-banner"));
    auto* banner = new QHBoxLayout(m_banner);
    banner->setContentsMargins(12, 10, 12, 10);
    banner->setSpacing(8);
    auto* info = new KitIcon(QStringLiteral("info"), 18);
    info->setRole(ThemeRole::mutedForeground);
    banner->addWidget(info, 0, Qt::AlignTop);
    m_bannerText = new TextBlock(QString(), 1.45);
    m_bannerText->setPixelSize(13);
    banner->addWidget(m_bannerText, 1);
    column->addSpacing(12);
    column->addWidget(m_banner);

    // Stack pages are the spinner, the rows and the empty message; sync picks among them by
    // widget.
    m_list = new QStackedWidget;
    m_progress = centred(new KitSpinner(28, 3));
    m_list->addWidget(m_progress);
    auto* scroll = new QScrollArea;
    makeClearScrollArea(scroll);
    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    // Rows go in an inner layout followed by a stretch, so a short list sits at the top of the
    // scroll area and rebuilds touch only this layout.
    m_rowLayout = new QVBoxLayout;
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(8);
    rowColumn->addLayout(m_rowLayout);
    rowColumn->addStretch(1);
    setClearWidget(scroll, rows);
    m_rowPage = scroll;
    m_list->addWidget(scroll);
    auto* empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setSpacing(8);
    auto* emptyIcon = new KitIcon(QStringLiteral("wifi-off"), 40);
    emptyIcon->setRole(ThemeRole::mutedForeground);
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    m_emptyTitle = new KitLabel;
    m_emptyTitle->setPixelSize(16, QFont::DemiBold);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyTitle->setWordWrap(true);
    emptyColumn->addWidget(m_emptyTitle);
    m_emptyBody = new KitLabel;
    m_emptyBody->setPixelSize(13);
    m_emptyBody->setTone(QStringLiteral("muted"));
    m_emptyBody->setAlignment(Qt::AlignCenter);
    m_emptyBody->setWordWrap(true);
    emptyColumn->addWidget(m_emptyBody);
    m_empty = centred(empty, {});
    m_list->addWidget(m_empty);
    column->addSpacing(12);
    column->addWidget(m_list, 1);

    m_manageHidden = new KitButton(ButtonKind::ghost);
    m_manageHidden->setObjectName(QStringLiteral("manage-hidden-wifi"));
    m_manageHidden->setFixedHeight(40);
    connect(m_manageHidden, &QPushButton::clicked, this,
        [this] { spawn(showHiddenWifiSheet(this), "showing the hidden WiFi networks"); });
    column->addSpacing(8);
    column->addWidget(m_manageHidden, 0, Qt::AlignLeft);

    // Sync runs once now so the tab is filled before it is first shown, and again after each state
    // change.
    watchState(this, m_context, [this] { sync(); });
    sync();
}

void WifiTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show triggers a load; showing the tab again keeps what was loaded.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // After the first frame; the timer is this tab's, so it never fires once the tab is gone.
    QTimer::singleShot(0, this,
        [app = m_context.controllerPointer()] { spawn(app->loadWifiNetworks(), "loading the WiFi networks"); });
}

void WifiTab::sync()
{
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();
    m_title->setText(l10n.wifiTitle());
    nameIconButton(m_add, l10n.wifiAddTitle());
    m_refresh->setEnabled(!state.loadingWifi);
    m_notice->setText(l10n.wifiLocalNotice());
    // The banner text is set only while there is an error; when hidden, the banner keeps its last
    // text.
    m_banner->setVisible(state.wifiError != nullptr);
    if (state.wifiError)
        m_bannerText->setText(l10n.wifiListError(state.wifiError->localized(l10n)));
    m_emptyTitle->setText(l10n.wifiEmptyTitle());
    m_emptyBody->setText(l10n.wifiEmptyBody());
    m_manageHidden->setCaption(l10n.wifiHiddenTitle());
    m_manageHidden->setVisible(!state.hiddenWifiSsids.isEmpty());

    const QList<WifiNetwork> networks = state.visibleWifiNetworks();
    syncRows(networks);
    // The spinner shows only while loading with nothing to list. During a reload, existing rows
    // stay on screen, and an empty finished list shows the empty message. For example, loading
    // with three networks already listed shows the rows.
    if (state.loadingWifi && networks.isEmpty())
        m_list->setCurrentWidget(m_progress);
    else if (!networks.isEmpty())
        m_list->setCurrentWidget(m_rowPage);
    else
        m_list->setCurrentWidget(m_empty);
}

void WifiTab::syncRows(const QList<WifiNetwork>& networks)
{
    QStringList ids;
    for (const WifiNetwork& network : networks)
        ids.append(network.id);
    // A flag of a network that left the list would otherwise come back revealed with it.
    for (auto it = m_revealed.begin(); it != m_revealed.end();)
        it = ids.contains(*it) ? std::next(it) : m_revealed.erase(it);
    // Rows are rebuilt only when the ids change in content or order; otherwise the existing rows
    // are synced in place.
    if (ids != m_rowIds) {
        // Rebuilt in list order, so the widgets' order is the order the user sees. A row may go
        // from inside one of its own buttons, so it is deleted once that has returned.
        for (WifiRow* row : std::as_const(m_rows)) {
            m_rowLayout->removeWidget(row);
            row->hide();
            row->deleteLater();
        }
        m_rows.clear();
        for (const WifiNetwork& network : networks) {
            WifiRow* row = makeRow(network);
            m_rowLayout->addWidget(row);
            m_rows.append(row);
        }
        m_rowIds = ids;
    }
    const AppLocalizations l10n = m_context.l10n();
    // Here m_rows matches networks index by index: it was either rebuilt from networks just now or
    // its ids equalled these.
    for (qsizetype i = 0; i < networks.size(); ++i)
        m_rows.at(i)->sync(networks.at(i), m_revealed.contains(networks.at(i).id), l10n);
}

WifiRow* WifiTab::makeRow(const WifiNetwork& network)
{
    const std::shared_ptr<AppController> app = m_context.controllerPointer();
    WifiRowActions actions;
    // Handlers that touch the tab's own state capture this; those that only call the controller
    // capture app.
    actions.showQr = [this](const WifiNetwork& shown) { spawn(m_openQr(this, shown), "showing a WiFi QR code"); };
    actions.editPassword
        = [this](const WifiNetwork& edited) { spawn(editPassword(edited), "editing a WiFi password"); };
    // Only manual networks get a remove action, so a controller network's row has no remove
    // button.
    if (network.manual) {
        actions.remove = [app](const WifiNetwork& removed) {
            // Controller calls address networks by name, while rows and reveal flags use the id.
            spawn(app->removeManualWifi(removed.name), "removing a WiFi network");
        };
    }
    actions.hide = [app](const WifiNetwork& hidden) {
        spawn(app->setWifiNetworkHidden(hidden.name, true), "hiding a WiFi network");
    };
    actions.setOpen = [app](const WifiNetwork& marked, bool open) {
        spawn(app->setWifiOpen(marked.name, open), "marking a WiFi network open");
    };
    // A reveal changes no application state, so sync is called directly to redraw the rows.
    actions.toggleRevealed = [this](const WifiNetwork& toggled) {
        if (!m_revealed.remove(toggled.id))
            m_revealed.insert(toggled.id);
        sync();
    };
    actions.copyPassword = [this](const WifiNetwork& copied) {
        if (copied.password)
            m_context.clipboard().setText(*copied.password);
    };
    return new WifiRow(network, std::move(actions));
}

QCoro::Task<void> WifiTab::editPassword(WifiNetwork network)
{
    const std::shared_ptr<AppController> app = m_context.controllerPointer();
    // The controller pointer is taken before the wait so the save below does not touch the tab,
    // which may be gone when the screen closes.
    const std::optional<QString> text = co_await showWifiPasswordScreen(this, network);
    // The user saved: the password is stored even if the tab went meanwhile.
    if (!text)
        co_return;
    // An empty text removes the stored password; any other is kept exactly as typed.
    std::optional<QString> password;
    if (!text->isEmpty())
        password = *text;
    co_await app->setWifiPassword(network.name, password);
}

QCoro::Task<void> WifiTab::addNetwork()
{
    // self becomes null if the tab is deleted during a wait. The controller and the QR opener are
    // copied out first, so the code after the waits reads no member of the tab.
    QPointer<WifiTab> self(this);
    const std::shared_ptr<AppController> app = m_context.controllerPointer();
    const WifiQrOpener openQr = m_openQr;
    const std::optional<EnteredWifiNetwork> entered = co_await showAddNetworkDialog(this);
    // The user confirmed: the network is stored even if the tab went meanwhile.
    if (!entered)
        co_return;
    // Only the SSID is trimmed; the password goes to the controller exactly as typed.
    const QString ssid = entered->ssid.trimmed();
    const QString password = entered->password;
    co_await app->addManualWifi(ssid, password);
    // The QR sheet follows only if the tab still exists and both the trimmed SSID and the password
    // are non-empty. An SSID of spaces only trims to empty and opens nothing.
    if (!self || ssid.isEmpty() || password.isEmpty())
        co_return;
    // Read afresh: the add reloaded the list, and a hidden SSID is not in it.
    for (const WifiNetwork& network : app->state().visibleWifiNetworks()) {
        // The first visible network whose name equals the trimmed SSID gets the QR sheet over this
        // tab, and the flow ends there.
        if (network.name == ssid) {
            co_await openQr(self.data(), network);
            co_return;
        }
    }
}
