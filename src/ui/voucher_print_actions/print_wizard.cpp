/*
 * Runs a dialog body through three steps: format (0), label set-up (1) and review (2); A4 output
 * goes from format straight to review. Every user edit goes through change(), which edits
 * PrintWizardState and then sync() writes the state into the current step's widgets, the step
 * markers and the action buttons. Moving to a step or a change of language calls rebuildBody,
 * which forgets the old step's widget pointers and builds a new page. The action buttons belong to
 * the scaffold and are made once and reused. While busy is set, closing, going back and output are
 * refused.
 */
#include "ui/voucher_print_actions/print_wizard.h"

#include "async/spawn.h"
#include "l10n/localization_scope.h"
#include "ui/voucher_print_actions/page_preview.h"
#include "ui/voucher_print_actions/step_markers.h"
#include "ui/widgets/button_label.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/ui_context.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

PrintWizard::PrintWizard(UiContext& context, QList<Voucher> vouchers, QList<WifiNetwork> networks,
    std::function<void()> closeDialog, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_state(PrintWizardState::opening(std::move(vouchers), std::move(networks)))
    , m_close(std::move(closeDialog))
{
    setObjectName(QStringLiteral("print-wizard"));
    auto* body = new QWidget;
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);

    EditorScaffoldOptions options;
    // The scaffold's close control does nothing while an output is running.
    options.onClose = [this] {
        if (!m_state.busy)
            close();
    };
    options.title = m_context.l10n().printWizardTitle();
    options.body = body;
    m_scaffold = new EditorScaffold(std::move(options), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scaffold);

    // A change of language rebuilds the whole body, because headers and options get their texts
    // when they are built.
    connect(&m_context.localization(), &LocalizationScope::changed, this, &PrintWizard::rebuildBody);
    rebuildBody();
}

// Each edit is followed by a full sync, so callers never push state into widgets themselves.
void PrintWizard::change(const std::function<void(PrintWizardState&)>& edit)
{
    edit(m_state);
    sync();
}

// Guarded so the close callback runs at most once; an empty callback is allowed.
void PrintWizard::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_close)
        m_close();
}

// From review, Back goes to set-up only in label mode; A4 has no set-up step. From the format
// step, Back closes the wizard.
void PrintWizard::requestBack()
{
    if (m_state.busy)
        return;
    if (m_state.step == 0)
        close();
    else
        go(m_state.step == 2 && m_state.labelMode ? 1 : 0);
}

// Focus is cleared first because the focused control may belong to the body about to be replaced.
// The scroll returns to the top so each step opens at its header.
void PrintWizard::go(int step)
{
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    m_state.step = step;
    rebuildBody();
    if (QScrollArea* scroll = m_scaffold->scrollArea())
        scroll->verticalScrollBar()->setValue(0);
}

void PrintWizard::rebuildBody()
{
    // Clearing the step structs nulls the pointers to the old body's widgets, so sync only touches
    // widgets of the new step.
    m_format = {};
    m_setup = {};
    m_review = {};
    // Later, not now: the request that got here may come from a control of the old body.
    if (m_stepBody) {
        m_stepBody->hide();
        m_stepBody->deleteLater();
    }
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(buildHeader());
    if (m_state.step == 0)
        column->addWidget(buildFormatStep());
    else if (m_state.step == 1)
        column->addWidget(buildSetupStep());
    else
        column->addWidget(buildReviewStep());
    column->addStretch();
    m_stepBody = page;
    m_bodyLayout->addWidget(page);
    // Shown now rather than on the next turn, so the step never flashes empty.
    page->show();
    m_scaffold->setTitle(m_context.l10n().printWizardTitle());
    sync();
}

QStringList PrintWizard::markerNames() const
{
    const AppLocalizations l10n = m_context.l10n();
    QStringList names = stepNames(m_state, l10n);
    // The last step's name is replaced by the preview label for the markers; the heading still
    // uses stepNames as it is.
    names.last() = l10n.printStepPreview();
    return names;
}

QWidget* PrintWizard::buildHeader()
{
    const AppLocalizations l10n = m_context.l10n();
    const int position = stepPosition(m_state);
    const QString heading = stepNames(m_state, l10n).value(position);

    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The markers are remade with each body; sync then updates them in place.
    m_markers = new StepMarkers(markerNames(), position);
    column->addWidget(m_markers);
    column->addSpacing(8);
    auto* title = new KitLabel(heading);
    title->setObjectName(QStringLiteral("print-step-heading"));
    title->setPixelSize(18, QFont::DemiBold);
    column->addWidget(title);
    const QString hint = m_state.step == 0 ? l10n.printFormatHint()
        : m_state.step == 1                ? l10n.printConfigureHint()
                                           : l10n.printReviewHint();
    auto* hintLabel = new KitLabel(hint);
    hintLabel->setPixelSize(14);
    hintLabel->setTone(QStringLiteral("muted"));
    hintLabel->setWordWrap(true);
    column->addWidget(hintLabel);
    return header;
}

// The order matters: markers first, then the current step's widgets, then the close control and
// the actions, all from the same state.
void PrintWizard::sync()
{
    // The format chosen on the first step decides the steps that follow it.
    if (m_markers)
        m_markers->setSteps(markerNames(), stepPosition(m_state));
    if (m_state.step == 0)
        syncFormatStep();
    else if (m_state.step == 1)
        syncSetupStep();
    else
        syncReviewStep();
    m_scaffold->setCloseEnabled(!m_state.busy);
    syncActions();
}

void PrintWizard::syncActions()
{
    const AppLocalizations l10n = m_context.l10n();
    const bool ready = isReady(m_state);
    QList<QWidget*> actions;
    // Back appears on steps 1 and 2, Next on steps 0 and 1, and the output button on step 2 only.
    if (m_state.step >= 1) {
        if (!m_back) {
            m_back = new KitButton(ButtonKind::ghost);
            m_back->setObjectName(QStringLiteral("print-back"));
            connect(m_back, &QPushButton::clicked, this, [this] {
                if (!m_state.busy)
                    go(m_state.step == 2 && m_state.labelMode ? 1 : 0);
            });
        }
        m_back->setCaption(l10n.setupBack());
        m_back->setEnabled(!m_state.busy);
        actions.append(m_back);
    }
    if (m_state.step <= 1) {
        if (!m_next) {
            m_next = new KitButton(ButtonKind::primary);
            m_next->setObjectName(QStringLiteral("print-next"));
            connect(m_next, &QPushButton::clicked, this, [this] {
                // From the format step, Next goes to set-up for labels and straight to review for
                // A4; from set-up it moves only when the state is ready.
                if (m_state.step == 0)
                    go(m_state.labelMode ? 1 : 2);
                else if (isReady(m_state))
                    go(2);
            });
        }
        m_next->setCaption(m_state.step == 0 && m_state.labelMode ? l10n.printConfigure() : l10n.printStepReview());
        // The format step always lets the user continue; set-up needs a ready state.
        m_next->setEnabled(m_state.step == 0 || ready);
        actions.append(m_next);
    } else {
        if (!m_output) {
            m_output = new KitButton(ButtonKind::primary);
            m_output->setLabel(QStringLiteral("print"), QString());
            connect(m_output, &QPushButton::clicked, this, [this] {
                if (m_state.busy || !isReady(m_state))
                    return;
                const bool label = m_state.labelMode;
                // The test flag is passed only in label mode, so A4 output never runs as a test.
                spawn(run(label, false, label && m_state.testMode), "print output");
            });
        }
        const bool test = m_state.labelMode && m_state.testMode;
        // The object name follows the mode: A4 print, test label or real label.
        m_output->setObjectName(!m_state.labelMode ? QStringLiteral("print-button")
                : test                             ? QStringLiteral("test-label-button")
                                                   : QStringLiteral("print-label-button"));
        const QString caption = m_state.busy ? l10n.printWorking()
            : !m_state.labelMode             ? l10n.printA4()
            : test                           ? l10n.printTestLabel()
                                             : l10n.printLabel();
        m_output->buttonLabel()->setIconName(m_state.busy ? QStringLiteral("hourglass") : QStringLiteral("print"));
        m_output->buttonLabel()->setText(caption);
        m_output->setAccessibleName(caption);
        m_output->setEnabled(!m_state.busy && ready);
        actions.append(m_output);
    }
    m_scaffold->setActions(actions);
}
