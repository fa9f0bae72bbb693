/*
 * Offers a print button that opens the print wizard in a scaffold dialog, using the vouchers and
 * networks given at construction. showVoucherPrintSheet builds the wizard inside the dialog's
 * builder and lets the wizard close the dialog through its handle. It also routes the page's back
 * request to the wizard. The button's text follows the localization scope's changed signal through
 * sync.
 */
#include "ui/voucher_print_actions/voucher_print_actions.h"

#include "async/spawn.h"
#include "l10n/localization_scope.h"
#include "ui/voucher_print_actions/print_wizard.h"
#include "ui/widgets/button_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/scaffold_dialog.h"
#include "ui/widgets/ui_context.h"

#include <QPointer>
#include <QVBoxLayout>

QCoro::Task<void> showVoucherPrintSheet(QWidget* context, QList<Voucher> vouchers, QList<WifiNetwork> networks)
{
    AppFrame* frame = AppFrame::of(context);
    // Without an AppFrame above context, nothing opens.
    if (!frame)
        co_return;
    UiContext* ui = &frame->context();
    // Built before the wait: g++ 12 corrupted the heap with a lambda turned into the builder
    // inside the co_await expression itself.
    DialogBuilder<bool> builder = [ui, vouchers, networks](const DialogHandle<bool>& handle) -> QWidget* {
        // Closing the wizard dismisses the dialog through the handle.
        auto* wizard = new PrintWizard(*ui, vouchers, networks, [handle] { handle.dismiss(); });
        // The back hook may outlive the wizard; the guard turns a late back request into nothing.
        QPointer<PrintWizard> guard(wizard);
        if (DialogPage* page = handle.page()) {
            page->setBackHook([guard] {
                if (guard)
                    guard->requestBack();
            });
        }
        return wizard;
    };
    co_await showScaffoldDialog<bool>(context, std::move(builder));
}

VoucherPrintActions::VoucherPrintActions(
    UiContext& context, QList<Voucher> vouchers, QList<WifiNetwork> networks, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_vouchers(std::move(vouchers))
    , m_networks(std::move(networks))
    , m_button(new KitButton(ButtonKind::outline, this))
{
    m_button->setObjectName(QStringLiteral("open-print-wizard"));
    m_button->setFixedHeight(56);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_button->setLabel(QStringLiteral("print"), QString());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this,
        [this] { spawn(showVoucherPrintSheet(this, m_vouchers, m_networks), "print wizard"); });
    connect(&m_context.localization(), &LocalizationScope::changed, this, &VoucherPrintActions::sync);
    sync();
}

// Gives the button's text and accessible name the same localized title. It is called at
// construction and on every language change.
void VoucherPrintActions::sync()
{
    const QString title = m_context.l10n().printWizardTitle();
    m_button->buttonLabel()->setText(title);
    m_button->setAccessibleName(title);
}
