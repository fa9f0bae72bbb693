/*
 * Builds the button that opens the cloud journal for one binding. It keeps its caption in step
 * with the active localization, and on click it spawns the modal dialog without awaiting it, so
 * the click handler returns at once.
 */
#include "ui/cloud/journal/cloud_journal_button.h"

#include "async/spawn.h"
#include "l10n/localization_scope.h"
#include "ui/cloud/journal/cloud_journal_dialog.h"
#include "ui/widgets/ui_context.h"

CloudJournalButton::CloudJournalButton(
    UiContext& context, std::shared_ptr<const CloudProfileBinding> binding, bool enabled, QWidget* parent)
    : KitButton(ButtonKind::outline, parent)
    , m_context(context)
    , m_binding(std::move(binding))
{
    setObjectName(QStringLiteral("cloud-journal"));
    setCaption(context.l10n().cloudJournal());
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setEnabled(enabled);
    // Re-reads the caption on each language change; the connection's context is the button, so it
    // ends with the button.
    connect(&context.localization(), &LocalizationScope::changed, this,
        [this] { setCaption(m_context.l10n().cloudJournal()); });
    connect(this, &QPushButton::clicked, this, &CloudJournalButton::open);
}

void CloudJournalButton::open()
{
    // The binding goes by value: the button may be gone before the dialog is.
    spawn(showCloudJournal(this, m_binding), "opening the cloud journal");
}
