/*
 * Builds the join and restore buttons with one helper that sets their key, fixed height,
 * horizontal stretch and a caption that follows the language; a click on either starts its dialog
 * as a detached task.
 */
#include "ui/cloud/cloud_buttons.h"

#include "async/spawn.h"
#include "l10n/localization_scope.h"
#include "ui/cloud/recovery/cloud_recovery_restore_dialog.h"
#include "ui/cloud/sharing/cloud_join_dialog.h"
#include "ui/widgets/ui_context.h"

namespace {

using Caption = QString (AppLocalizations::*)() const;

void shape(KitButton* button, UiContext& context, const QString& key, int height, Caption caption)
{
    button->setObjectName(key);
    button->setFixedHeight(height);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Caption points to an AppLocalizations getter, and the lambda calls it on the current
    // context.l10n() each time, so a language change relabels the button; with the button as
    // connection context, the link goes when the button is destroyed.
    auto setCaption = [button, &context, caption] { button->setCaption((context.l10n().*caption)()); };
    QObject::connect(&context.localization(), &LocalizationScope::changed, button, setCaption);
    setCaption();
}

} // namespace

CloudJoinButton::CloudJoinButton(UiContext& context, bool enabled, int height, QWidget* parent)
    : KitButton(ButtonKind::outline, parent)
{
    shape(this, context, QStringLiteral("cloud-join"), height, &AppLocalizations::cloudJoin);
    setEnabled(enabled);
    connect(this, &QPushButton::clicked, this,
        [this] { spawn(showCloudJoinDialog(this), "opening the cloud join dialog"); });
}

CloudRestoreButton::CloudRestoreButton(UiContext& context, bool enabled, int height, QWidget* parent)
    : KitButton(ButtonKind::ghost, parent)
{
    shape(this, context, QStringLiteral("cloud-restore"), height, &AppLocalizations::cloudRecoveryRestore);
    setEnabled(enabled);
    connect(this, &QPushButton::clicked, this,
        [this] { spawn(showCloudRecoveryRestoreDialog(this), "opening the recovery restore dialog"); });
}
