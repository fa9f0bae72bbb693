// The format step: which output, and which vouchers.

#include "ui/voucher_print_actions/expandable_section.h"
#include "ui/voucher_print_actions/format_card.h"
#include "ui/voucher_print_actions/print_wizard.h"
#include "ui/widgets/kit_check_box.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/ui_context.h"

#include <QVBoxLayout>

// Builds one card per output and one check box per input voucher. Each card is stored with its
// (label, sheet) flags, and the rows are stored in input order, so syncFormatStep can match them
// against the state by position.
QWidget* PrintWizard::buildFormatStep()
{
    const AppLocalizations l10n = m_context.l10n();
    auto* step = new QWidget;
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    struct Card {
        const char* key;
        const char* icon;
        QString title;
        QString hint;
        bool label;
        bool sheet;
    };
    // The flags pick the output: A4 has neither, a single label has label only, and a label sheet
    // has both.
    const Card cards[] = {
        { "print-format-a4", "document", l10n.printFormatA4(), l10n.printFormatA4Hint(), false, false },
        { "print-format-label", "label", l10n.printFormatLabel(), l10n.printFormatLabelHint(), true, false },
        { "print-format-sheet", "grid", l10n.printFormatSheet(), l10n.printFormatSheetHint(), true, true },
    };
    for (const Card& card : cards) {
        auto* button = new FormatCard(QString::fromLatin1(card.key), QString::fromLatin1(card.icon));
        button->setTexts(card.title, card.hint);
        // The flags are captured by value because card is a loop local.
        connect(button, &QAbstractButton::clicked, this,
            [this, label = card.label, sheet = card.sheet] { chooseFormat(label, sheet); });
        column->addWidget(button);
        m_format.cards.append({ button, { card.label, card.sheet } });
    }

    column->addSpacing(4);
    m_format.selection = new ExpandableSection(QStringLiteral("print-selection"));
    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(8, 0, 8, 0);
    rowColumn->setSpacing(4);
    for (const Voucher& voucher : m_state.input) {
        // The code is the controller's text: a caption escapes "&" so it shows as it is.
        auto* row = new KitCheckBox(buttonCaption(voucher.formattedCode()));
        row->setObjectName(QStringLiteral("print-select-") + voucher.id);
        // Ticking adds the voucher id to the selection and unticking removes it; a repeated insert
        // or remove of the same id leaves the set unchanged.
        connect(row, &QCheckBox::clicked, this, [this, id = voucher.id](bool ticked) {
            change([&](PrintWizardState& state) {
                if (ticked)
                    state.selected.insert(id);
                else
                    state.selected.remove(id);
            });
        });
        // As wide as its box and code: a check box takes presses on those only.
        rowColumn->addWidget(row, 0, Qt::AlignLeft);
        m_format.rows.append(row);
    }
    m_format.selection->setContent(rows);
    column->addWidget(m_format.selection);
    return step;
}

// A sheet format already set is kept when the sheet card is chosen again, so re-clicking does not
// undo the user's pick. Any non-sheet card clears it.
void PrintWizard::chooseFormat(bool label, bool sheet)
{
    change([&](PrintWizardState& state) {
        state.labelMode = label;
        if (!sheet)
            state.sheetFormat.reset();
        else if (!state.sheetFormat)
            state.sheetFormat = VoucherSheetFormat::defaultFormat();
    });
}

void PrintWizard::syncFormatStep()
{
    // A card shows selected only when both flags match. For example, labelMode true with a sheet
    // format set selects the sheet card and not the label card.
    for (const auto& [card, flags] : std::as_const(m_format.cards))
        card->setSelected(m_state.labelMode == flags.first && m_state.sheetFormat.has_value() == flags.second);
    m_format.selection->setTitle(m_context.l10n().printSelectionCount(selectedVouchers(m_state).size()));
    // Rows are indexed by position, so this relies on m_state.input keeping the order and length
    // it had when the rows were built.
    for (int i = 0; i < m_format.rows.size(); ++i)
        m_format.rows[i]->setChecked(m_state.selected.contains(m_state.input[i].id));
}
