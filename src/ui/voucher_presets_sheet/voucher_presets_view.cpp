#include "ui/voucher_presets_sheet/voucher_presets_view.h"

#include "async/spawn.h"
#include "l10n/default_voucher_presets.h"
#include "l10n/localization_scope.h"
#include "l10n/voucher_labels.h"
#include "models/whole_number.h"
#include "state/app_providers.h"
#include "state/registry.h"
#include "storage/settings_store.h"
#include "ui/validity_presets_sheet/preset_editor_parts.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

const QString one = QStringLiteral("1");

// Guests and count: empty or not a whole number count as one. There is no upper bound here (the
// store limits them when it reads them back), so digits beyond 64 bits keep their sign.
qint64 countOrOne(const QString& text)
{
    const WholeNumber number = WholeNumber::parse(text);
    if (number.kind == WholeNumber::Kind::outOfRange)
        return text.trimmed().startsWith(u'-') ? std::numeric_limits<qint64>::min()
                                               : std::numeric_limits<qint64>::max();
    return number.isNumber() ? number.value : 1;
}

// A small caption over an input.
QWidget* captioned(KitLabel* caption, QLineEdit* input)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    caption->setPixelSize(12, QFont::Medium);
    caption->setTone(QStringLiteral("muted"));
    column->addWidget(caption);
    column->addWidget(input);
    return box;
}

} // namespace

VoucherPresetsView::VoucherPresetsView(UiContext& context, PresetPublisher publish, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_publish(std::move(publish))
{
    auto* inputs = new QWidget;
    auto* column = new QVBoxLayout(inputs);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_label = presetInput(QStringLiteral("vpreset-label"), inputs);
    column->addWidget(m_label);

    auto* validity = new QHBoxLayout;
    validity->setSpacing(8);
    m_amount = presetInput(QStringLiteral("vpreset-amount"), inputs);
    m_amount->setInputMethodHints(Qt::ImhDigitsOnly);
    m_unitSelect = new KitSelect(inputs);
    m_unitSelect->setObjectName(QStringLiteral("vpreset-unit"));
    m_unitSelect->setMinimumHeight(44);
    validity->addWidget(m_amount, 1);
    validity->addWidget(m_unitSelect, 1);
    column->addLayout(validity);

    auto* limits = new QHBoxLayout;
    limits->setSpacing(8);
    m_guests = presetInput(QStringLiteral("vpreset-guests"), inputs);
    m_guests->setInputMethodHints(Qt::ImhDigitsOnly);
    m_guests->setText(one);
    m_count = presetInput(QStringLiteral("vpreset-count"), inputs);
    m_count->setInputMethodHints(Qt::ImhDigitsOnly);
    m_count->setText(one);
    m_guestsCaption = new KitLabel(inputs);
    m_countCaption = new KitLabel(inputs);
    limits->addWidget(captioned(m_guestsCaption, m_guests), 1);
    limits->addWidget(captioned(m_countCaption, m_count), 1);
    column->addLayout(limits);

    m_body = new PresetEditorBody(QStringLiteral("vpreset"), inputs, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_body);

    for (QLineEdit* input : { m_label, m_amount, m_guests, m_count })
        connect(input, &QLineEdit::textChanged, this, &VoucherPresetsView::clearError);
    connect(m_unitSelect, &KitSelect::chosen, this, [this](const QString& value) {
        m_unit = value == QLatin1String("minutes") ? Unit::minutes
            : value == QLatin1String("hours")      ? Unit::hours
                                                   : Unit::days;
        sync();
    });
    connect(m_body->addButton(), &QPushButton::clicked, this, &VoucherPresetsView::add);
    connect(m_body->resetButton(), &QPushButton::clicked, this,
        [this] { spawn(write(defaultVoucherPresets(m_context.l10n())), "resetting the voucher presets"); });
    // The defaults are the current language's, so a change of language may change what reset means.
    connect(&context.localization(), &LocalizationScope::changed, this, [this] {
        syncRows();
        sync();
    });
    sync();
    spawn(load(), "reading the voucher presets");
}

QCoro::Task<void> VoucherPresetsView::load()
{
    QPointer<VoucherPresetsView> self(this);
    std::shared_ptr<SettingsStore> store = m_context.registry().read(settingsStoreProvider);
    std::optional<QList<VoucherPreset>> stored;
    try {
        stored = co_await store->getVoucherPresets();
    } catch (...) {
        // The progress indicator stays: there is nothing to edit without the stored list.
        reportPresetFailure("reading the voucher presets", std::current_exception());
        co_return;
    }
    if (!self)
        co_return;
    m_presets = stored ? *stored : defaultVoucherPresets(m_context.l10n());
    syncRows();
    sync();
}

void VoucherPresetsView::add()
{
    if (!m_presets || m_writing)
        return;
    const AppLocalizations l10n = m_context.l10n();
    m_error.reset();
    const QString label = m_label->text().trimmed();
    const qint64 perUnit = m_unit == Unit::minutes ? 1 : m_unit == Unit::hours ? 60 : 1440;
    const PresetMinutes amount = PresetMinutes::read(m_amount->text(), perUnit);
    const qint64 guests = countOrOne(m_guests->text());
    const qint64 count = countOrOne(m_count->text());
    const QString lowered = label.toLower();
    const bool taken = std::any_of(m_presets->cbegin(), m_presets->cend(),
        [&](const VoucherPreset& preset) { return preset.label.toLower() == lowered; });
    if (label.isEmpty())
        m_error = l10n.vpresetsNeedName();
    else if (amount.kind == PresetMinutes::Kind::notPositive)
        m_error = l10n.vpresetsNeedValidity();
    else if (amount.kind == PresetMinutes::Kind::tooLong)
        m_error = l10n.presetsTooLong();
    else if (guests < 1 || count < 1)
        m_error = l10n.vpresetsNeedPositive();
    else if (taken)
        m_error = l10n.vpresetsDuplicate(label);
    else if (m_presets->size() >= voucherPresetLimits::maxPresets)
        m_error = l10n.presetsLimitReached(voucherPresetLimits::maxPresets);
    if (m_error) {
        sync();
        return;
    }
    m_label->clear();
    m_amount->clear();
    m_guests->setText(one);
    m_count->setText(one);
    VoucherPreset preset;
    preset.label = label;
    preset.minutes = amount.minutes;
    preset.guests = guests;
    preset.count = count;
    spawn(write(*m_presets + QList<VoucherPreset> { preset }), "adding a voucher preset");
}

QCoro::Task<void> VoucherPresetsView::write(QList<VoucherPreset> presets)
{
    QPointer<VoucherPresetsView> self(this);
    QList<VoucherPreset> normalised = normalizeVoucherPresets(presets);
    if (normalised.isEmpty())
        normalised = defaultVoucherPresets(m_context.l10n());
    std::shared_ptr<SettingsStore> store = m_context.registry().read(settingsStoreProvider);
    PresetPublisher publish = m_publish;
    m_writing = true;
    syncRows();
    sync();
    bool stored = false;
    try {
        co_await store->setVoucherPresets(normalised);
        stored = true;
    } catch (...) {
        // The shown list stays as it was; nothing else is reported.
        reportPresetFailure("writing the voucher presets", std::current_exception());
    }
    if (stored) {
        try {
            co_await publish(normalised);
        } catch (...) {
            // The presets are stored; only the launcher's shortcuts lag behind.
            reportPresetFailure("publishing the preset shortcuts", std::current_exception());
        }
    }
    if (!self)
        co_return;
    m_writing = false;
    if (stored)
        m_presets = normalised;
    syncRows();
    sync();
}

void VoucherPresetsView::clearError()
{
    if (!m_error)
        return;
    m_error.reset();
    sync();
}

void VoucherPresetsView::syncRows()
{
    if (!m_presets)
        return;
    const AppLocalizations l10n = m_context.l10n();
    const bool removable = m_presets->size() > 1 && !m_writing;
    QList<QWidget*> rows;
    for (qsizetype position = 0; position < m_presets->size(); ++position) {
        const VoucherPreset& preset = m_presets->at(position);
        auto* text = new QWidget;
        auto* lines = new QVBoxLayout(text);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto* name = new ElidingLabel(preset.label);
        name->setPixelSize(15, QFont::DemiBold);
        auto* summary = new KitLabel(VoucherPresetLabels::summary(preset, l10n));
        summary->setPixelSize(12);
        summary->setTone(QStringLiteral("muted"));
        lines->addWidget(name);
        lines->addWidget(summary);
        rows.append(presetRow(QStringLiteral("vpreset-row-") + preset.label, text,
            QStringLiteral("vpreset-remove-") + preset.label, removable, [this, position] {
                if (!m_presets || m_writing || position >= m_presets->size())
                    return;
                QList<VoucherPreset> rest = *m_presets;
                rest.removeAt(position);
                spawn(write(rest), "removing a voucher preset");
            }));
    }
    m_body->setRows(rows);
}

void VoucherPresetsView::sync()
{
    const AppLocalizations l10n = m_context.l10n();
    m_body->setLoaded(m_presets.has_value());
    m_body->setTexts(l10n);
    m_body->setError(m_error);
    m_label->setPlaceholderText(l10n.vpresetsNamePlaceholder());
    m_amount->setPlaceholderText(l10n.vpresetsValidityPlaceholder());
    m_guestsCaption->setText(l10n.vpresetsGuests());
    m_countCaption->setText(l10n.vpresetsCount());
    const QList<SelectOption> units { { QStringLiteral("minutes"), l10n.unitMinutes() },
        { QStringLiteral("hours"), l10n.unitHours() }, { QStringLiteral("days"), l10n.unitDays() } };
    // New options close an open list, so only a change of language sets them.
    if (units != m_unitSelect->options())
        m_unitSelect->setOptions(units, QStringLiteral("vpreset-unit-"));
    m_unitSelect->setValue(units.at(int(m_unit)).value);
    m_body->addButton()->setEnabled(!m_writing);
    m_body->resetButton()->setEnabled(!m_writing && m_presets && *m_presets != defaultVoucherPresets(l10n));
}
