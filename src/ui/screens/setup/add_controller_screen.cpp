/*
 * Runs the set-up of a controller, proxy or cloud connection as a page of up to two steps: a
 * profile-name step, shown only for a new profile, then a connection step. The screen's flags
 * (step, cloud, proxy, manual entry, picked address, requirements shown), the app state and the
 * field texts all feed sync. sync re-renders the frame, both steps and the primary action, and
 * each handler changes flags and then calls sync. Connect checks the fields and hands them to the
 * app controller's finishSetup, while cancelling goes through cancelSetup. During connecting,
 * input is blocked and Back and close are disabled.
 */
#include "ui/screens/setup/add_controller_screen.h"

#include "async/spawn.h"
#include "state/app_controller.h"
#include "ui/cloud/cloud_buttons.h"
#include "ui/screens/setup/connection_step.h"
#include "ui/screens/setup/input_blocker.h"
#include "ui/screens/setup/profile_step.h"
#include "ui/screens/setup/requirements_box.h"
#include "ui/screens/setup/setup_connection_choice.h"
#include "ui/screens/setup/step_progress.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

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

    EditorScaffoldOptions options;
    // Closing the scaffold cancels the whole set-up rather than stepping back.
    options.onClose = [this] { m_context.controller().cancelSetup(); };
    QWidget* subtitle = EditorScaffold::introText(QString());
    subtitle->setObjectName(QStringLiteral("setup-subtitle"));
    // introText returns a plain QWidget, and the cast keeps the KitLabel handle that syncFrame
    // later sets the subtitle on.
    m_subtitle = qobject_cast<KitLabel*>(subtitle);
    options.intro = subtitle;
    options.body = buildBody();
    m_scaffold = new EditorScaffold(std::move(options), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    // The blocker covers the scroll area's viewport and is shown only while connecting.
    m_blocker = new InputBlocker(m_scaffold->scrollArea()->viewport());
    // The actions are built after the scaffold exists, since they are handed to it through
    // setActions.
    buildActions();

    for (QLineEdit* edit :
        { m_stepOne->nameInput(), m_stepTwo->nameInput(), m_stepTwo->hostInput(), m_stepTwo->keyInput() })
        connect(edit, &QLineEdit::textChanged, this, &AddControllerScreen::sync);
    connect(m_stepOne->nameInput(), &QLineEdit::returnPressed, this, &AddControllerScreen::next);
    // Enter in the key or token field is a press of Connect, whatever that press then does.
    connect(m_stepTwo->keyInput(), &QLineEdit::returnPressed, this, [this] {
        if (m_primary->currentWidget() == m_connect)
            m_connect->click();
    });
    connect(m_stepOne->useCloudButton(), &QPushButton::clicked, this, &AddControllerScreen::useCloud);
    connect(m_stepTwo, &ConnectionStep::kindChosen, this, &AddControllerScreen::chooseKind);
    connect(m_stepTwo, &ConnectionStep::manualEntryToggled, this, &AddControllerScreen::toggleManualEntry);
    connect(m_stepTwo, &ConnectionStep::devicePicked, this, &AddControllerScreen::pick);
    // The on-screen keyboard showing or hiding also triggers a sync.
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
    // Clears the navigator's callback to this page; the handler's guarded pointer also covers the
    // time before this runs.
    m_context.navigator().setRootBackHandler({});
}

QWidget* AddControllerScreen::buildBody()
{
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

    m_stepOne = new ProfileStep(m_setup ? m_setup->profile.name : QString(), body);
    column->addWidget(m_stepOne);
    // The connection step learns at construction whether it belongs to a new profile.
    m_stepTwo = new ConnectionStep(m_context, newProfile(), body);
    column->addWidget(m_stepTwo);
    return body;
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
    // It opens the cloud join dialog itself; a join that connects clears the set-up and this page.
    m_cloudJoin = new CloudJoinButton(m_context, true, EditorScaffold::kActionHeight);
    m_cloudJoin->setKind(ButtonKind::primary);
    m_primary->addWidget(m_next);
    m_primary->addWidget(m_connect);
    m_primary->addWidget(m_cloudJoin);
    m_scaffold->setActions({ m_back, m_primary });
}

SetupConnectionChoice* AddControllerScreen::choice() const
{
    return m_stepTwo->choice();
}

bool AddControllerScreen::newProfile() const
{
    // Without a setup, the profile counts as new.
    return !m_setup || m_setup->isNewProfile;
}

SetupConnectionMode AddControllerScreen::mode() const
{
    // Cloud wins over proxy, because chooseKind leaves m_proxy unchanged when cloud is picked.
    if (m_cloud)
        return SetupConnectionMode::cloud;
    return m_proxy ? SetupConnectionMode::proxy : SetupConnectionMode::controller;
}

SetupInput AddControllerScreen::input() const
{
    return SetupInput { m_profileStep, m_manualEntry, m_proxy, m_pickedAddress, m_stepOne->nameInput()->text(),
        m_stepTwo->nameInput()->text(), m_stepTwo->hostInput()->text(), m_stepTwo->keyInput()->text() };
}

void AddControllerScreen::sync()
{
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();
    // The field texts are read once and shared by the frame and action passes.
    const SetupInput fields = input();
    syncFrame(state, l10n, fields);
    m_stepOne->setVisible(m_profileStep);
    m_stepOne->sync(l10n);
    m_stepTwo->setVisible(!m_profileStep);
    m_stepTwo->sync(ConnectionStepView { mode(), newProfile(), m_manualEntry, m_pickedAddress }, state, l10n);
    syncActions(state, l10n, fields);
    // Only a change to a non-null error scrolls; a cleared error just updates the remembered
    // value.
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
    // Raising keeps the blocker above siblings in the viewport that may have been stacked after
    // it.
    if (state.connecting)
        m_blocker->raise();

    m_requirements->setLines(l10n.setupRequiredTitle(), setupRequirements(fields, l10n), m_showRequirements);
    // The step line and the progress bar only show for a new profile, the one case with two steps.
    m_stepGroup->setVisible(newProfile());
    m_stepLine->setText(m_profileStep ? l10n.setupStepProfile()
            : m_cloud                 ? l10n.setupStepCloud()
            : m_proxy                 ? l10n.setupStepProxy()
                                      : l10n.setupStepController());
    // Progress is half on the name step and full on the connection step.
    m_progress->setFraction(m_profileStep ? 0.5 : 1.0);
}

void AddControllerScreen::syncActions(const AppState& state, const AppLocalizations& l10n, const SetupInput& fields)
{
    const bool connecting = state.connecting;
    // The button reads Back only on step two of a new profile and Cancel elsewhere, matching what
    // back() does in each case.
    m_back->setCaption(!m_profileStep && newProfile() ? l10n.setupBack() : l10n.commonCancel());
    m_back->setEnabled(!connecting);
    m_next->setCaption(l10n.setupNext());
    // Next and Connect stay clickable when input is missing but look muted; a click then shows the
    // requirements instead of proceeding.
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

void AddControllerScreen::next()
{
    // A blank or whitespace-only name does not advance; it reveals the requirements box instead.
    if (m_stepOne->nameInput()->text().trimmed().isEmpty()) {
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
    // Ignored while connecting, like the disabled button, because the root back handler can still
    // call it.
    if (controller.state().connecting)
        return;
    if (!m_profileStep && newProfile()) {
        // Going back to the name step drops the error from the connection attempt so it does not
        // show there.
        controller.clearError();
        m_profileStep = true;
        sync();
        return;
    }
    controller.cancelSetup();
}

void AddControllerScreen::useCloud()
{
    // Picking the cloud from step one moves straight to the connection step in cloud mode, without
    // checking the name.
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
    // Switching between controller and proxy clears the host, the key and any picked device;
    // picking cloud or the same kind again keeps them.
    if (!m_cloud && proxy != m_proxy) {
        m_proxy = proxy;
        // A proxy is always typed in; a controller is picked from the scan first.
        m_manualEntry = proxy;
        m_pickedAddress.reset();
        m_stepTwo->hostInput()->clear();
        m_stepTwo->keyInput()->clear();
    }
    sync();
}

void AddControllerScreen::toggleManualEntry()
{
    m_manualEntry = !m_manualEntry;
    // Changing the entry mode drops a picked device, so no earlier pick carries into the other
    // mode.
    m_pickedAddress.reset();
    sync();
}

void AddControllerScreen::pick(const Discovered& device)
{
    m_pickedAddress = device.address;
    QLineEdit* name = m_stepTwo->nameInput();
    if (name->text().trimmed().isEmpty())
        name->setText(device.hostname && !device.hostname->isEmpty() ? *device.hostname : device.address);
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
    // Scrolls so the requirements box at the top of the body comes into view.
    scrollToTopSoon();
}

void AddControllerScreen::dropFocus()
{
    QWidget* focused = QApplication::focusWidget();
    // Only focus inside this page is cleared; a focused widget elsewhere keeps it.
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

void AddControllerScreen::scrollToTopSoon()
{
    // After the next frame, once the box or the error is laid out.
    QPointer<QScrollArea> scroll = m_scaffold->scrollArea();
    QTimer::singleShot(0, this, [scroll] {
        // The guarded pointer skips the scroll if the scroll area is gone by the time the timer
        // fires.
        if (scroll)
            scroll->verticalScrollBar()->setValue(0);
    });
}

void AddControllerScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape pops the route directly, not through back(), so it neither returns to the name
        // step nor checks whether a connection is running.
        m_context.navigator().popRoute();
        return;
    }
    QWidget::keyPressEvent(event);
}
