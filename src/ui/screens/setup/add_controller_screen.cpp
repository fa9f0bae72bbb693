#include "ui/screens/setup/add_controller_screen.h"

#include "async/spawn.h"
#include "l10n/uppercase.h"
#include "state/app_controller.h"
#include "ui/cloud/cloud_buttons.h"
#include "ui/screens/setup/device_row.h"
#include "ui/screens/setup/input_blocker.h"
#include "ui/screens/setup/requirements_box.h"
#include "ui/screens/setup/setup_connection_choice.h"
#include "ui/screens/setup/step_progress.h"
#include "ui/screens/setup/tinted_box.h"
#include "ui/screens/setup_art/setup_illustration.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/shared_views.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/text_block.h"
#include "ui/widgets/ui_context.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kTallButton = 56;

TextBlock* paragraph(QWidget* parent, int pixels, const QString& tone = QString())
{
    auto* text = new TextBlock(QString(), 1.4, parent);
    text->setPixelSize(pixels);
    if (!tone.isEmpty())
        text->setTone(tone);
    return text;
}

// A tinted box around one text.
QWidget* tintedBox(QWidget* parent, const QString& key, ThemeRole role, KitLabel* text)
{
    auto* box = new TintedBox(role, parent);
    box->setObjectName(key);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 12, 14, 12);
    text->setParent(box);
    text->setWordWrap(true);
    layout->addWidget(text);
    return box;
}

} // namespace

AddControllerScreen::AddControllerScreen(
    UiContext& context, std::shared_ptr<const ConnectionSetup> setup, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_setup(std::move(setup))
    , m_profileStep(m_setup ? m_setup->isNewProfile : true)
    , m_seenError(context.controller().state().error)
{
    setObjectName(QStringLiteral("add-controller-screen"));
    setFocusPolicy(Qt::StrongFocus);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_requirements = new RequirementsBox(body);
    column->addWidget(m_requirements);

    m_stepGroup = new QWidget(body);
    auto* stepColumn = new QVBoxLayout(m_stepGroup);
    stepColumn->setContentsMargins(0, 0, 0, 0);
    stepColumn->setSpacing(8);
    m_stepLine = new KitLabel(m_stepGroup);
    m_stepLine->setObjectName(QStringLiteral("setup-step"));
    m_stepLine->setPixelSize(13, QFont::DemiBold);
    m_stepLine->setTone(QStringLiteral("muted"));
    m_progress = new StepProgress(m_stepGroup);
    m_progress->setObjectName(QStringLiteral("setup-progress"));
    stepColumn->addWidget(m_stepLine);
    stepColumn->addWidget(m_progress);
    column->addWidget(m_stepGroup);

    buildStepOne(column);
    buildStepTwo(column);

    m_subtitle = paragraph(nullptr, 14, QStringLiteral("muted"));
    m_subtitle->setObjectName(QStringLiteral("setup-subtitle"));
    EditorScaffoldOptions options;
    options.onClose = [this] { m_context.controller().cancelSetup(); };
    options.intro = m_subtitle;
    options.body = body;
    m_scaffold = new EditorScaffold(std::move(options), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    m_blocker = new InputBlocker(m_scaffold->scrollArea()->viewport());
    buildActions();

    for (QLineEdit* edit : { m_profileName, m_name, m_host, m_key })
        connect(edit, &QLineEdit::textChanged, this, &AddControllerScreen::sync);
    connect(m_profileName, &QLineEdit::returnPressed, this, &AddControllerScreen::next);
    // The intro card gives its room to an on-screen keyboard.
    connect(QGuiApplication::inputMethod(), &QInputMethod::visibleChanged, this, &AddControllerScreen::sync);
    watchState(this, m_context, [this] { sync(); });
    // A back request with no dialog open is this page's Back, never a plain close.
    m_context.navigator().setRootBackHandler([page = QPointer<AddControllerScreen>(this)] {
        if (page)
            page->back();
    });
    sync();
}

AddControllerScreen::~AddControllerScreen()
{
    m_context.navigator().setRootBackHandler({});
}

void AddControllerScreen::buildStepOne(QVBoxLayout* body)
{
    m_stepOne = new QWidget;
    auto* column = new QVBoxLayout(m_stepOne);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_intro = new KitCard(m_stepOne);
    m_intro->setObjectName(QStringLiteral("setup-profile-intro"));
    auto* introColumn = new QVBoxLayout(m_intro);
    introColumn->setContentsMargins(16, 16, 16, 16);
    introColumn->setSpacing(8);
    introColumn->addWidget(new SetupIllustration(SetupScene::profile, 150, m_intro));
    m_introTitle = new KitLabel(m_intro);
    m_introTitle->setPixelSize(16, QFont::DemiBold);
    m_introTitle->setWordWrap(true);
    m_introHint = paragraph(m_intro, 13, QStringLiteral("muted"));
    introColumn->addWidget(m_introTitle);
    introColumn->addWidget(m_introHint);
    column->addWidget(m_intro);
    column->addSpacing(8);

    m_profileNameLabel = sectionLabel(m_stepOne, QString());
    m_profileName = addInput(m_stepOne, QStringLiteral("setup-profile-name"));
    if (m_setup)
        m_profileName->setText(m_setup->profile.name);
    column->addWidget(m_profileNameLabel);
    column->addWidget(m_profileName);
    column->addSpacing(8);

    m_useCloud = new KitButton(ButtonKind::ghost, m_stepOne);
    m_useCloud->setObjectName(QStringLiteral("setup-use-cloud"));
    m_useCloud->setFixedHeight(kTallButton);
    connect(m_useCloud, &QPushButton::clicked, this, &AddControllerScreen::useCloud);
    column->addWidget(m_useCloud);
    body->addWidget(m_stepOne);
}

void AddControllerScreen::buildStepTwo(QVBoxLayout* body)
{
    m_stepTwo = new QWidget;
    auto* column = new QVBoxLayout(m_stepTwo);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_errorText = new KitLabel;
    m_errorText->setPixelSize(13);
    m_errorText->setTone(QStringLiteral("destructive"));
    m_errorBox = tintedBox(m_stepTwo, QStringLiteral("setup-error"), ThemeRole::destructive, m_errorText);
    column->addWidget(m_errorBox);

    m_connectionLabel = sectionLabel(m_stepTwo, QString());
    m_choice = new SetupConnectionChoice(
        SetupConnectionMode::controller, [this](SetupConnectionMode picked) { chooseKind(picked); }, newProfile(),
        m_stepTwo);
    column->addWidget(m_connectionLabel);
    column->addWidget(m_choice);
    column->addSpacing(8);

    // The cloud kind.
    m_cloudGroup = new QWidget(m_stepTwo);
    auto* cloudColumn = new QVBoxLayout(m_cloudGroup);
    cloudColumn->setContentsMargins(0, 0, 0, 0);
    cloudColumn->setSpacing(12);
    m_cloudEncryption = new KitLabel;
    m_cloudEncryption->setPixelSize(13);
    cloudColumn->addWidget(
        tintedBox(m_cloudGroup, QStringLiteral("setup-cloud-encryption"), ThemeRole::primary, m_cloudEncryption));
    m_cloudFirstProfile = paragraph(m_cloudGroup, 13, QStringLiteral("muted"));
    m_cloudFirstProfile->setObjectName(QStringLiteral("setup-cloud-first-profile"));
    cloudColumn->addWidget(m_cloudFirstProfile);
    cloudColumn->addWidget(new CloudRestoreButton(m_context, true, kTallButton, m_cloudGroup));
    column->addWidget(m_cloudGroup);

    // The controller and proxy kinds.
    m_entryGroup = new QWidget(m_stepTwo);
    auto* entry = new QVBoxLayout(m_entryGroup);
    entry->setContentsMargins(0, 0, 0, 0);
    entry->setSpacing(8);
    m_proxyHint = paragraph(m_entryGroup, 13, QStringLiteral("muted"));
    m_proxyHint->setObjectName(QStringLiteral("proxy-mode-hint"));
    m_addressHint = paragraph(m_entryGroup, 13, QStringLiteral("muted"));
    m_addressHint->setObjectName(QStringLiteral("setup-address-hint"));
    entry->addWidget(m_proxyHint);
    entry->addWidget(m_addressHint);
    entry->addSpacing(4);

    m_nameLabel = sectionLabel(m_entryGroup, QString());
    m_name = addInput(m_entryGroup, QStringLiteral("name-input"));
    entry->addWidget(m_nameLabel);
    entry->addWidget(m_name);
    entry->addSpacing(4);

    m_scanGroup = new QWidget(m_entryGroup);
    auto* scan = new QVBoxLayout(m_scanGroup);
    scan->setContentsMargins(0, 0, 0, 0);
    scan->setSpacing(8);
    m_scan = new KitButton(ButtonKind::outline, m_scanGroup);
    m_scan->setObjectName(QStringLiteral("scan-button"));
    m_scan->setFixedHeight(kTallButton);
    connect(m_scan, &QPushButton::clicked, this,
        [this] { spawn(m_context.controller().scan(), "scanning the network for controllers"); });
    m_manualToggle = new KitButton(ButtonKind::ghost, m_scanGroup);
    m_manualToggle->setObjectName(QStringLiteral("manual-entry-toggle"));
    m_manualToggle->setFixedHeight(kTallButton);
    connect(m_manualToggle, &QPushButton::clicked, this, &AddControllerScreen::toggleManualEntry);
    m_scanNotice = paragraph(m_scanGroup, 13, QStringLiteral("muted"));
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

    m_hostGroup = new QWidget(m_entryGroup);
    auto* host = new QVBoxLayout(m_hostGroup);
    host->setContentsMargins(0, 4, 0, 4);
    host->setSpacing(8);
    m_hostLabel = sectionLabel(m_hostGroup, QString());
    m_host = addInput(m_hostGroup, QStringLiteral("host-input"));
    m_host->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    host->addWidget(m_hostLabel);
    host->addWidget(m_host);
    entry->addWidget(m_hostGroup);

    m_keyLabel = sectionLabel(m_entryGroup, QString());
    m_key = addInput(m_entryGroup, QStringLiteral("apikey-input"));
    // A secret: shown as bullets, kept out of predictions and the input method's memory.
    m_key->setEchoMode(QLineEdit::Password);
    m_key->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    m_key->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    entry->addWidget(m_keyLabel);
    entry->addWidget(m_key);
    m_apiHint = paragraph(m_entryGroup, 12, QStringLiteral("muted"));
    m_storageNote = paragraph(m_entryGroup, 12, QStringLiteral("muted"));
    entry->addWidget(m_apiHint);
    entry->addSpacing(4);
    entry->addWidget(m_storageNote);
    column->addWidget(m_entryGroup);
    body->addWidget(m_stepTwo);
}

void AddControllerScreen::buildActions()
{
    m_back = new KitButton(ButtonKind::outline);
    m_back->setObjectName(QStringLiteral("setup-back"));
    connect(m_back, &QPushButton::clicked, this, &AddControllerScreen::back);

    // One slot for the primary action, which the step and kind choose; the scaffold keeps both
    // slots for the life of the page.
    m_primary = new QStackedWidget;
    m_next = new KitButton(ButtonKind::primary);
    m_next->setObjectName(QStringLiteral("setup-next"));
    connect(m_next, &QPushButton::clicked, this, &AddControllerScreen::next);
    m_connect = new KitButton(ButtonKind::primary);
    m_connect->setObjectName(QStringLiteral("connect-button"));
    connect(m_connect, &QPushButton::clicked, this, &AddControllerScreen::connectNow);
    // It opens the cloud join dialog, and stays disabled until that dialog exists.
    m_cloudJoin = new CloudJoinButton(m_context, true, EditorScaffold::kActionHeight);
    m_cloudJoin->setKind(ButtonKind::primary);
    m_primary->addWidget(m_next);
    m_primary->addWidget(m_connect);
    m_primary->addWidget(m_cloudJoin);
    m_scaffold->setActions({ m_back, m_primary });
}

QLineEdit* AddControllerScreen::addInput(QWidget* parent, const QString& key)
{
    auto* input = new QLineEdit(parent);
    input->setObjectName(key);
    input->setMinimumHeight(44);
    input->setInputMethodHints(Qt::ImhNoPredictiveText);
    return input;
}

bool AddControllerScreen::newProfile() const
{
    return !m_setup || m_setup->isNewProfile;
}

SetupConnectionMode AddControllerScreen::mode() const
{
    if (m_cloud)
        return SetupConnectionMode::cloud;
    return m_proxy ? SetupConnectionMode::proxy : SetupConnectionMode::controller;
}

SetupInput AddControllerScreen::input() const
{
    return SetupInput { m_profileStep, m_manualEntry, m_proxy, m_pickedAddress, m_profileName->text(), m_name->text(),
        m_host->text(), m_key->text() };
}

void AddControllerScreen::sync()
{
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();
    const SetupInput fields = input();
    syncFrame(state, l10n, fields);
    syncStepOne(l10n);
    syncStepTwo(state, l10n);
    syncActions(state, l10n, fields);
    if (state.error != m_seenError) {
        m_seenError = state.error;
        if (m_seenError)
            scrollToTopSoon();
    }
}

void AddControllerScreen::syncFrame(const AppState& state, const AppLocalizations& l10n, const SetupInput& fields)
{
    const bool stepTwo = !m_profileStep;
    const QString profileName = fields.profileName.trimmed();
    m_scaffold->setTitle(newProfile() ? l10n.setupTitle()
            : m_proxy                 ? l10n.setupAddProxyTitle()
                                      : l10n.connectAddController());
    if (stepTwo) {
        m_subtitle->setText(m_cloud ? l10n.setupCloudHint()
                : m_proxy           ? l10n.setupProxyInProfile(profileName)
                                    : l10n.connectAddToProfile(profileName));
    }
    m_subtitle->setVisible(stepTwo);
    m_scaffold->setCloseEnabled(!state.connecting);
    m_blocker->setVisible(state.connecting);
    if (state.connecting)
        m_blocker->raise();

    m_requirements->setLines(l10n.setupRequiredTitle(), setupRequirements(fields, l10n), m_showRequirements);
    m_stepGroup->setVisible(newProfile());
    m_stepLine->setText(m_profileStep ? l10n.setupStepProfile()
            : m_cloud                 ? l10n.setupStepCloud()
            : m_proxy                 ? l10n.setupStepProxy()
                                      : l10n.setupStepController());
    m_progress->setFraction(m_profileStep ? 0.5 : 1.0);
}

void AddControllerScreen::syncStepOne(const AppLocalizations& l10n)
{
    m_stepOne->setVisible(m_profileStep);
    m_intro->setVisible(!QGuiApplication::inputMethod()->isVisible());
    m_introTitle->setText(l10n.setupProfileVisualTitle());
    m_introHint->setText(l10n.setupProfileHint());
    m_profileNameLabel->setText(uppercase(l10n.setupProfileName()));
    m_profileName->setPlaceholderText(l10n.profileNamePlaceholder());
    m_useCloud->setCaption(l10n.setupUseCloud());
}

void AddControllerScreen::syncStepTwo(const AppState& state, const AppLocalizations& l10n)
{
    m_stepTwo->setVisible(!m_profileStep);
    m_errorBox->setVisible(state.error != nullptr);
    if (state.error)
        m_errorText->setText(state.error->localized(l10n));
    m_connectionLabel->setText(uppercase(l10n.setupConnection()));
    m_choice->setTexts(l10n);
    m_choice->setWithCloud(newProfile());
    m_choice->setMode(mode());

    m_cloudGroup->setVisible(m_cloud);
    m_cloudEncryption->setText(l10n.cloudEncryptedHint());
    m_cloudFirstProfile->setText(l10n.setupCloudFirstProfileHint());

    m_entryGroup->setVisible(!m_cloud);
    m_proxyHint->setVisible(m_proxy);
    m_proxyHint->setText(l10n.addProxyHint());
    m_addressHint->setVisible(!m_proxy);
    m_addressHint->setText(l10n.setupAddressHint());
    m_nameLabel->setText(uppercase(m_proxy ? l10n.setupProxyName() : l10n.setupControllerName()));
    m_name->setPlaceholderText(m_proxy ? l10n.setupProxyNameHint() : l10n.setupControllerNameHint());

    m_scanGroup->setVisible(!m_proxy);
    const QString scanCaption = state.scanning ? l10n.addScanning() : l10n.addScanNetwork();
    m_scan->setLabel(QStringLiteral("network-search"), scanCaption);
    m_scan->setAccessibleName(scanCaption);
    m_scan->setEnabled(!state.scanning);
    m_manualToggle->setCaption(m_manualEntry ? l10n.addPickFromScan() : l10n.addEnterIpManually());
    m_scanNotice->setVisible(state.scanFoundNothing);
    m_scanNotice->setText(l10n.scanNoControllers());
    m_deviceList->setVisible(!m_manualEntry);
    syncDevices();

    m_hostGroup->setVisible(m_manualEntry || m_proxy);
    m_hostLabel->setText(uppercase(m_proxy ? l10n.addProxyAddress() : l10n.addControllerAddress()));
    m_host->setPlaceholderText(m_proxy ? QStringLiteral("http://10.0.0.50:8080") : QStringLiteral("192.168.1.1"));
    m_keyLabel->setText(uppercase(m_proxy ? l10n.addProxyToken() : l10n.addApiKey()));
    m_key->setPlaceholderText(m_proxy ? l10n.addPasteProxyToken() : l10n.addPasteApiKey());
    m_apiHint->setVisible(!m_proxy);
    m_apiHint->setText(l10n.setupApiHint());
    m_storageNote->setText(m_proxy ? l10n.setupProxyStorageHint() : l10n.setupStorageHint());
}

void AddControllerScreen::syncActions(const AppState& state, const AppLocalizations& l10n, const SetupInput& fields)
{
    const bool connecting = state.connecting;
    m_back->setCaption(!m_profileStep && newProfile() ? l10n.setupBack() : l10n.commonCancel());
    m_back->setEnabled(!connecting);
    m_next->setCaption(l10n.setupNext());
    m_next->setMutedLook(fields.profileName.trimmed().isEmpty());
    m_connect->setCaption(connecting ? l10n.setupVerifying()
            : newProfile()           ? l10n.setupCreateAndConnect()
            : m_proxy                ? l10n.setupAddProxyAndConnect()
                                     : l10n.setupAddAndConnect());
    m_connect->setEnabled(!connecting);
    m_connect->setMutedLook(!canConnect(fields));
    QWidget* primary = m_connect;
    if (m_profileStep)
        primary = m_next;
    else if (m_cloud)
        primary = m_cloudJoin;
    m_primary->setCurrentWidget(primary);
}

void AddControllerScreen::syncDevices()
{
    const QList<Discovered>& devices = m_context.controller().state().discovered;
    if (devices != m_devicesShown) {
        // A row may be the sender of this very sync, so the old ones go once the event is done.
        for (DeviceRow* row : std::as_const(m_deviceRows)) {
            row->hide();
            row->deleteLater();
        }
        m_deviceRows.clear();
        for (const Discovered& device : devices) {
            auto* row = new DeviceRow(
                device, false, [this, device] { pick(device); }, m_deviceList);
            row->setObjectName(QStringLiteral("discovered-") + device.address);
            m_deviceColumn->addWidget(row);
            m_deviceRows.append(row);
        }
        m_devicesShown = devices;
    }
    for (DeviceRow* row : std::as_const(m_deviceRows))
        row->setSelected(m_pickedAddress == row->device().address);
}

void AddControllerScreen::next()
{
    if (m_profileName->text().trimmed().isEmpty()) {
        showRequirements();
        return;
    }
    dropFocus();
    m_profileStep = false;
    m_showRequirements = false;
    sync();
}

void AddControllerScreen::back()
{
    AppController& controller = m_context.controller();
    if (controller.state().connecting)
        return;
    if (!m_profileStep && newProfile()) {
        controller.clearError();
        m_profileStep = true;
        sync();
        return;
    }
    controller.cancelSetup();
}

void AddControllerScreen::useCloud()
{
    m_profileStep = false;
    m_cloud = true;
    m_showRequirements = false;
    sync();
}

void AddControllerScreen::chooseKind(SetupConnectionMode picked)
{
    m_showRequirements = false;
    m_cloud = picked == SetupConnectionMode::cloud;
    const bool proxy = picked == SetupConnectionMode::proxy;
    if (!m_cloud && proxy != m_proxy) {
        m_proxy = proxy;
        // A proxy is always typed in; a controller is picked from the scan first.
        m_manualEntry = proxy;
        m_pickedAddress.reset();
        m_host->clear();
        m_key->clear();
    }
    sync();
}

void AddControllerScreen::toggleManualEntry()
{
    m_manualEntry = !m_manualEntry;
    m_pickedAddress.reset();
    sync();
}

void AddControllerScreen::pick(const Discovered& device)
{
    m_pickedAddress = device.address;
    if (m_name->text().trimmed().isEmpty())
        m_name->setText(device.hostname && !device.hostname->isEmpty() ? *device.hostname : device.address);
    sync();
}

void AddControllerScreen::connectNow()
{
    const SetupInput fields = input();
    if (!canConnect(fields)) {
        showRequirements();
        return;
    }
    dropFocus();
    // As typed: the controller trims the key and the names itself.
    spawn(
        m_context.controller().finishSetup(fields.key, fields.name, effectiveHost(fields), fields.profileName, m_proxy),
        "finishing the set-up");
}

void AddControllerScreen::showRequirements()
{
    dropFocus();
    m_showRequirements = true;
    sync();
    scrollToTopSoon();
}

void AddControllerScreen::dropFocus()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

void AddControllerScreen::scrollToTopSoon()
{
    // After the next frame, once the box or the error is laid out.
    QPointer<QScrollArea> scroll = m_scaffold->scrollArea();
    QTimer::singleShot(0, this, [scroll] {
        if (scroll)
            scroll->verticalScrollBar()->setValue(0);
    });
}

void AddControllerScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_context.navigator().popRoute();
        return;
    }
    QWidget::keyPressEvent(event);
}
