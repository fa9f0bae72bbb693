/*
 * Shows the connect body and rebuilds it whole whenever a snapshot of the relevant state changes.
 * shownNow gathers the profiles, the selected id, whether a connect runs, the shared cloud mode
 * and the compact flag. sync compares that snapshot with the last one and, on a difference or a
 * language change, builds either the empty state or the profile list. It swaps the new body in and
 * restores the scroll offset. State changes, showing and resizing all call sync, and the first
 * show also starts loading the profiles.
 */
#include "ui/screens/landing/connect_landing_screen.h"

#include "async/spawn.h"
#include "l10n/localization_scope.h"
#include "state/app_controller.h"
#include "ui/cloud/cloud_buttons.h"
#include "ui/profile_actions.h"
#include "ui/screens/landing/landing_empty_state.h"
#include "ui/screens/landing/landing_layout.h"
#include "ui/screens/profiles/profile_tile.h"
#include "ui/widgets/card_header.h"
#include "ui/widgets/clear_scroll_area.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/shared_views.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One height for the list's action buttons and the cloud buttons, so the stacked actions match.
constexpr int kActionHeight = 56;

// Builds a button that stretches across the column at the fixed action height, with the key as its
// object name.
KitButton* actionButton(ButtonKind kind, const QString& key, const QString& icon, const QString& text)
{
    auto* button = new KitButton(kind);
    button->setObjectName(key);
    button->setLabel(icon, text);
    button->setFixedHeight(kActionHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

ConnectLandingScreen::ConnectLandingScreen(UiContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("connect-landing"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    watchState(this, context, [this] { sync(false); });
    // Every text is read when the body is built, so a new language builds it again.
    connect(&context.localization(), &LocalizationScope::changed, this, [this] { sync(true); });
    sync(false);
}

void ConnectLandingScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each show compares the state again; an unchanged snapshot returns early without a rebuild.
    sync(false);
    if (m_loaded)
        return;
    m_loaded = true;
    // After the first frame, so the screen is up before the store is read.
    QTimer::singleShot(
        0, this, [app = m_context.controllerPointer()] { spawn(app->loadProfiles(), "loading the profiles"); });
}

void ConnectLandingScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The compact sizes follow the window.
    sync(false);
}

ConnectLandingScreen::Shown ConnectLandingScreen::shownNow() const
{
    const AppState& state = m_context.controller().state();
    Shown shown;
    shown.profiles = state.profiles;
    shown.selectedId = state.selectedProfileId;
    shown.connecting = state.connecting;
    shown.sharedCloud = state.sharedCloudMode();
    // Reception mode never takes the compact sizes, whatever the window size.
    shown.compact = compactWorkspace(window()->size()) && !state.receptionMode();
    return shown;
}

void ConnectLandingScreen::sync(bool force)
{
    const Shown shown = shownNow();
    // m_shown starts empty, so the first call always builds; a forced call rebuilds even when the
    // snapshot is unchanged.
    if (!force && m_shown == shown)
        return;
    m_shown = shown;
    // Read before the old body is dropped so the offset can be restored; it is 0 when there is no
    // body yet.
    const int scrolled = m_body ? m_body->verticalScrollBar()->value() : 0;
    QScrollArea* body = shown.profiles.isEmpty() ? buildEmpty(shown) : buildList(shown);
    if (m_body) {
        // It may be inside the click on one of its buttons.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    layout()->addWidget(m_body);
    m_body->show();
    // Once the new body has its height: a rebuild keeps the place the user scrolled to.
    if (scrolled > 0)
        QTimer::singleShot(0, m_body, [bar = m_body->verticalScrollBar(), scrolled] { bar->setValue(scrolled); });
}

QScrollArea* ConnectLandingScreen::buildEmpty(const Shown& shown)
{
    // The callback holds a plain pointer to the controller, unlike the list's spawned tasks, which
    // hold the shared pointer.
    return new LandingEmptyState(
        m_context, [app = &m_context.controller()] { app->startProfileSetup(); }, shown.compact);
}

QScrollArea* ConnectLandingScreen::buildList(const Shown& shown)
{
    const AppLocalizations l10n = m_context.l10n();
    AppController* app = &m_context.controller();
    // Captured by the tiles' spawned tasks, so the controller stays alive while those closures
    // exist.
    const std::shared_ptr<AppController> appPointer = m_context.controllerPointer();

    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("connect-profiles"));
    makeClearScrollArea(area);

    auto* page = new QWidget;
    auto* rows = new QVBoxLayout(page);
    rows->setContentsMargins(20, 24, 20, 24);
    auto* centred = new QHBoxLayout;
    rows->addLayout(centred);
    rows->addStretch(1);

    auto* card = new KitCard;
    card->setObjectName(QStringLiteral("connect-card"));
    // The card takes the row's width up to 560 px and is centred beyond that.
    addCentred(centred, card, kMaxWidth);

    const CardHeader header = addCardHeader(card);
    header.title->setText(l10n.connectTitle());
    header.subtitle->setText(l10n.connectSubtitle());
    QVBoxLayout* column = header.column;

    std::optional<Profile> selected;
    for (const Profile& profile : shown.profiles) {
        // A tile is selected only when an id is set and matches; with no id, no tile is selected
        // and the add-to-profile button is left out.
        const bool isSelected = shown.selectedId && profile.id == *shown.selectedId;
        if (isSelected)
            selected = profile;
        // A member of a shared cloud profile sees only that profile.
        if (shown.sharedCloud && !isSelected)
            continue;
        // While a connect runs the actions stay empty, so the tile gets neither a tap nor a delete
        // handler.
        ProfileTileActions actions;
        // While a connect runs, the rows neither connect nor delete.
        if (!shown.connecting) {
            actions.tap = [appPointer, profile] { spawn(appPointer->connectProfile(profile), "connecting a profile"); };
            // At once, without a confirmation, unless the profile holds a cloud owner key.
            actions.remove
                = [this, appPointer, profile] { spawn(deleteProfile(this, appPointer, profile), "deleting a profile"); };
        }
        column->addWidget(new ProfileTile(m_context, profile, isSelected, std::move(actions)));
        column->addSpacing(8);
    }

    if (shown.connecting) {
        auto* connecting = new KitLabel(l10n.connectConnecting());
        connecting->setObjectName(QStringLiteral("connect-connecting"));
        connecting->setTone(QStringLiteral("muted"));
        connecting->setAlignment(Qt::AlignHCenter);
        column->addSpacing(4);
        column->addWidget(connecting);
        column->addSpacing(4);
    }

    // In shared cloud mode the card holds only the member's tile and the connecting note, with no
    // join, restore or add buttons.
    if (!shown.sharedCloud) {
        column->addSpacing(8);
        column->addWidget(new CloudJoinButton(m_context, true, kActionHeight));
        column->addSpacing(8);
        column->addWidget(new CloudRestoreButton(m_context, true, kActionHeight));
        column->addSpacing(8);
        KitButton* addProfile = actionButton(ButtonKind::primary, QStringLiteral("add-profile-button"),
            QStringLiteral("folder-plus"), l10n.profileAdd());
        // The button stays visible but disabled while a connect runs.
        addProfile->setEnabled(!shown.connecting);
        connect(addProfile, &QPushButton::clicked, this, [app] { app->startProfileSetup(); });
        column->addWidget(addProfile);
        // Set only when the selected id was found among the profiles; its name goes into the
        // caption.
        if (selected) {
            column->addSpacing(8);
            KitButton* addController = actionButton(ButtonKind::outline, QStringLiteral("add-controller-button"),
                QStringLiteral("plus"), l10n.connectAddToProfile(selected->name));
            addController->setEnabled(!shown.connecting);
            connect(addController, &QPushButton::clicked, this, [app] { app->showAddController(); });
            column->addWidget(addController);
        }
    }

    setClearWidget(area, page);
    return area;
}
