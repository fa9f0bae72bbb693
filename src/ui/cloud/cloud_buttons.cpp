#include "ui/cloud/cloud_buttons.h"

#include "l10n/localization_scope.h"
#include "ui/widgets/ui_context.h"

namespace {

using Caption = QString (AppLocalizations::*)() const;

void shape(KitButton* button, UiContext& context, const QString& key, int height, Caption caption)
{
    button->setObjectName(key);
    button->setFixedHeight(height);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Nothing to open yet.
    button->setEnabled(false);
    auto setCaption = [button, &context, caption] { button->setCaption((context.l10n().*caption)()); };
    QObject::connect(&context.localization(), &LocalizationScope::changed, button, setCaption);
    setCaption();
}

} // namespace

CloudJoinButton::CloudJoinButton(UiContext& context, bool enabled, int height, QWidget* parent)
    : KitButton(ButtonKind::outline, parent)
    , m_offered(enabled)
{
    shape(this, context, QStringLiteral("cloud-join"), height, &AppLocalizations::cloudJoin);
}

CloudRestoreButton::CloudRestoreButton(UiContext& context, bool enabled, int height, QWidget* parent)
    : KitButton(ButtonKind::ghost, parent)
    , m_offered(enabled)
{
    shape(this, context, QStringLiteral("cloud-restore"), height, &AppLocalizations::cloudRecoveryRestore);
}
