#include "ui/profile_actions.h"

#include "state/app_controller.h"
#include "ui/profile_paste/profile_paste_dialog.h"

QCoro::Task<void> importProfile(QWidget* context, std::shared_ptr<AppController> controller)
{
    // The controller turns store and connect failures into state; nothing is caught here.
    std::optional<ProfileShare> share = co_await showProfilePasteDialog(context);
    if (share)
        co_await controller->importSharedProfile(std::move(*share));
}

QCoro::Task<void> renameProfile(
    QWidget* context, std::shared_ptr<AppController> controller, QString profileId, QString currentName)
{
    Q_UNUSED(context);
    Q_UNUSED(controller);
    Q_UNUSED(profileId);
    Q_UNUSED(currentName);
    co_return;
}
