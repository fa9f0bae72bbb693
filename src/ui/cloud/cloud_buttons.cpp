#include "ui/cloud/cloud_buttons.h"

#include "l10n/localization_scope.h"
#include "ui/widgets/ui_context.h"

namespace {

void shape(KitButton* button, const QString& key, int height)
{
    button->setObjectName(key);
    button->setFixedHeight(height);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Nothing to open yet.
    button->setEnabled(false);
}

} // namespace

CloudJoinButton::CloudJoinButton(UiContext& context, bool enabled, int height, QWidget* parent)
    : KitButton(ButtonKind::outline, parent)
    , m_offered(enabled)
{
    shape(this, QStringLiteral("cloud-join"), height);
    auto caption = [this, &context] { setCaption(context.l10n().cloudJoin()); };
    connect(&context.localization(), &LocalizationScope::changed, this, caption);
    caption();
}

CloudRestoreButton::CloudRestoreButton(UiContext& context, bool enabled, int height, QWidget* parent)
    : KitButton(ButtonKind::ghost, parent)
    , m_offered(enabled)
{
    shape(this, QStringLiteral("cloud-restore"), height);
    auto caption = [this, &context] { setCaption(context.l10n().cloudRecoveryRestore()); };
    connect(&context.localization(), &LocalizationScope::changed, this, caption);
    caption();
}
