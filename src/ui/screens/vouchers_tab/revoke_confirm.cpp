/*
 * Shows a modal confirmation page and resolves to the user's choice. It finds the window's
 * AppFrame, builds the page in a DialogBuilder and awaits showScaffoldDialog. No answer counts as
 * false.
 */
#include "ui/screens/vouchers_tab/revoke_confirm.h"

#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/scaffold_dialog.h"

QCoro::Task<bool> confirmRevoking(QWidget* context, QString title, QString body)
{
    AppFrame* frame = AppFrame::of(context);
    // Without a frame there is nowhere to show the page, so the answer is no.
    if (!frame)
        co_return false;
    // The builder captures by value, so it holds its own copy of the texts across the suspension.
    const AppLocalizations l10n = frame->context().l10n();
    // Built before the wait, not inside the co_await expression (g++ 12 miscompiles that).
    DialogBuilder<bool> builder = [=](const DialogHandle<bool>& handle) -> QWidget* {
        // No keys: a driver taps them by their captions.
        auto* cancel = new KitButton(ButtonKind::outline);
        cancel->setCaption(l10n.commonCancel());
        // Each button closes the dialog with its answer; Cancel gives false and Revoke gives true.
        QObject::connect(cancel, &QPushButton::clicked, cancel, [handle] { handle.close(false); });
        auto* revoke = new KitButton(ButtonKind::destructive);
        revoke->setCaption(l10n.commonRevoke());
        QObject::connect(revoke, &QPushButton::clicked, revoke, [handle] { handle.close(true); });
        EditorScaffoldOptions options;
        options.title = title;
        options.intro = EditorScaffold::introText(body, 8);
        options.actions = { cancel, revoke };
        // The body is empty; the title and the intro carry the message.
        options.body = new QWidget;
        return new EditorScaffold(std::move(options));
    };
    // No value means the dialog closed some way other than the two buttons, which counts as no.
    const std::optional<bool> confirmed = co_await showScaffoldDialog<bool>(context, std::move(builder));
    co_return confirmed.value_or(false);
}
