/*
 * Edits the stored voucher presets. The constructor builds the inputs and starts load, which shows
 * the stored list, or the current language's defaults when none is stored. add, row removal and
 * reset each hand a whole new list to write. write normalises it, stores and publishes it, and
 * adopts it as m_presets only when the store write succeeded. Both coroutines check a QPointer
 * after awaiting, since the view may be gone by then.
 */
#include "ui/voucher_presets_sheet/voucher_presets_view.h"

#include "async/spawn.h"
#include "l10n/default_voucher_presets.h"
#include "l10n/voucher_labels.h"
#include "models/whole_number.h"
#include "state/app_providers.h"
#include "state/registry.h"
#include "storage/settings_store.h"
#include "ui/widgets/eliding_label.h"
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
    // Example: twenty nines with a leading minus give the qint64 minimum, which add rejects as
    // below one; without the minus they give the maximum, which passes.
    if (number.kind == WholeNumber::Kind::outOfRange)
        return text.trimmed().startsWith(u'-') ? std::numeric_limits<qint64>::min()
                                               : std::numeric_limits<qint64>::max();
    // Anything isNumber accepts is returned unchanged, so a value below one reaches add's check
    // instead of turning into 1.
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

// The store's write, then the launcher's shortcuts; those lag behind when publishing fails, which
// does not undo the stored change.
QCoro::Task<> storeAndPublish(
    std::shared_ptr<SettingsStore> store, PresetPublisher publish, QList<VoucherPreset> presets)
{
    // The store write is not caught: if it throws, nothing is published and the failure propagates
    // to the caller.
    co_await store->setVoucherPresets(presets);
    try {
        // A publish failure is reported and swallowed, so the task still completes and write
        // adopts the stored list.
        co_await publish(presets);
    } catch (...) {
        reportPresetFailure("publishing the preset shortcuts", std::current_exception());
    }
}

} // namespace

VoucherPresetsView::VoucherPresetsView(UiContext& context, PresetPublisher publish, QWidget* parent)
    : PresetEditor(context, QStringLiteral("vpreset"), parent)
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
    validity->addWidget(m_amount, 1);
    validity->addWidget(unitSelect(), 1);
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

    // syncAll runs once here while loaded() is still false, because m_presets stays empty until
    // load assigns it.
    for (QLineEdit* input : { m_label, m_amount, m_guests, m_count })
        watchInput(input);
    setInputs(inputs);
    syncAll();
    // Loading runs detached, so the constructor returns before the stored list arrives.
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
    // The view may have been destroyed while the read was pending, and its members must not be
    // touched then.
    if (!self)
        co_return;
    // The defaults shown for a missing list are not written back until the first change.
    m_presets = stored ? *stored : defaultVoucherPresets(m_context.l10n());
    syncAll();
}

void VoucherPresetsView::add()
{
    // Every input is parsed before any check, so the error shown is the first failure in this
    // order: name, validity, length, guests or count, duplicate, limit.
    const AppLocalizations l10n = m_context.l10n();
    const QString label = m_label->text().trimmed();
    const PresetMinutes amount = PresetMinutes::read(m_amount->text(), minutesPerUnit());
    const qint64 guests = countOrOne(m_guests->text());
    const qint64 count = countOrOne(m_count->text());
    const QString lowered = label.toLower();
    if (label.isEmpty())
        return showError(l10n.vpresetsNeedName());
    if (amount.kind == PresetMinutes::Kind::notPositive)
        return showError(l10n.vpresetsNeedValidity());
    if (amount.kind == PresetMinutes::Kind::tooLong)
        return showError(l10n.presetsTooLong());
    if (guests < 1 || count < 1)
        return showError(l10n.vpresetsNeedPositive());
    // Labels are compared lower-cased after trimming, so "Day", "day" and " day " all clash.
    if (std::any_of(m_presets->cbegin(), m_presets->cend(),
            [&](const VoucherPreset& preset) { return preset.label.toLower() == lowered; }))
        return showError(l10n.vpresetsDuplicate(label));
    if (m_presets->size() >= voucherPresetLimits::maxPresets)
        return showError(l10n.presetsLimitReached(voucherPresetLimits::maxPresets));
    // The inputs are cleared before the write finishes, so if the store fails the entered values
    // are lost and the list is unchanged.
    showError(std::nullopt);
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

void VoucherPresetsView::reset()
{
    spawn(write(defaultVoucherPresets(m_context.l10n())), "resetting the voucher presets");
}

QCoro::Task<void> VoucherPresetsView::write(QList<VoucherPreset> presets)
{
    QPointer<VoucherPresetsView> self(this);
    QList<VoucherPreset> normalised = normalizeVoucherPresets(presets);
    // An empty list is never stored: removing the last preset stores the defaults instead.
    if (normalised.isEmpty())
        normalised = defaultVoucherPresets(m_context.l10n());
    std::shared_ptr<SettingsStore> store = m_context.registry().read(settingsStoreProvider);
    // stored is false only when the store write failed; a failed publish still counts as stored.
    const bool stored
        = co_await storeWrite(storeAndPublish(store, m_publish, normalised), "writing the voucher presets");
    if (!self)
        co_return;
    if (stored)
        m_presets = normalised;
    syncAll();
}

bool VoucherPresetsView::resetEnabled() const
{
    // The defaults are the current language's: a list stored in another one differs from them.
    return *m_presets != defaultVoucherPresets(m_context.l10n());
}

void VoucherPresetsView::syncRows()
{
    const AppLocalizations l10n = m_context.l10n();
    QList<QWidget*> rows;
    // Each removal closure keeps its row's position and removes that entry from m_presets as it is
    // at click time.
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
        rows.append(row(preset.label, text, [this, position] {
            QList<VoucherPreset> rest = *m_presets;
            rest.removeAt(position);
            spawn(write(rest), "removing a voucher preset");
        }));
    }
    setRows(rows);
}

void VoucherPresetsView::syncTexts(const AppLocalizations& l10n)
{
    m_label->setPlaceholderText(l10n.vpresetsNamePlaceholder());
    m_amount->setPlaceholderText(l10n.vpresetsValidityPlaceholder());
    m_guestsCaption->setText(l10n.vpresetsGuests());
    m_countCaption->setText(l10n.vpresetsCount());
}
