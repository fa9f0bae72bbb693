/*
 * Edits the stored list of validity presets in minutes on top of PresetEditor. It reads the list
 * once at construction, then checks each new amount locally. Every add, remove or reset writes the
 * whole list through storeWrite. After the write it adopts the normalised list only on success,
 * and in every case calls syncAll to rebuild the rows and re-enable the buttons.
 */
#include "ui/validity_presets_sheet/validity_presets_view.h"

#include "async/spawn.h"
#include "l10n/voucher_labels.h"
#include "state/app_providers.h"
#include "state/registry.h"
#include "storage/settings_store.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

#include <exception>

namespace {

// The defaults in minutes: half an hour, an hour and a day.
const QList<qint64> defaultPresets { 30, 60, 1440 };
constexpr qsizetype maxPresets = 8;

} // namespace

ValidityPresetsView::ValidityPresetsView(UiContext& context, QWidget* parent)
    : PresetEditor(context, QStringLiteral("preset"), parent)
{
    auto* inputs = new QWidget;
    auto* line = new QHBoxLayout(inputs);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    m_amount = presetInput(QStringLiteral("preset-amount"), inputs);
    // Only a hint for on-screen keyboards; the text is still judged in add.
    m_amount->setInputMethodHints(Qt::ImhDigitsOnly);
    watchInput(m_amount);
    line->addWidget(m_amount, 1);
    line->addWidget(unitSelect(), 1);
    setInputs(inputs);
    // The first sync shows the spinner, since nothing is loaded yet.
    syncAll();
    spawn(load(), "reading the validity presets");
}

QCoro::Task<void> ValidityPresetsView::load()
{
    QPointer<ValidityPresetsView> self(this);
    std::shared_ptr<SettingsStore> store = m_context.registry().read(settingsStoreProvider);
    QList<qint64> presets;
    try {
        presets = co_await store->getValidityPresets();
    } catch (...) {
        // The progress indicator stays: there is nothing to edit without the stored list.
        reportPresetFailure("reading the validity presets", std::current_exception());
        co_return;
    }
    // The view may have been closed during the read.
    if (!self)
        co_return;
    m_presets = presets;
    syncAll();
}

void ValidityPresetsView::add()
{
    const AppLocalizations l10n = m_context.l10n();
    const PresetMinutes amount = PresetMinutes::read(m_amount->text(), minutesPerUnit());
    // Checks run in order: a positive whole number, the ceiling, a duplicate, then the count
    // limit. With {30, 60, 1440} and "90" minutes, all pass and {30, 60, 1440, 90} is written.
    if (amount.kind == PresetMinutes::Kind::notPositive)
        return showError(l10n.presetsEnterNumber());
    if (amount.kind == PresetMinutes::Kind::tooLong)
        return showError(l10n.presetsTooLong());
    if (m_presets->contains(amount.minutes))
        return showError(l10n.presetAlreadyThere(formatMinutes(l10n, amount.minutes)));
    if (m_presets->size() >= maxPresets)
        return showError(l10n.presetsLimitReached(maxPresets));
    showError(std::nullopt);
    // The input is cleared when the write starts, not when it succeeds.
    m_amount->clear();
    spawn(write(*m_presets + QList<qint64> { amount.minutes }), "adding a validity preset");
}

void ValidityPresetsView::reset()
{
    spawn(write(defaultPresets), "resetting the validity presets");
}

QCoro::Task<void> ValidityPresetsView::write(QList<qint64> minutes)
{
    QPointer<ValidityPresetsView> self(this);
    // The normalised list is both what is stored and what is shown after a successful write, so
    // the rows match the store.
    const QList<qint64> normalised = normalizeValidityPresets(minutes);
    std::shared_ptr<SettingsStore> store = m_context.registry().read(settingsStoreProvider);
    const bool stored = co_await storeWrite(store->setValidityPresets(normalised), "writing the validity presets");
    if (!self)
        co_return;
    if (stored)
        m_presets = normalised;
    // This sync re-enables the buttons that storeWrite left disabled, whether or not the write
    // succeeded.
    syncAll();
}

bool ValidityPresetsView::resetEnabled() const
{
    // List equality depends on order, so the same three values in another order still enable
    // reset.
    return *m_presets != defaultPresets;
}

void ValidityPresetsView::syncRows()
{
    const AppLocalizations l10n = m_context.l10n();
    QList<QWidget*> rows;
    for (qint64 minutes : std::as_const(*m_presets)) {
        auto* text = new KitLabel(formatMinutes(l10n, minutes));
        text->setPixelSize(15, QFont::Medium);
        // Every entry with that value goes (there is only one).
        rows.append(row(QString::number(minutes), text, [this, minutes] {
            QList<qint64> rest = *m_presets;
            rest.removeAll(minutes);
            spawn(write(rest), "removing a validity preset");
        }));
    }
    setRows(rows);
}

void ValidityPresetsView::syncTexts(const AppLocalizations& l10n)
{
    m_amount->setPlaceholderText(l10n.presetsAmountPlaceholder());
}
