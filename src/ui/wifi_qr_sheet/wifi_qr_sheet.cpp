/*
 * Opens a sheet showing a WiFi network's name, its join QR code when one can be built, and its
 * password, followed by buttons to save an image, share as text and, when there is a password,
 * copy it. showWifiQrSheet computes the QR text once and hands sheet_parts::showSheet a localized
 * title and subtitle plus a builder that lays out the body through wifiBody.
 */
#include "ui/wifi_qr_sheet/wifi_qr_sheet.h"

#include "platform/clipboard.h"
#include "ui/qr/qr_box.h"
#include "ui/share/share_actions.h"
#include "ui/sheet_parts/sheet_parts.h"
#include "ui/widgets/code_text.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/ui_context.h"

#include <QVBoxLayout>

namespace {

QWidget* wifiBody(UiContext& context, const WifiNetwork& network, const std::optional<QString>& joinData)
{
    using namespace sheet_parts;
    const AppLocalizations l10n = context.l10n();
    auto* body = new QWidget;
    QVBoxLayout* column = bodyColumn(body);

    column->addWidget(nameLine(network.name, body));
    column->addSpacing(14);
    // With no join data the QR code is simply left out; the rest of the body is laid out the same.
    if (joinData)
        column->addWidget(qrBox(*joinData, QStringLiteral("wifi-join-qr"), {}, body), 0, Qt::AlignHCenter);
    if (network.password) {
        column->addSpacing(18);
        KitLabel* password = codeText(*network.password, { 22, QFont::Bold, 1 }, body);
        password->setObjectName(QStringLiteral("wifi-sheet-password"));
        password->setAlignment(Qt::AlignHCenter);
        password->setWordWrap(true);
        column->addWidget(password);
    }
    column->addSpacing(20);

    // Each action lambda captures its own copy of the network, so its task does not depend on the
    // caller's object.
    KitButton* image = guardedButton(
        ButtonKind::primary, l10n.saveImage(), "saving a WiFi image",
        [network](QWidget* button) { return shareWifiImage(button, network); }, body);
    image->setObjectName(QStringLiteral("wifi-share-image"));
    KitButton* text = guardedButton(
        ButtonKind::outline, l10n.wifiShareAsText(), "sharing a WiFi network",
        [network](QWidget* button) { return shareWifi(button, network); }, body);
    text->setObjectName(QStringLiteral("wifi-share-text"));
    column->addWidget(image);
    column->addSpacing(kButtonGap);
    column->addWidget(text);
    if (network.password) {
        column->addSpacing(kButtonGap);
        column->addWidget(guardedButton(
            ButtonKind::outline, l10n.wifiQrCopy(), "copying a WiFi password",
            [&context, password = *network.password](QWidget*) -> QCoro::Task<void> {
                context.clipboard().setText(password);
                co_return;
            },
            body));
    }
    return body;
}

} // namespace

QCoro::Task<void> showWifiQrSheet(QWidget* context, WifiNetwork network)
{
    // Once, as the dialog opens: the network does not change while it is shown.
    const std::optional<QString> joinData = network.joinQrData();
    const std::function<sheet_parts::SheetTexts(const AppLocalizations&)> texts = [](const AppLocalizations& l10n) {
        return sheet_parts::SheetTexts { l10n.wifiJoinTitle(), l10n.wifiJoinSubtitle() };
    };
    const sheet_parts::SheetBody body
        = [network, joinData](UiContext& ui, const DialogHandle<bool>&) { return wifiBody(ui, network, joinData); };
    co_await sheet_parts::showSheet(context, texts, body);
}
