/*
 * Builds the journal button with its key, caption and 56 px height and keeps the binding; the
 * enabled argument is not applied, and the button starts disabled.
 */
#include "ui/cloud/cloud_journal_button.h"

#include "ui/widgets/ui_context.h"

CloudJournalButton::CloudJournalButton(
    UiContext& context, std::shared_ptr<const CloudProfileBinding> binding, bool enabled, QWidget* parent)
    : KitButton(ButtonKind::outline, parent)
    , m_binding(std::move(binding))
{
    Q_UNUSED(enabled);
    setObjectName(QStringLiteral("cloud-journal"));
    setCaption(context.l10n().cloudJournal());
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setEnabled(false);
}
