/*
 * Shows a local profile as a share link. The coroutine reads the profile's Wi-Fi passwords from
 * the store and encodes a ProfileShare from the profile and those passwords. It then opens a page
 * with the name line, a warning, a QR code when the code fits in one, and a copy button. The
 * caller is held in a QPointer across the read, so a caller destroyed meanwhile ends the share
 * quietly. A failed read shows an error alert instead of the link.
 */
#include "ui/profile_share_sheet/profile_share_sheet.h"

#include "models/profile_share_code.h"
#include "platform/clipboard.h"
#include "state/app_providers.h"
#include "state/registry.h"
#include "storage/wifi_password_store.h"
#include "ui/qr/qr_box.h"
#include "ui/qr/qr_code.h"
#include "ui/sheet_parts/sheet_parts.h"
#include "ui/widgets/alerts.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/scaffold_dialog.h"
#include "ui/widgets/tinted_panel.h"
#include "ui/widgets/toaster.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QWidget* warningBox(const QString& text, QWidget* parent)
{
    auto* box = new TintedPanel(ThemeRole::destructive, parent, 10);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* sign = new KitIcon(QStringLiteral("warning"), 18, box);
    sign->setRole(ThemeRole::destructive);
    // Top-aligned, so the sign stays by the first line when the text wraps.
    row->addWidget(sign, 0, Qt::AlignTop);
    auto* label = new KitLabel(text, box);
    label->setObjectName(QStringLiteral("profile-share-warning"));
    label->setPixelSize(12);
    label->setWordWrap(true);
    // Stretch 1 gives the label the rest of the row beside the fixed-size icon.
    row->addWidget(label, 1);
    return box;
}

QWidget* shareBody(UiContext& context, const Profile& profile, const QString& code, const QString& warning,
    const DialogHandle<bool>& handle)
{
    const AppLocalizations l10n = context.l10n();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    const qsizetype controllers = profile.controllers.size();
    // With more than one controller the count follows the name: "Home" with 3 controllers reads
    // "Home · 3"; with one or none the name stands alone.
    const QString name
        = controllers > 1 ? profile.name + QStringLiteral(" · ") + QString::number(controllers) : profile.name;
    column->addWidget(sheet_parts::nameLine(name, body));
    column->addWidget(warningBox(warning, body));
    // A code beyond what a QR code holds (a profile with very many controllers) is copied only.
    if (encodeQr(code))
        column->addWidget(
            qrBox(code, QStringLiteral("profile-share-qr"), { 200, 0, 14, 14 }, body), 0, Qt::AlignHCenter);

    auto* copy = new KitButton(ButtonKind::outline, body);
    copy->setObjectName(QStringLiteral("profile-share-copy"));
    copy->setLabel(QStringLiteral("copy"), l10n.profileShareCopyLink());
    copy->setFixedHeight(sheet_parts::kButtonHeight);
    // context is the frame's UiContext, captured by reference and read at each click.
    QObject::connect(copy, &QPushButton::clicked, copy, [&context, code, handle] {
        context.clipboard().setText(code);
        // A click while the page is closing still copies, but shows no toast over a page that is
        // going away.
        if (handle.page() && !handle.page()->isClosing())
            context.toaster().show(Toast { context.l10n().profileShareCopied(), std::nullopt, ToastVariant::primary });
    });
    column->addWidget(copy);
    return body;
}

} // namespace

QCoro::Task<void> showProfileShareSheet(
    QWidget* context, Registry& registry, Profile profile, std::optional<QString> warning)
{
    // A cloud profile is not shared through this sheet; the call ends without showing anything.
    if (profile.cloud)
        co_return;
    const QPointer<QWidget> caller(context);
    const std::shared_ptr<WifiPasswordStore> store = registry.read(wifiPasswordStoreProvider);
    std::optional<SharedWifiByController> wifi;
    try {
        // Any failure leaves wifi empty, which leads to the read-failed alert below.
        wifi = co_await profileWifiForSharing(profile, store);
    } catch (...) {
        // Nothing of the failure is shown or logged: its text may quote what the store held.
    }
    // The store read is asynchronous; the caller may have been destroyed while it ran.
    if (!caller)
        co_return;
    AppFrame* frame = AppFrame::of(caller);
    if (!frame)
        co_return;
    UiContext& ui = frame->context();
    if (!wifi) {
        const QString message = ui.l10n().profileShareReadFailed();
        co_await showErrorAlert(caller, message);
        co_return;
    }
    const QString code = ProfileShare::of(profile, sharedWifiLookup(*wifi)).encode();
    // A warning from the caller replaces the default text, which is used when none is given.
    const QString warningText = warning.value_or(ui.l10n().profileShareWarning());
    const DialogBuilder<bool> builder
        = [&ui, profile, code, warningText](const DialogHandle<bool>& handle) -> QWidget* {
        const AppLocalizations l10n = ui.l10n();
        EditorScaffoldOptions options;
        options.title = l10n.profileShareTitle();
        options.intro = EditorScaffold::introText(l10n.profileShareSubtitle());
        options.body = shareBody(ui, profile, code, warningText, handle);
        return new EditorScaffold(std::move(options));
    };
    // The answer is dropped: the sheet only shows the link, and closing it ends the call.
    co_await showScaffoldDialog<bool>(caller, builder);
}
