#include "ui/screens/wifi_tab/add_network_dialog.h"

#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/scaffold_dialog.h"
#include "ui/widgets/ui_context.h"
#include "ui/wifi_password/wifi_password_field.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QWidget* addNetworkPage(UiContext& context, const DialogHandle<EnteredWifiNetwork>& handle)
{
    const AppLocalizations l10n = context.l10n();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* ssid = new QLineEdit(body);
    ssid->setObjectName(QStringLiteral("wifi-add-ssid"));
    ssid->setPlaceholderText(l10n.wifiSsidPlaceholder());
    ssid->setMinimumHeight(44);
    column->addWidget(ssid);
    // No submit action: Enter in the password does not add the network.
    auto* password = new QLineEdit;
    column->addWidget(new WifiPasswordField(context, password, QStringLiteral("wifi-add-password"), {}, body));

    auto* cancel = new KitButton(ButtonKind::outline);
    cancel->setCaption(l10n.commonCancel());
    QObject::connect(cancel, &QPushButton::clicked, cancel, [handle] { handle.dismiss(); });
    auto* add = new KitButton(ButtonKind::primary);
    add->setObjectName(QStringLiteral("wifi-add-save"));
    add->setCaption(l10n.wifiAddButton());
    // The page and its inputs are gone once the dialog completes, so the texts leave with the
    // closing value.
    QObject::connect(add, &QPushButton::clicked, add, [handle, ssid, password] {
        handle.close(EnteredWifiNetwork { ssid->text(), password->text() });
    });

    EditorScaffoldOptions options;
    options.title = l10n.wifiAddTitle();
    options.intro = EditorScaffold::introText(l10n.wifiAddBody());
    options.body = body;
    options.actions = { cancel, add };
    return new EditorScaffold(std::move(options));
}

} // namespace

QCoro::Task<std::optional<EnteredWifiNetwork>> showAddNetworkDialog(QWidget* context)
{
    AppFrame* frame = AppFrame::of(context);
    if (!frame)
        co_return std::nullopt;
    UiContext* ui = &frame->context();
    // Built before the wait: g++ 12 mishandles a lambda made inside the co_await expression.
    DialogBuilder<EnteredWifiNetwork> builder
        = [ui](const DialogHandle<EnteredWifiNetwork>& handle) { return addNetworkPage(*ui, handle); };
    co_return co_await showScaffoldDialog<EnteredWifiNetwork>(context, std::move(builder));
}
