/*
 * Connects `sync` to both signals with `owner` as the receiver, so Qt drops both connections when
 * `owner` is destroyed.
 */
#include "ui/widgets/state_watch.h"

#include "l10n/localization_scope.h"
#include "state/app_controller.h"
#include "ui/widgets/ui_context.h"

void watchState(QObject* owner, UiContext& context, std::function<void()> sync)
{
    QObject::connect(&context.controller(), &AppController::stateChanged, owner, sync);
    QObject::connect(&context.localization(), &LocalizationScope::changed, owner, sync);
}
