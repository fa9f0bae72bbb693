/*
 * Builds the profiles tab: the connected card, a heading, a box of profile rows with the selected
 * profile's controller rows inserted right below it, and then the add and import buttons. `sync`
 * runs at construction and on each state change through `watchState`. It rebuilds both row layouts
 * but reuses existing tiles by id. Each pass moves the old tiles aside, takes back a tile with a
 * matching id (updating it through `setInputs`) or makes a new one, then hides and defers deletion
 * of the tiles left over. Every pass builds fresh actions for each row from whether it is selected
 * or active and from whether a connection is in progress.
 */
#include "ui/screens/profiles/controllers_tab.h"

#include "async/spawn.h"
#include "l10n/uppercase.h"
#include "state/app_controller.h"
#include "ui/profile_actions.h"
#include "ui/profile_share_sheet/profile_share_sheet.h"
#include "ui/screens/profiles/connected_card.h"
#include "ui/screens/profiles/controller_tile.h"
#include "ui/screens/profiles/profile_tile.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/shared_views.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"
#include "ui/widgets/clear_scroll_area.h"

#include <QVBoxLayout>

namespace {

constexpr int kButtonHeight = 48;

KitButton* wideButton(ButtonKind kind, const QString& key, QWidget* parent)
{
    auto* button = new KitButton(kind, parent);
    button->setObjectName(key);
    button->setFixedHeight(kButtonHeight);
    return button;
}

// Empties the layout without deleting its widgets.
void clearLayout(QVBoxLayout* layout)
{
    // Deleting the layout items leaves the widgets alive and still parented to their box, ready to
    // be added again.
    while (QLayoutItem* item = layout->takeAt(0))
        delete item;
}

// Takes the first row showing `id` out of `rows`; null when there is none.
template <class Tile, class Id> Tile* takeRow(QList<Tile*>& rows, const QString& id, Id idOf)
{
    // A linear search that takes the first match. If two rows share an id, the second gets a new
    // tile.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (idOf(rows[i]) == id)
            return rows.takeAt(i);
    }
    return nullptr;
}

// Rows left over: hidden at once, deleted later, since the state change that dropped them may
// come from one of their own clicks.
template <class Tile> void dropRows(const QList<Tile*>& rows)
{
    for (Tile* row : rows) {
        row->hide();
        row->deleteLater();
    }
}

// Finders walk children in their order, so the order of the children follows the layout's.
void orderChildren(QVBoxLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        // Raising each widget in layout order leaves the children's order matching the layout's,
        // with the last row on top.
        if (QWidget* widget = layout->itemAt(i)->widget())
            widget->raise();
    }
}

} // namespace

ControllersTab::ControllersTab(UiContext& context, QWidget* parent)
    : QScrollArea(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("controllers-tab"));
    makeClearScrollArea(this);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(0);

    m_card = new ConnectedCard(context, body);
    column->addWidget(m_card);
    column->addSpacing(24);
    m_heading = sectionLabel(body, QString());
    column->addWidget(m_heading);
    column->addSpacing(8);

    m_rowsBox = new QWidget(body);
    m_rows = new QVBoxLayout(m_rowsBox);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    column->addWidget(m_rowsBox);

    // The controllers box is a child of the rows box; `syncProfiles` adds it to the rows layout
    // right after the selected profile.
    m_controllersBox = new QWidget(m_rowsBox);
    m_controllerRows = new QVBoxLayout(m_controllersBox);
    m_controllerRows->setContentsMargins(16, 0, 0, 4);
    m_controllerRows->setSpacing(6);
    // The empty note and the add-controller button live in the controllers box and are placed into
    // its layout by `syncControllers` on each pass.
    m_empty = new KitLabel(m_controllersBox);
    m_empty->setPixelSize(13);
    m_empty->setTone(QStringLiteral("muted"));
    m_empty->setWordWrap(true);
    m_addController = new KitButton(ButtonKind::ghost, m_controllersBox);
    m_addController->setObjectName(QStringLiteral("add-controller-button"));
    m_addController->setFixedHeight(44);

    m_addProfile = wideButton(ButtonKind::primary, QStringLiteral("add-profile-button"), body);
    m_import = wideButton(ButtonKind::outline, QStringLiteral("import-controller-button"), body);
    column->addSpacing(16);
    column->addWidget(m_addProfile);
    column->addSpacing(8);
    column->addWidget(m_import);
    column->addStretch(1);
    setClearWidget(this, body);

    const std::shared_ptr<AppController> app = context.controllerPointer();
    connect(m_addController, &QPushButton::clicked, this, [app] { app->showAddController(); });
    connect(m_addProfile, &QPushButton::clicked, this, [app] { app->startProfileSetup(); });
    connect(m_import, &QPushButton::clicked, this,
        [this, app] { spawn(importProfile(this, app), "importing a profile from the profiles tab"); });

    // Every state change rebuilds the whole tab, including the card and all the captions.
    watchState(this, m_context, [this] { sync(); });
    sync();
}

void ControllersTab::sync()
{
    const AppLocalizations l10n = m_context.l10n();
    m_card->sync();
    m_heading->setText(uppercase(l10n.controllersSwitch()));
    m_empty->setText(l10n.profileEmpty());
    m_addController->setLabel(QStringLiteral("plus"), l10n.connectAddController());
    m_addProfile->setLabel(QStringLiteral("folder-plus"), l10n.profileAdd());
    m_import->setLabel(QStringLiteral("qr-scan"), l10n.profileImportAction());
    syncProfiles();
}

void ControllersTab::syncProfiles()
{
    const AppState& state = m_context.controller().state();
    const std::shared_ptr<AppController> app = m_context.controllerPointer();
    // Moves the old tiles aside for reuse; `clear` then guarantees an empty list for the new
    // order.
    QList<ProfileTile*> previous = std::move(m_profileTiles);
    m_profileTiles.clear();
    clearLayout(m_rows);
    bool controllersShown = false;
    for (const Profile& profile : state.profiles) {
        const bool selected = state.selectedProfileId == profile.id;
        ProfileTileActions actions;
        // Only an unselected profile can be tapped, and only while no connection is in progress.
        if (!selected && !state.connecting) {
            actions.tap
                = [app, profile] { spawn(app->connectProfile(profile), "connecting a profile from the profiles tab"); };
        }
        // The selected profile has no delete action.
        if (!selected) {
            actions.remove = [this, app, profile] {
                spawn(deleteProfile(this, app, profile), "deleting a profile from the profiles tab");
            };
        }
        // Sharing is offered only for a profile that has at least one controller.
        if (!profile.controllers.isEmpty()) {
            actions.share = [this, profile] {
                spawn(showProfileShareSheet(this, m_context.registry(), profile),
                    "sharing a profile from the profiles tab");
            };
        }
        // Renaming is always offered; the closure keeps only the id and the name, not the whole
        // profile.
        actions.rename = [this, app, id = profile.id, name = profile.name] {
            spawn(renameProfile(this, app, id, name), "renaming a profile from the profiles tab");
        };

        // A tile with this profile's id is reused and updated in place, so its widgets stay the
        // same across state changes.
        ProfileTile* tile = takeRow(previous, profile.id, [](ProfileTile* t) { return t->profile().id; });
        if (tile)
            tile->setInputs(profile, selected, std::move(actions));
        else
            tile = new ProfileTile(m_context, profile, selected, std::move(actions), m_rowsBox);
        m_profileTiles.append(tile);
        m_rows->addWidget(tile);
        tile->show();
        // Only the first selected profile gets the controllers box, placed directly after its
        // tile.
        if (selected && !controllersShown) {
            controllersShown = true;
            const std::optional<SavedController> active = profile.activeController();
            syncControllers(
                profile.id, profile.controllers, active ? std::optional(active->id) : std::nullopt, state.connecting);
            m_rows->addWidget(m_controllersBox);
        }
    }
    dropRows(previous);
    m_controllersBox->setVisible(controllersShown);
    // With no selected profile, the box is hidden and syncing with an empty list drops all the
    // controller tiles.
    if (!controllersShown)
        syncControllers(QString(), {}, std::nullopt, state.connecting);
    // Reorders the children to match the rows just laid out.
    orderChildren(m_rows);
}

void ControllersTab::syncControllers(const QString& profileId, const QList<SavedController>& controllers,
    const std::optional<QString>& activeId, bool connecting)
{
    const std::shared_ptr<AppController> app = m_context.controllerPointer();
    QList<ControllerTile*> previous = std::move(m_controllerTiles);
    m_controllerTiles.clear();
    clearLayout(m_controllerRows);
    // The empty note is shown and placed in the layout only when the list is empty.
    m_empty->setVisible(controllers.isEmpty());
    if (controllers.isEmpty())
        m_controllerRows->addWidget(m_empty);
    for (const SavedController& controller : controllers) {
        // An empty `activeId` never equals an id, so then no row is active.
        const bool active = activeId == controller.id;
        ControllerTileActions actions;
        // Tapping connects to this controller; it is offered only for an inactive controller while
        // no connection is in progress.
        if (!active && !connecting) {
            actions.tap = [app, controller, profileId] {
                spawn(app->connectController(controller, profileId), "connecting a controller from the profiles tab");
            };
        }
        if (!active) {
            // Only an inactive controller can be deleted; the closure keeps the profile id and the
            // controller's id.
            actions.remove = [app, profileId, id = controller.id] {
                spawn(app->deleteController(profileId, id), "deleting a controller from the profiles tab");
            };
        }
        ControllerTile* tile = takeRow(previous, controller.id, [](ControllerTile* t) { return t->controller().id; });
        if (tile)
            tile->setInputs(controller, active, std::move(actions));
        else
            tile = new ControllerTile(m_context, controller, active, std::move(actions), m_controllersBox);
        m_controllerTiles.append(tile);
        m_controllerRows->addWidget(tile);
        tile->show();
    }
    dropRows(previous);
    // Added after the rows on each pass, so the add-controller button always comes last.
    m_controllerRows->addWidget(m_addController);
    orderChildren(m_controllerRows);
}
