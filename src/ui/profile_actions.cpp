/*
 * Runs the profile actions a view can start. Each awaits its dialog's answer first and only then
 * calls the matching AppController coroutine. A cancelled dialog skips the controller, and rename
 * and the owner's delete return quietly when the context has no frame. Nothing is caught.
 */
#include "ui/profile_actions.h"

#include "state/app_controller.h"
#include "ui/profile_paste/profile_paste_dialog.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/confirm_alert.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/scaffold_dialog.h"
#include "ui/widgets/ui_context.h"

#include <QLineEdit>
#include <QTimer>

QCoro::Task<void> importProfile(QWidget* context, std::shared_ptr<AppController> controller)
{
    // The controller turns store and connect failures into state; nothing is caught here.
    std::optional<ProfileShare> share = co_await showProfilePasteDialog(context);
    // No share means the dialog closed without a valid link, so nothing is imported.
    if (share)
        co_await controller->importSharedProfile(std::move(*share));
}

QCoro::Task<void> renameProfile(
    QWidget* context, std::shared_ptr<AppController> controller, QString profileId, QString currentName)
{
    // Without an AppFrame there is no UiContext for the texts or the dialog, so nothing is
    // renamed.
    AppFrame* frame = AppFrame::of(context);
    if (!frame)
        co_return;
    UiContext& ui = frame->context();
    const DialogBuilder<QString> builder = [&ui, currentName](const DialogHandle<QString>& handle) -> QWidget* {
        const AppLocalizations l10n = ui.l10n();
        // The text lives in the field, which goes with the dialog.
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("rename-profile-field"));
        field->setText(currentName);
        field->setPlaceholderText(l10n.profileNamePlaceholder());
        field->setMinimumHeight(40);
        // Enter does not confirm: only the button saves.
        auto* save = new KitButton(ButtonKind::primary);
        save->setObjectName(QStringLiteral("rename-profile-confirm"));
        save->setCaption(l10n.commonSave());
        QObject::connect(save, &QPushButton::clicked, save, [field, handle] {
            // Trimmed, so "  Work " saves as "Work", and a name made only of spaces keeps the
            // dialog open.
            const QString name = field->text().trimmed();
            if (!name.isEmpty())
                handle.close(name);
        });
        EditorScaffoldOptions options;
        options.title = l10n.profileRenameTitle();
        options.body = field;
        options.actions = { save };
        auto* scaffold = new EditorScaffold(std::move(options));
        // Deferred to the event loop so that it runs once the page is shown; a hidden field does
        // not take focus.
        QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
        return scaffold;
    };
    const std::optional<QString> name = co_await showScaffoldDialog<QString>(context, builder);
    // No name means the page closed without Save.
    if (name)
        co_await controller->renameProfile(profileId, *name);
}

QCoro::Task<void> deleteProfile(QWidget* context, std::shared_ptr<AppController> controller, Profile profile)
{
    // Only a cloud profile holding the owner key asks first; a local or member profile goes
    // straight to the controller.
    if (profile.cloud && profile.cloud->owner) {
        AppFrame* frame = AppFrame::of(context);
        if (!frame)
            co_return;
        const AppLocalizations l10n = frame->context().l10n();
        // The task is made before the wait: g++ 12 destroys temporaries of a co_await expression
        // twice.
        QCoro::Task<bool> asked = showConfirmAlert(context, l10n.profileDeleteOwnerTitle(),
            l10n.profileDeleteOwnerBody(), QStringLiteral("profile-delete-owner-confirm"),
            l10n.profileDeleteOwnerConfirm());
        const bool yes = co_await std::move(asked);
        // Declined, so nothing is deleted.
        if (!yes)
            co_return;
    }
    co_await controller->deleteProfile(profile.id);
}
