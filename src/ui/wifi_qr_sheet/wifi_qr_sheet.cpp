#include "ui/wifi_qr_sheet/wifi_qr_sheet.h"

#include "platform/clipboard.h"
#include "ui/qr/qr_box.h"
#include "ui/share/share_actions.h"
#include "ui/sheet_parts/sheet_parts.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/code_text.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/scaffold_dialog.h"
#include "ui/widgets/ui_context.h"

#include <QVBoxLayout>

namespace {

QWidget* wifiBody(UiContext& context, const WifiNetwork& network, const std::optional<QString>& joinData)
{
    using namespace sheet_parts;
    const AppLocalizations l10n = context.l10n();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(nameLine(network.name, body));
    column->addSpacing(14);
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
    AppFrame* frame = AppFrame::of(context);
    if (!frame)
        co_return;
    UiContext& ui = frame->context();
    // Once, as the dialog opens: the network does not change while it is shown.
    const std::optional<QString> joinData = network.joinQrData();
    const DialogBuilder<bool> builder = [&ui, network, joinData](const DialogHandle<bool>&) -> QWidget* {
        const AppLocalizations l10n = ui.l10n();
        EditorScaffoldOptions options;
        options.title = l10n.wifiJoinTitle();
        options.intro = EditorScaffold::introText(l10n.wifiJoinSubtitle());
        options.body = wifiBody(ui, network, joinData);
        return new EditorScaffold(std::move(options));
    };
    co_await showScaffoldDialog<bool>(context, builder);
}
