/*
 * Three alert dialogs built on one pattern. Each finds the frame from the context widget and
 * returns at once when there is none: nothing is shown, and the certificate warning yields false.
 * Each then reads its strings from the frame's localizations, builds a DialogBuilder that returns
 * an EditorScaffold with a title, an intro and its action buttons, and awaits showScaffoldDialog.
 * Buttons end the dialog through the handle: dismiss for a plain OK, close with a value for a
 * choice.
 */
#include "ui/widgets/alerts.h"

#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/fingerprint_view.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/scaffold_dialog.h"
#include "ui/widgets/text_block.h"

#include <QVBoxLayout>

// Only adds the localized error title; the message is passed on unchanged.
QCoro::Task<void> showErrorAlert(QWidget* context, QString message)
{
    AppFrame* frame = AppFrame::of(context);
    if (!frame)
        co_return;
    co_await showMessageAlert(context, frame->context().l10n().errorTitle(), std::move(message));
}

QCoro::Task<void> showMessageAlert(QWidget* context, QString title, QString message)
{
    AppFrame* frame = AppFrame::of(context);
    if (!frame)
        co_return;
    // The OK caption is read once here and copied into the builder with the other captures.
    const QString ok = frame->context().l10n().commonOk();
    // Built before the wait: g++ 12 corrupted the heap with a lambda turned into the builder
    // inside the co_await expression itself.
    DialogBuilder<bool> builder = [=](const DialogHandle<bool>& handle) -> QWidget* {
        auto* button = new KitButton(ButtonKind::primary);
        button->setCaption(ok);
        QObject::connect(button, &QPushButton::clicked, button, [handle] { handle.dismiss(); });
        // The one answer takes the page's focus, so Enter gives it as Space does; Esc still
        // reaches the page and closes it.
        button->setAutoDefault(true);
        // Focus given to the dialog page is passed on to the OK button.
        handle.page()->setFocusProxy(button);
        EditorScaffoldOptions options;
        options.title = title;
        options.intro = EditorScaffold::introText(message, 8);
        options.actions = { button };
        options.body = new QWidget;
        return new EditorScaffold(std::move(options));
    };
    co_await showScaffoldDialog<bool>(context, std::move(builder));
}

// The two fingerprints are shown trusted first, then presented; commonNone is passed to each view
// as its third argument.
QCoro::Task<bool> showCertificateWarning(QWidget* context, QString expected, QString host, QString presented)
{
    AppFrame* frame = AppFrame::of(context);
    if (!frame)
        co_return false;
    const AppLocalizations l10n = frame->context().l10n();
    DialogBuilder<bool> builder = [=](const DialogHandle<bool>& handle) -> QWidget* {
        auto* intro = new QWidget;
        auto* column = new QVBoxLayout(intro);
        column->setContentsMargins(0, 8, 0, 0);
        column->setSpacing(0);
        auto* body = new TextBlock(l10n.certWarningBody(host), 1.5);
        body->setPixelSize(14);
        body->setTone(QStringLiteral("muted"));
        column->addWidget(body);
        column->addSpacing(12);
        column->addWidget(new FingerprintView(l10n.certWarningTrusted(), expected, l10n.commonNone()));
        column->addSpacing(6);
        column->addWidget(new FingerprintView(l10n.certWarningPresented(), presented, l10n.commonNone()));

        auto* cancel = new KitButton(ButtonKind::outline);
        cancel->setObjectName(QStringLiteral("cert-warning-cancel"));
        cancel->setCaption(l10n.commonCancel());
        // Cancel closes with false and Trust anyway with true; these are the only two paths that
        // give the dialog a value.
        QObject::connect(cancel, &QPushButton::clicked, cancel, [handle] { handle.close(false); });
        auto* trust = new KitButton(ButtonKind::destructive);
        trust->setObjectName(QStringLiteral("cert-warning-trust"));
        trust->setCaption(l10n.certWarningTrustAnyway());
        QObject::connect(trust, &QPushButton::clicked, trust, [handle] { handle.close(true); });

        EditorScaffoldOptions options;
        options.title = l10n.certWarningTitle();
        options.intro = intro;
        options.actions = { cancel, trust };
        options.body = new QWidget;
        return new EditorScaffold(std::move(options));
    };
    // Closing the dialog any other way gives no value, which value_or turns into false.
    const std::optional<bool> trusted = co_await showScaffoldDialog<bool>(context, std::move(builder));
    co_return trusted.value_or(false);
}
