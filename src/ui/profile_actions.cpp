#include "ui/profile_actions.h"

#include "state/app_controller.h"

QCoro::Task<void> importProfile(QWidget* context, std::shared_ptr<AppController> controller)
{
    Q_UNUSED(context);
    Q_UNUSED(controller);
    co_return;
}
