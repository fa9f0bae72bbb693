/*
 * Shows the profiles-and-controllers switcher in a scaffold dialog. SwitcherBody lists each
 * profile, the selected one followed by its controllers, plus add and import buttons, and rebuilds
 * on each state change; every pick closes the dialog with a SwitcherChoice instead of acting at
 * once. showConsoleSwitcher waits for that result and, if the window's frame still exists, runs
 * the choice with it.
 */
#include "ui/shell/console_switcher.h"

#include "async/spawn.h"
#include "state/app_controller.h"
#include "ui/profile_actions.h"
#include "ui/profile_share_sheet/profile_share_sheet.h"
#include "ui/screens/profiles/controller_tile.h"
#include "ui/screens/profiles/profile_tile.h"
#include "ui/shell/shell_parts.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/scaffold_dialog.h"
#include "ui/widgets/state_watch.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// What the switcher closes with: the action to run once it is gone, given the window's frame.
using SwitcherChoice = std::function<QCoro::Task<void>(QWidget* frame)>;

// Choices whose work is done synchronously return this task, which completes at once.
QCoro::Task<void> nothingMore()
{
    co_return;
}

// The switcher's body, built anew on every state change.
class SwitcherBody : public QWidget {
public:
    SwitcherBody(UiContext& context, DialogHandle<SwitcherChoice> handle, ProfileShareAction share)
        : m_context(context)
        , m_handle(std::move(handle))
        , m_share(std::move(share))
        , m_layout(new QVBoxLayout(this))
    {
        m_layout->setContentsMargins(0, 12, 0, 4);
        watchState(this, context, [this] { rebuild(); });
        rebuild();
    }

private:
    // Closes the dialog with the choice as its result; nothing in it runs until
    // showConsoleSwitcher receives it.
    void choose(SwitcherChoice choice) const { m_handle.close(std::move(choice)); }

    KitButton* wideButton(ButtonKind kind, const QString& key, const QString& icon, const QString& text)
    {
        auto* button = new KitButton(kind);
        button->setObjectName(key);
        button->setLabel(icon, text);
        button->setFixedHeight(EditorScaffold::kActionHeight);
        return button;
    }

    QWidget* controllersOf(const Profile& profile, const AppState& state)
    {
        auto* group = new QWidget;
        auto* column = new QVBoxLayout(group);
        column->setContentsMargins(16, 0, 0, 8);
        column->setSpacing(4);
        const std::optional<SavedController> active = state.activeController();
        for (const SavedController& controller : profile.controllers) {
            // With no active controller no tile is active.
            const bool isActive = active && active->id == controller.id;
            ControllerTileActions actions;
            // The active controller, and every controller while a connection is in progress, gets
            // no tap action.
            if (!isActive && !state.connecting) {
                actions.tap = [this, controller, profileId = profile.id] {
                    // The choice captures the controller, the profile id and the controller
                    // pointer by value rather than `this`, because it runs only after the dialog
                    // has closed.
                    choose([controller, profileId, app = m_context.controllerPointer()](
                               QWidget*) { return app->connectController(controller, profileId); });
                };
            }
            column->addWidget(new ControllerTile(m_context, controller, isActive, std::move(actions)));
        }
        const AppLocalizations l10n = m_context.l10n();
        KitButton* add = wideButton(ButtonKind::ghost, QStringLiteral("switcher-add-controller"),
            QStringLiteral("plus"), l10n.connectAddController());
        add->setEnabled(!state.connecting);
        connect(add, &QPushButton::clicked, this, [this] {
            // Adding a controller closes settings, then asks for the add-controller screen; both
            // calls happen before the empty task is returned.
            choose([app = m_context.controllerPointer()](QWidget*) {
                app->closeSettings();
                app->showAddController();
                return nothingMore();
            });
        });
        column->addWidget(add);
        return group;
    }

    void rebuild()
    {
        QVBoxLayout* column = renewPart(m_rows, nullptr, 4);
        const AppState& state = m_context.controller().state();
        // Profiles come in the state's order; only the selected one is followed by its controllers
        // and the add-controller button.
        for (const Profile& profile : state.profiles) {
            const bool selected = state.selectedProfileId == profile.id;
            ProfileTileActions actions;
            if (!state.connecting) {
                actions.tap = [this, profile] {
                    choose([profile, app = m_context.controllerPointer()](
                               QWidget*) { return app->connectProfile(profile); });
                };
            }
            // Without a share action no tile can share; sharing runs as a detached task with this
            // body as its context, while the switcher stays open.
            if (m_share) {
                actions.share
                    = [this, profile] { spawn(m_share(this, profile), "sharing a profile from the switcher"); };
            }
            column->addWidget(new ProfileTile(m_context, profile, selected, std::move(actions)));
            if (selected)
                column->addWidget(controllersOf(profile, state));
        }
        const AppLocalizations l10n = m_context.l10n();
        KitButton* addProfile = wideButton(ButtonKind::outline, QStringLiteral("switcher-add-profile"),
            QStringLiteral("folder-plus"), l10n.profileAdd());
        connect(addProfile, &QPushButton::clicked, this, [this] {
            choose([app = m_context.controllerPointer()](QWidget*) {
                app->startProfileSetup();
                return nothingMore();
            });
        });
        KitButton* import = wideButton(ButtonKind::outline, QStringLiteral("switcher-import-controller"),
            QStringLiteral("qr-scan"), l10n.profileImportAction());
        connect(import, &QPushButton::clicked, this, [this] {
            // Import needs the frame the switcher was opened over, which is handed in once the
            // dialog has closed.
            choose([app = m_context.controllerPointer()](QWidget* frame) { return importProfile(frame, app); });
        });
        column->addSpacing(4);
        column->addWidget(addProfile);
        column->addSpacing(8);
        column->addWidget(import);
        m_layout->addWidget(m_rows);
        m_rows->show();
    }

    UiContext& m_context;
    DialogHandle<SwitcherChoice> m_handle;
    ProfileShareAction m_share;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_rows;
};

} // namespace

QCoro::Task<void> showConsoleSwitcher(QWidget* context, ProfileShareAction share)
{
    // Taken before the dialog opens: the opening widget may be rebuilt away while it is open.
    QPointer<AppFrame> frame = AppFrame::of(context);
    // A context outside any app frame opens nothing.
    if (!frame)
        co_return;
    UiContext* ui = &frame->context();
    const QString title = ui->l10n().controllersSwitch();
    // Built before the wait, as every dialog builder is.
    DialogBuilder<SwitcherChoice> builder = [ui, title, share](const DialogHandle<SwitcherChoice>& handle) -> QWidget* {
        EditorScaffoldOptions options;
        options.title = title;
        options.body = new SwitcherBody(*ui, handle, share);
        return new EditorScaffold(std::move(options));
    };
    const std::optional<SwitcherChoice> choice = co_await showScaffoldDialog<SwitcherChoice>(frame, std::move(builder));
    // An empty result means the dialog closed without a choice; a frame destroyed while the dialog
    // was open also ends here, without running the choice.
    if (!choice || !frame)
        co_return;
    // The returned task completes only when the chosen action's task does.
    co_await (*choice)(frame);
}

namespace {

QCoro::Task<void> shareFromSwitcher(QWidget* context, Profile profile)
{
    AppFrame* frame = AppFrame::of(context);
    if (!frame)
        co_return;
    // Shares through the registry of the frame's context; with no frame nothing opens.
    co_await showProfileShareSheet(context, frame->context().registry(), std::move(profile));
}

} // namespace

ProfileShareAction profileShareSheetAction()
{
    // Returns the free function itself, so every call gives an equivalent action.
    return shareFromSwitcher;
}
