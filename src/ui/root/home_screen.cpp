/*
 * Keeps one page for the state's screen and turns fresh state values into alerts, toasts and
 * dialogs. The constructor takes a snapshot of the current values; sync runs on each stateChanged,
 * compares every value with its snapshot and acts only on a change. Page changes happen at once,
 * while each announcement waits on a zero-delay timer owned by this widget, so a switch deleted
 * before the timer fires drops it.
 */
#include "ui/root/home_screen.h"

#include "async/spawn.h"
#include "state/app_controller.h"
#include "ui/root/certificate_step.h"
#include "ui/widgets/alerts.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/toaster.h"

#include <QTimer>
#include <QVBoxLayout>

HomeScreen::HomeScreen(UiContext& context, ScreenFactory factory, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("screen-switch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // What is there at mount is not news. A failed save that nobody could see (while locked or
    // under the splash) is cleared without a toast: left set, it would swallow every later one.
    const AppState& state = m_context.controller().state();
    m_error = state.error;
    m_warning = state.certificateWarning;
    m_screen = state.screen;
    m_setup = state.setup;
    // The first page is built before the listener is connected, so the mount itself never leads
    // sync to replace it.
    replacePage();
    connect(&m_context.controller(), &AppController::stateChanged, this, &HomeScreen::sync);
    if (state.saveFailed)
        m_context.controller().clearSaveNotice();
}

void HomeScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // showEvent runs on every show; the flag limits the settings load to the first one.
    if (m_shown)
        return;
    m_shown = true;
    // After the first frame; the settings load never fails.
    QTimer::singleShot(0, this, [this] { spawn(m_context.controller().loadSettings(), "loading the settings"); });
}

void HomeScreen::sync()
{
    const AppState& state = m_context.controller().state();
    const bool newScreen = state.screen != m_screen;
    // A set-up counts only on the add-controller screen, and it is compared by pointer, so a fresh
    // object with equal content still rebuilds the page.
    const bool newSetup = state.screen == AppScreen::addController && state.setup != m_setup;
    m_screen = state.screen;
    m_setup = state.setup;
    if (newScreen || newSetup)
        replacePage();

    if (state.error != m_error) {
        m_error = state.error;
        // During a set-up its own page shows the error.
        if (m_error && !state.setup)
            announceError(m_error);
    }
    if (state.saveFailed != m_saveFailed) {
        m_saveFailed = state.saveFailed;
        if (m_saveFailed)
            announceSaveFailed();
    }
    // A warning is announced when the pointer changes to a different non-null object; going back
    // to null announces nothing.
    if (state.certificateWarning != m_warning) {
        m_warning = state.certificateWarning;
        if (m_warning)
            announceCertificateWarning(m_warning);
    }
}

void HomeScreen::replacePage()
{
    // Deleting through the QPointer does nothing when no page was built yet or the page is already
    // gone.
    delete m_page.data();
    QWidget* page = nullptr;
    switch (m_screen) {
    case AppScreen::connect:
        page = m_factory.connect(m_context);
        break;
    case AppScreen::addController:
        page = m_factory.addController(m_context, m_setup);
        break;
    case AppScreen::home:
        page = m_factory.home(m_context);
        break;
    }
    m_page = page;
    if (page)
        layout()->addWidget(page);
}

void HomeScreen::announceError(std::shared_ptr<const AppError> error)
{
    QTimer::singleShot(0, this, [this, error] {
        AppController& controller = m_context.controller();
        const AppLocalizations l10n = m_context.l10n();
        // In shared-cloud mode the generic shared-connection text replaces the error's own text,
        // the same text the certificate step shows.
        const QString text
            = controller.state().sharedCloudMode() ? l10n.cloudSharedConnectionFailure() : error->localized(l10n);
        spawn(showErrorAlert(AppFrame::of(this), text), "showing the error alert");
        // The alert keeps its text; the state is free for the next error at once.
        controller.clearError();
    });
}

void HomeScreen::announceSaveFailed()
{
    QTimer::singleShot(0, this, [this] {
        const AppLocalizations l10n = m_context.l10n();
        m_context.toaster().show(Toast { l10n.saveFailedTitle(), l10n.saveFailedBody(), ToastVariant::destructive,
            QStringLiteral("save-failed-toast") });
        // Cleared in the same deferred step, so the next failed save sets saveFailed again and
        // gets its own toast.
        m_context.controller().clearSaveNotice();
    });
}

void HomeScreen::announceCertificateWarning(std::shared_ptr<const CertificateWarning> warning)
{
    QTimer::singleShot(0, this, [this, warning] {
        // The frame is looked up while the switch still exists; the task keeps only that frame and
        // the controller pointer.
        spawn(answerCertificateWarning(AppFrame::of(this), m_context.controllerPointer(), warning),
            "answering a certificate change");
    });
}
