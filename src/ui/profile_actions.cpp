#include "ui/profile_actions.h"

#include "state/app_controller.h"

QCoro::Task<void> importProfile(QWidget* context, std::shared_ptr<AppController> controller)
{
    Q_UNUSED(context);
    Q_UNUSED(controller);
    co_return;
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
