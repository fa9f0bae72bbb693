/*
 * Shows one voucher in a sheet through sheet_parts::showSheet, which is given two factories: one
 * for the title and subtitle, one for the body. The body factory lays out, top to bottom, the
 * optional name, the QR code, the large code, the optional validity line and a column of action
 * buttons. Share, save-image and copy are always added. Revoke is added only when a callback is
 * given; it dismisses the sheet through the dialog handle and then calls the callback.
 */
#include "ui/voucher_sheet/voucher_sheet.h"

#include "l10n/voucher_labels.h"
#include "platform/clipboard.h"
#include "ui/qr/qr_box.h"
#include "ui/share/share_actions.h"
#include "ui/sheet_parts/sheet_parts.h"
#include "ui/widgets/code_text.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/ui_context.h"

#include <QVBoxLayout>

namespace {

// Builds a fresh body widget for one showing; the button lambdas capture the voucher by value, so
// they do not depend on the caller's copy.
QWidget* voucherBody(
    UiContext& context, const Voucher& voucher, const std::function<void()>& revoke, const DialogHandle<bool>& handle)
{
    using namespace sheet_parts;
    const AppLocalizations l10n = context.l10n();
    auto* body = new QWidget;
    QVBoxLayout* column = bodyColumn(body);

    // The name line and its 14 px gap appear only when displayName yields a value.
    if (const std::optional<QString> name = voucher.displayName()) {
        column->addWidget(nameLine(*name, body));
        column->addSpacing(14);
    }
    // An empty code gets no QR box, but the 18 px gap below is added in either case.
    if (!voucher.code.isEmpty())
        column->addWidget(qrBox(voucher.code, QString(), {}, body), 0, Qt::AlignHCenter);
    column->addSpacing(18);
    // The code is set at 34 px, extra bold, with 3 px between letters (the pixelSize, weight and
    // letterSpacing of CodeTextLook).
    KitLabel* code = codeText(voucher.formattedCode(), { 34, QFont::ExtraBold, 3 }, body);
    code->setObjectName(QStringLiteral("sheet-code"));
    code->setAlignment(Qt::AlignHCenter);
    column->addWidget(code);
    // The validity line appears only when durationLabel yields a duration for this voucher.
    if (const std::optional<QString> duration = VoucherLabels::durationLabel(voucher, l10n)) {
        column->addSpacing(4);
        auto* validity = new KitLabel(l10n.voucherValidFor(*duration), body);
        validity->setPixelSize(13);
        validity->setTone(QStringLiteral("muted"));
        validity->setAlignment(Qt::AlignHCenter);
        column->addWidget(validity);
    }
    column->addSpacing(20);

    QList<KitButton*> buttons;
    buttons.append(guardedButton(
        ButtonKind::primary, l10n.voucherShareCode(), "sharing a voucher",
        [voucher](QWidget* button) { return shareVoucher(button, voucher); }, body));
    buttons.append(guardedButton(
        ButtonKind::outline, l10n.saveImage(), "saving a voucher image",
        [voucher](QWidget* button) { return shareVoucherImage(button, voucher); }, body));
    // The formatted code is computed once, when the body is built; `context` is captured by
    // reference, so it must outlive the button.
    buttons.append(guardedButton(
        ButtonKind::outline, l10n.voucherCopyCode(), "copying a voucher code",
        [&context, text = voucher.formattedCode()](QWidget*) -> QCoro::Task<void> {
            context.clipboard().setText(text);
            co_return;
        },
        body));
    // An empty std::function means no revoke button.
    if (revoke) {
        KitButton* revokeButton = plainButton(
            ButtonKind::destructive, l10n.voucherRevoke(),
            [handle, revoke] {
                // Closed first, so the caller's confirmation opens over its own view.
                handle.dismiss();
                revoke();
            },
            body);
        // Keyed by the voucher's id, so each voucher's revoke button has its own object name.
        revokeButton->setObjectName(QStringLiteral("revoke-") + voucher.id);
        buttons.append(revokeButton);
    }
    addButtons(column, buttons);
    return body;
}

} // namespace

// The texts factory receives the localizations at show time; the body factory copies the voucher
// and the revoke callback for every body it builds.
QCoro::Task<void> showVoucherSheet(QWidget* context, Voucher voucher, std::function<void()> revoke)
{
    const std::function<sheet_parts::SheetTexts(const AppLocalizations&)> texts = [](const AppLocalizations& l10n) {
        return sheet_parts::SheetTexts { l10n.voucherSheetTitle(), l10n.voucherSheetSubtitle() };
    };
    const sheet_parts::SheetBody body = [voucher, revoke](UiContext& ui, const DialogHandle<bool>& handle) {
        return voucherBody(ui, voucher, revoke, handle);
    };
    co_await sheet_parts::showSheet(context, texts, body);
}
