/*
 * Builds the set-password page from the shared editor scaffold: the network's name as title, a
 * fixed intro, a WifiPasswordField around the page's own line edit, and Cancel and Save buttons.
 * Save and Enter in the input both close the dialog handle with the editor's text, while Cancel
 * dismisses it; showWifiPasswordScreen opens the page as a dialog and passes on that result.
 */
#include "ui/wifi_password/wifi_password_screen.h"

#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/ui_context.h"
#include "ui/wifi_password/wifi_password_field.h"

#include <QLineEdit>
#include <QVBoxLayout>

WifiPasswordScreen::WifiPasswordScreen(
    UiContext& context, WifiNetwork network, DialogHandle<QString> handle, QWidget* parent)
    : QWidget(parent)
    , m_handle(std::move(handle))
    , m_editor(new QLineEdit(network.password.value_or(QString())))
{
    const AppLocalizations l10n = context.l10n();
    auto* field = new WifiPasswordField(context, m_editor, QStringLiteral("wifi-setpass-input"), [this] { save(); });

    auto* cancel = new KitButton(ButtonKind::outline);
    cancel->setObjectName(QStringLiteral("wifi-setpass-cancel"));
    cancel->setCaption(l10n.commonCancel());
    // Dismissing gives the handle no value, which showWifiPasswordScreen passes on as no text.
    connect(cancel, &QPushButton::clicked, this, [this] { m_handle.dismiss(); });
    auto* saveButton = new KitButton(ButtonKind::primary);
    saveButton->setObjectName(QStringLiteral("wifi-setpass-save"));
    saveButton->setCaption(l10n.commonSave());
    connect(saveButton, &QPushButton::clicked, this, &WifiPasswordScreen::save);

    EditorScaffoldOptions options;
    // The SSID is outside text; the scaffold's title label shows it as plain text.
    options.title = network.name;
    options.intro = EditorScaffold::introText(l10n.wifiSetPasswordBody());
    options.body = field;
    options.actions = { cancel, saveButton };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new EditorScaffold(std::move(options)));
}

void WifiPasswordScreen::save()
{
    m_handle.close(m_editor->text());
}

QCoro::Task<std::optional<QString>> showWifiPasswordScreen(QWidget* context, WifiNetwork network)
{
    AppFrame* frame = AppFrame::of(context);
    if (!frame)
        co_return std::nullopt;
    // The builder runs later, inside the dialog, so it keeps a pointer to the frame's context and
    // its own copy of the network.
    UiContext* ui = &frame->context();
    // Built before the wait: g++ 12 mishandles a lambda made inside the co_await expression.
    DialogBuilder<QString> builder = [ui, network](const DialogHandle<QString>& handle) -> QWidget* {
        return new WifiPasswordScreen(*ui, network, handle);
    };
    co_return co_await showScaffoldDialog<QString>(context, std::move(builder));
}
