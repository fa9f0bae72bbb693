#include "ui/profile_share_sheet/profile_share_sheet.h"

QCoro::Task<void> showProfileShareSheet(
    QWidget* context, Registry& registry, Profile profile, std::optional<QString> warning)
{
    Q_UNUSED(context);
    Q_UNUSED(registry);
    Q_UNUSED(profile);
    Q_UNUSED(warning);
    co_return;
}
