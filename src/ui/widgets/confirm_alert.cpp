/*
 * Asks a yes-or-no question and resolves to true only for the confirm button. It finds the frame,
 * reads the Cancel caption, builds an EditorScaffold holding the intro text and two buttons that
 * close the dialog with false or true, and awaits showScaffoldDialog.
 */
#include "ui/widgets/confirm_alert.h"

#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/scaffold_dialog.h"

QCoro::Task<bool> showConfirmAlert(
    QWidget* context, QString title, QString body, QString confirmKey, QString confirmText)
{
    // Without a frame nothing is shown and the answer is false.
    AppFrame* frame = AppFrame::of(context);
    if (!frame)
        co_return false;
    const QString cancelText = frame->context().l10n().commonCancel();
    // Built before the wait: g++ 12 corrupts the heap with a lambda turned into the builder inside
    // the co_await expression itself.
    DialogBuilder<bool> builder = [=](const DialogHandle<bool>& handle) -> QWidget* {
        auto* cancel = new KitButton(ButtonKind::outline);
        cancel->setObjectName(QStringLiteral("confirm-cancel"));
        cancel->setCaption(cancelText);
        QObject::connect(cancel, &QPushButton::clicked, cancel, [handle] { handle.close(false); });
        auto* confirm = new KitButton(ButtonKind::primary);
        // The confirm button is keyed by the caller, so each confirmation has its own object name.
        confirm->setObjectName(confirmKey);
        confirm->setCaption(confirmText);
        QObject::connect(confirm, &QPushButton::clicked, confirm, [handle] { handle.close(true); });
        EditorScaffoldOptions options;
        options.title = title;
        options.intro = EditorScaffold::introText(body, 8);
        options.actions = { cancel, confirm };
        options.body = new QWidget;
        return new EditorScaffold(std::move(options));
    };
    // Closing without either button gives no value, which counts as false.
    const std::optional<bool> answer = co_await showScaffoldDialog<bool>(context, std::move(builder));
    co_return answer.value_or(false);
}
