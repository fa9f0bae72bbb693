#include "ui/validity_presets_sheet/validity_presets_view.h"

#include "async/spawn.h"
#include "l10n/localization_scope.h"
#include "l10n/voucher_labels.h"
#include "state/app_providers.h"
#include "state/registry.h"
#include "storage/settings_store.h"
#include "ui/validity_presets_sheet/preset_editor_parts.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

#include <exception>

namespace {

const QList<qint64> defaultPresets { 30, 60, 1440 };
constexpr qsizetype maxPresets = 8;

} // namespace

ValidityPresetsView::ValidityPresetsView(UiContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    auto* inputs = new QWidget;
    auto* line = new QHBoxLayout(inputs);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    m_amount = presetInput(QStringLiteral("preset-amount"), inputs);
    m_amount->setInputMethodHints(Qt::ImhDigitsOnly);
    m_unitSelect = new KitSelect(inputs);
    m_unitSelect->setObjectName(QStringLiteral("preset-unit"));
    m_unitSelect->setMinimumHeight(44);
    line->addWidget(m_amount, 1);
    line->addWidget(m_unitSelect, 1);

    m_body = new PresetEditorBody(QStringLiteral("preset"), inputs, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body);

    connect(m_amount, &QLineEdit::textChanged, this, &ValidityPresetsView::clearError);
    connect(m_unitSelect, &KitSelect::chosen, this, [this](const QString& value) {
        m_unit = value == QLatin1String("minutes") ? Unit::minutes
            : value == QLatin1String("hours")      ? Unit::hours
                                                   : Unit::days;
        sync();
    });
    connect(m_body->addButton(), &QPushButton::clicked, this, &ValidityPresetsView::add);
    connect(m_body->resetButton(), &QPushButton::clicked, this,
        [this] { spawn(write(defaultPresets), "resetting the validity presets"); });
    connect(&context.localization(), &LocalizationScope::changed, this, [this] {
        syncRows();
        sync();
    });
    sync();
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
    if (!self)
        co_return;
    m_presets = presets;
    syncRows();
    sync();
}

void ValidityPresetsView::add()
{
    if (!m_presets || m_writing)
        return;
    const AppLocalizations l10n = m_context.l10n();
    m_error.reset();
    const qint64 perUnit = m_unit == Unit::minutes ? 1 : m_unit == Unit::hours ? 60 : 1440;
    const PresetMinutes amount = PresetMinutes::read(m_amount->text(), perUnit);
    if (amount.kind == PresetMinutes::Kind::notPositive)
        m_error = l10n.presetsEnterNumber();
    else if (amount.kind == PresetMinutes::Kind::tooLong)
        m_error = l10n.presetsTooLong();
    else if (m_presets->contains(amount.minutes))
        m_error = l10n.presetAlreadyThere(formatMinutes(l10n, amount.minutes));
    else if (m_presets->size() >= maxPresets)
        m_error = l10n.presetsLimitReached(maxPresets);
    if (m_error) {
        sync();
        return;
    }
    m_amount->clear();
    spawn(write(*m_presets + QList<qint64> { amount.minutes }), "adding a validity preset");
}

QCoro::Task<void> ValidityPresetsView::write(QList<qint64> minutes)
{
    QPointer<ValidityPresetsView> self(this);
    const QList<qint64> normalised = normalizeValidityPresets(minutes);
    std::shared_ptr<SettingsStore> store = m_context.registry().read(settingsStoreProvider);
    m_writing = true;
    syncRows();
    sync();
    bool stored = false;
    try {
        co_await store->setValidityPresets(normalised);
        stored = true;
    } catch (...) {
        // The shown list stays as it was; nothing else is reported.
        reportPresetFailure("writing the validity presets", std::current_exception());
    }
    if (!self)
        co_return;
    m_writing = false;
    if (stored)
        m_presets = normalised;
    syncRows();
    sync();
}

void ValidityPresetsView::clearError()
{
    if (!m_error)
        return;
    m_error.reset();
    sync();
}

void ValidityPresetsView::syncRows()
{
    if (!m_presets)
        return;
    const AppLocalizations l10n = m_context.l10n();
    const bool removable = m_presets->size() > 1 && !m_writing;
    QList<QWidget*> rows;
    for (qint64 minutes : std::as_const(*m_presets)) {
        auto* text = new KitLabel(formatMinutes(l10n, minutes));
        text->setPixelSize(15, QFont::Medium);
        const QString suffix = QString::number(minutes);
        rows.append(presetRow(QStringLiteral("preset-row-") + suffix, text, QStringLiteral("preset-remove-") + suffix,
            removable, [this, minutes] {
                if (!m_presets || m_writing)
                    return;
                QList<qint64> rest = *m_presets;
                rest.removeAll(minutes);
                spawn(write(rest), "removing a validity preset");
            }));
    }
    m_body->setRows(rows);
}

void ValidityPresetsView::sync()
{
    const AppLocalizations l10n = m_context.l10n();
    m_body->setLoaded(m_presets.has_value());
    m_body->setTexts(l10n);
    m_body->setError(m_error);
    m_amount->setPlaceholderText(l10n.presetsAmountPlaceholder());
    const QList<SelectOption> units { { QStringLiteral("minutes"), l10n.unitMinutes() },
        { QStringLiteral("hours"), l10n.unitHours() }, { QStringLiteral("days"), l10n.unitDays() } };
    // New options close an open list, so only a change of language sets them.
    if (units != m_unitSelect->options())
        m_unitSelect->setOptions(units, QStringLiteral("preset-unit-"));
    m_unitSelect->setValue(units.at(int(m_unit)).value);
    m_body->addButton()->setEnabled(!m_writing);
    m_body->resetButton()->setEnabled(!m_writing && m_presets && *m_presets != defaultPresets);
}
