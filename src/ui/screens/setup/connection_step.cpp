/*
 * Builds the second set-up step as one column: an error note, the connection-kind choice, then a
 * cloud group and an entry group. sync shows one of the two groups depending on the mode. The
 * constructor creates every widget once. After that, sync only sets texts, visibility and enabled
 * states from ConnectionStepView and AppState, so the line edits keep their content and focus
 * between syncs. The user's choices leave as the kindChosen, manualEntryToggled and devicePicked
 * signals. The scan button is the exception: it starts the controller's scan itself, and the step
 * sees scan progress and results only through the state passed to later syncs.
 */
#include "ui/screens/setup/connection_step.h"

#include "async/spawn.h"
#include "l10n/app_localizations.h"
#include "l10n/uppercase.h"
#include "state/app_controller.h"
#include "ui/cloud/cloud_buttons.h"
#include "ui/screens/setup/device_row.h"
#include "ui/screens/setup/setup_parts.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/shared_views.h"
#include "ui/widgets/text_block.h"
#include "ui/widgets/ui_context.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Shared height of the scan button, the manual-entry toggle and the cloud restore button.
constexpr int kTallButton = 56;

} // namespace

ConnectionStep::ConnectionStep(UiContext& context, bool withCloud, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Shown or hidden by sync according to state.error.
    m_errorText = new KitLabel;
    m_errorText->setPixelSize(13);
    m_errorText->setTone(QStringLiteral("destructive"));
    m_errorBox = tintedNote(this, QStringLiteral("setup-error"), ThemeRole::destructive, m_errorText);
    column->addWidget(m_errorBox);

    m_connectionLabel = sectionLabel(this, QString());
    // The choice starts on the controller kind, and its callback only forwards the pick as
    // kindChosen. The step never changes the mode itself; sync sets it back from view.mode.
    m_choice = new SetupConnectionChoice(
        SetupConnectionMode::controller, [this](SetupConnectionMode picked) { emit kindChosen(picked); }, withCloud,
        this);
    column->addWidget(m_connectionLabel);
    column->addWidget(m_choice);
    column->addSpacing(8);

    // The cloud group is built above the entry group; sync shows exactly one of them.
    buildCloud(column);
    buildEntry(column);
}

void ConnectionStep::buildCloud(QVBoxLayout* column)
{
    m_cloudGroup = new QWidget(this);
    auto* cloud = new QVBoxLayout(m_cloudGroup);
    cloud->setContentsMargins(0, 0, 0, 0);
    cloud->setSpacing(12);
    m_cloudEncryption = new KitLabel;
    m_cloudEncryption->setPixelSize(13);
    cloud->addWidget(
        tintedNote(m_cloudGroup, QStringLiteral("setup-cloud-encryption"), ThemeRole::primary, m_cloudEncryption));
    m_cloudFirstProfile = setupParagraph(m_cloudGroup, 13, QStringLiteral("muted"));
    m_cloudFirstProfile->setObjectName(QStringLiteral("setup-cloud-first-profile"));
    cloud->addWidget(m_cloudFirstProfile);
    // Given kTallButton so it matches the height of the other large buttons in the step.
    cloud->addWidget(new CloudRestoreButton(m_context, true, kTallButton, m_cloudGroup));
    column->addWidget(m_cloudGroup);
}

void ConnectionStep::buildEntry(QVBoxLayout* column)
{
    m_entryGroup = new QWidget(this);
    auto* entry = new QVBoxLayout(m_entryGroup);
    entry->setContentsMargins(0, 0, 0, 0);
    entry->setSpacing(8);
    m_proxyHint = setupParagraph(m_entryGroup, 13, QStringLiteral("muted"));
    m_proxyHint->setObjectName(QStringLiteral("proxy-mode-hint"));
    m_addressHint = setupParagraph(m_entryGroup, 13, QStringLiteral("muted"));
    m_addressHint->setObjectName(QStringLiteral("setup-address-hint"));
    entry->addWidget(m_proxyHint);
    entry->addWidget(m_addressHint);
    entry->addSpacing(4);

    m_nameLabel = sectionLabel(m_entryGroup, QString());
    m_name = setupInput(m_entryGroup, QStringLiteral("name-input"));
    entry->addWidget(m_nameLabel);
    entry->addWidget(m_name);
    entry->addSpacing(4);

    // Hidden in proxy mode; it holds the scan button, the manual-entry toggle, the nothing-found
    // notice and the device rows.
    m_scanGroup = new QWidget(m_entryGroup);
    auto* scan = new QVBoxLayout(m_scanGroup);
    scan->setContentsMargins(0, 0, 0, 0);
    scan->setSpacing(8);
    m_scan = new KitButton(ButtonKind::outline, m_scanGroup);
    m_scan->setObjectName(QStringLiteral("scan-button"));
    m_scan->setFixedHeight(kTallButton);
    // spawn gets the scan together with a description. The scan's running and nothing-found flags
    // and its list come back through AppState on later syncs.
    connect(m_scan, &QPushButton::clicked, this,
        [this] { spawn(m_context.controller().scan(), "scanning the network for controllers"); });
    m_manualToggle = new KitButton(ButtonKind::ghost, m_scanGroup);
    m_manualToggle->setObjectName(QStringLiteral("manual-entry-toggle"));
    m_manualToggle->setFixedHeight(kTallButton);
    // Only forwarded; the page owns manualEntry and passes it back in the view.
    connect(m_manualToggle, &QPushButton::clicked, this, &ConnectionStep::manualEntryToggled);
    m_scanNotice = setupParagraph(m_scanGroup, 13, QStringLiteral("muted"));
    m_scanNotice->setObjectName(QStringLiteral("scan-notice-toast"));
    m_deviceList = new QWidget(m_scanGroup);
    m_deviceColumn = new QVBoxLayout(m_deviceList);
    m_deviceColumn->setContentsMargins(0, 0, 0, 0);
    m_deviceColumn->setSpacing(4);
    scan->addWidget(m_scan);
    scan->addWidget(m_manualToggle);
    scan->addWidget(m_scanNotice);
    scan->addWidget(m_deviceList);
    entry->addWidget(m_scanGroup);

    // Shown for manual entry or for a proxy, since a proxy has no scan to pick an address from.
    m_hostGroup = new QWidget(m_entryGroup);
    auto* host = new QVBoxLayout(m_hostGroup);
    host->setContentsMargins(0, 4, 0, 4);
    host->setSpacing(8);
    m_hostLabel = sectionLabel(m_hostGroup, QString());
    m_host = setupInput(m_hostGroup, QStringLiteral("host-input"));
    // An address is typed literally, so prediction and automatic capitals are switched off.
    m_host->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    host->addWidget(m_hostLabel);
    host->addWidget(m_host);
    entry->addWidget(m_hostGroup);

    m_keyLabel = sectionLabel(m_entryGroup, QString());
    m_key = setupInput(m_entryGroup, QStringLiteral("apikey-input"));
    // A secret: shown as bullets, kept out of predictions and the input method's memory.
    m_key->setEchoMode(QLineEdit::Password);
    m_key->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    m_key->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    entry->addWidget(m_keyLabel);
    entry->addWidget(m_key);
    m_apiHint = setupParagraph(m_entryGroup, 12, QStringLiteral("muted"));
    m_storageNote = setupParagraph(m_entryGroup, 12, QStringLiteral("muted"));
    entry->addWidget(m_apiHint);
    entry->addSpacing(4);
    entry->addWidget(m_storageNote);
    column->addWidget(m_entryGroup);
}

void ConnectionStep::sync(const ConnectionStepView& view, const AppState& state, const AppLocalizations& l10n)
{
    // Controller mode is the case where both flags are false.
    const bool cloud = view.mode == SetupConnectionMode::cloud;
    const bool proxy = view.mode == SetupConnectionMode::proxy;

    // The text is set only while there is an error, so a hidden box keeps the last message until
    // the next error replaces it.
    m_errorBox->setVisible(state.error != nullptr);
    if (state.error)
        m_errorText->setText(state.error->localized(l10n));
    m_connectionLabel->setText(uppercase(l10n.setupConnection()));
    // Texts are set on every sync, so a change of language shows without rebuilding the step.
    m_choice->setTexts(l10n);
    m_choice->setWithCloud(view.withCloud);
    m_choice->setMode(view.mode);

    m_cloudGroup->setVisible(cloud);
    m_cloudEncryption->setText(l10n.cloudEncryptedHint());
    m_cloudFirstProfile->setText(l10n.setupCloudFirstProfileHint());

    m_entryGroup->setVisible(!cloud);
    m_proxyHint->setVisible(proxy);
    m_proxyHint->setText(l10n.addProxyHint());
    m_addressHint->setVisible(!proxy);
    m_addressHint->setText(l10n.setupAddressHint());
    m_nameLabel->setText(uppercase(proxy ? l10n.setupProxyName() : l10n.setupControllerName()));
    m_name->setPlaceholderText(proxy ? l10n.setupProxyNameHint() : l10n.setupControllerNameHint());

    m_scanGroup->setVisible(!proxy);
    // While scanning, the caption changes and the button is disabled, so a second scan cannot be
    // started from here.
    const QString scanCaption = state.scanning ? l10n.addScanning() : l10n.addScanNetwork();
    m_scan->setLabel(QStringLiteral("network-search"), scanCaption);
    m_scan->setAccessibleName(scanCaption);
    m_scan->setEnabled(!state.scanning);
    // The toggle names the other way of entering an address: in manual entry it offers picking
    // from the scan.
    m_manualToggle->setCaption(view.manualEntry ? l10n.addPickFromScan() : l10n.addEnterIpManually());
    m_scanNotice->setVisible(state.scanFoundNothing);
    m_scanNotice->setText(l10n.scanNoControllers());
    // The rows are still refreshed while the list is hidden, so they are current when the user
    // switches back.
    m_deviceList->setVisible(!view.manualEntry);
    syncDevices(state.discovered, view.pickedAddress);

    m_hostGroup->setVisible(view.manualEntry || proxy);
    m_hostLabel->setText(uppercase(proxy ? l10n.addProxyAddress() : l10n.addControllerAddress()));
    // The example addresses are fixed and not localized.
    m_host->setPlaceholderText(proxy ? QStringLiteral("http://10.0.0.50:8080") : QStringLiteral("192.168.1.1"));
    m_keyLabel->setText(uppercase(proxy ? l10n.addProxyToken() : l10n.addApiKey()));
    m_key->setPlaceholderText(proxy ? l10n.addPasteProxyToken() : l10n.addPasteApiKey());
    // The API hint applies only to controllers; the storage note is shown for every kind with its
    // own text.
    m_apiHint->setVisible(!proxy);
    m_apiHint->setText(l10n.setupApiHint());
    m_storageNote->setText(proxy ? l10n.setupProxyStorageHint() : l10n.setupStorageHint());
}

void ConnectionStep::syncDevices(const QList<Discovered>& devices, const std::optional<QString>& picked)
{
    // Rows are rebuilt only when the discovered list differs from the one last shown. An unchanged
    // list keeps the existing rows along with their focus and hover.
    if (devices != m_devicesShown) {
        // A row may be the sender of this very sync, so the old ones go once the event is done.
        for (DeviceRow* row : std::as_const(m_deviceRows)) {
            row->hide();
            row->deleteLater();
        }
        m_deviceRows.clear();
        for (const Discovered& device : devices) {
            // The lambda holds its own copy of the device, so the signal carries the row's device
            // even after m_devicesShown is replaced.
            auto* row = new DeviceRow(
                device, false, [this, device] { emit devicePicked(device); }, m_deviceList);
            row->setObjectName(QStringLiteral("discovered-") + device.address);
            m_deviceColumn->addWidget(row);
            m_deviceRows.append(row);
        }
        m_devicesShown = devices;
    }
    for (DeviceRow* row : std::as_const(m_deviceRows))
        row->setSelected(picked == row->device().address);
}
