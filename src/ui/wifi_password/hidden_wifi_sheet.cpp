#include "ui/wifi_password/hidden_wifi_sheet.h"

#include "async/spawn.h"
#include "state/app_controller.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/scaffold_dialog.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/text_block.h"
#include "ui/widgets/ui_context.h"
#include "ui/widgets/clear_scroll_area.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The page: the scaffold's texts follow the locale like the list follows the state.
class HiddenWifiSheet : public QWidget {
public:
    explicit HiddenWifiSheet(UiContext& context)
        : m_context(context)
        , m_intro(qobject_cast<TextBlock*>(EditorScaffold::introText(QString())))
    {
        EditorScaffoldOptions options;
        options.intro = m_intro;
        options.body = new HiddenWifiList(context);
        m_scaffold = new EditorScaffold(std::move(options));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_scaffold);
        watchState(this, m_context, [this] { sync(); });
        sync();
    }

private:
    void sync()
    {
        const AppLocalizations l10n = m_context.l10n();
        m_scaffold->setTitle(l10n.wifiHiddenTitle());
        m_intro->setText(l10n.wifiHiddenBody());
    }

    UiContext& m_context;
    TextBlock* m_intro;
    EditorScaffold* m_scaffold;
};

} // namespace

HiddenWifiList::HiddenWifiList(UiContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    setFixedHeight(kHeight);
    auto* scroll = new QScrollArea(this);
    makeClearScrollArea(scroll);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_rows = new QVBoxLayout;
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    column->addLayout(m_rows);
    column->addStretch(1);
    setClearWidget(scroll, content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    watchState(this, m_context, [this] { sync(); });
    sync();
}

void HiddenWifiList::sync()
{
    const AppState& state = m_context.controller().state();
    QStringList ssids(state.hiddenWifiSsids.cbegin(), state.hiddenWifiSsids.cend());
    // Code-unit order, upper-case initials before lower-case ones.
    std::sort(ssids.begin(), ssids.end());
    const QString caption = m_context.l10n().wifiShowNetwork();
    if (ssids != m_ssids) {
        // Rebuilt in list order, so the widgets' order is the order the user sees. A row may go
        // from inside its own button's click, so it is deleted once that has returned.
        while (QLayoutItem* item = m_rows->takeAt(0)) {
            item->widget()->hide();
            item->widget()->deleteLater();
            delete item;
        }
        m_ssids = ssids;
        const std::shared_ptr<AppController> app = m_context.controllerPointer();
        for (const QString& ssid : m_ssids) {
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            auto* name = new KitLabel(ssid);
            name->setPixelSize(14);
            name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            line->addWidget(name, 1);
            auto* restore = new KitButton(ButtonKind::ghost);
            // The SSID is only part of the key here; it is never read as markup or a path.
            restore->setObjectName(QStringLiteral("wifi-restore-") + ssid);
            restore->setFixedHeight(40);
            connect(restore, &QPushButton::clicked, restore,
                [app, ssid] { spawn(app->setWifiNetworkHidden(ssid, false), "showing a hidden WiFi network again"); });
            line->addWidget(restore);
            m_rows->addWidget(row);
        }
    }
    for (int i = 0; i < m_rows->count(); ++i) {
        if (auto* restore = m_rows->itemAt(i)->widget()->findChild<KitButton*>())
            restore->setCaption(caption);
    }
}

QCoro::Task<void> showHiddenWifiSheet(QWidget* context)
{
    AppFrame* frame = AppFrame::of(context);
    if (!frame)
        co_return;
    UiContext* ui = &frame->context();
    // Built before the wait: g++ 12 mishandles a lambda made inside the co_await expression.
    DialogBuilder<bool> builder = [ui](const DialogHandle<bool>&) -> QWidget* { return new HiddenWifiSheet(*ui); };
    co_await showScaffoldDialog<bool>(context, std::move(builder));
}
