/*
 * Builds the voucher creation card and keeps it derived from three sources: the text fields, the
 * app state and the settings loaded from storage or from a managed profile. Every keystroke, state
 * change and chip press leads into sync, which sets texts, visibility, error lines and enabled
 * states again from scratch. loadSettings fills the presets and the remembered custom minutes
 * asynchronously, checks a QPointer after each await, and runs again when synced cloud settings
 * are applied. submit and quickCreate both end in create, which hands the request to startCreate
 * together with the controller pointer.
 */
#include "ui/screens/create_tab/create_form.h"

#include "async/spawn.h"
#include "l10n/default_voucher_presets.h"
#include "l10n/localization_scope.h"
#include "l10n/uppercase.h"
#include "l10n/voucher_labels.h"
#include "models/whole_number.h"
#include "state/app_controller.h"
#include "state/app_providers.h"
#include "state/cloud_settings_sync.h"
#include "storage/settings_store.h"
#include "ui/managed_proxy/managed_presets.h"
#include "ui/screens/create_tab/create_form_rules.h"
#include "ui/widgets/button_label.h"
#include "ui/widgets/card_header.h"
#include "ui/widgets/chip_group_keys.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/kit_slider.h"
#include "ui/widgets/shared_views.h"
#include "ui/widgets/site_select_group.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>
#include <typeinfo>

using namespace create_form;

namespace {

// A left press on the track moves the handle there and goes on as a drag, as users expect of a
// count slider; Fusion would page-step towards the press instead.
class AbsoluteSetStyle : public QProxyStyle {
public:
    // Only the absolute-set hint is changed; every other hint falls through to the proxied style.
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The limits' bounds and the units the out-of-range text names.
constexpr qint64 minDataMBytes = 1;
constexpr qint64 maxDataMBytes = 1'048'576;
constexpr qint64 minRateKbps = 2;
constexpr qint64 maxRateKbps = 100'000;
const QString dataUnit = QStringLiteral("MB");
const QString rateUnit = QStringLiteral("kbit/s");

KitLabel* fieldCaption(QWidget* parent)
{
    auto* label = new KitLabel(parent);
    label->setPixelSize(13, QFont::Medium);
    return label;
}

KitLabel* errorLine(QWidget* parent, const QString& key)
{
    auto* label = new KitLabel(parent);
    label->setObjectName(key);
    label->setPixelSize(12);
    label->setTone(QStringLiteral("destructive"));
    label->setWordWrap(true);
    // Starts hidden; sync shows it only while its field has an error.
    label->hide();
    return label;
}

void reportIgnored(const char* what, std::exception_ptr failure)
{
    // The form keeps what it shows; only the failure's kind is written, never its text.
    const char* kind = "unknown failure";
    try {
        // Rethrowing is the only way to look inside an exception_ptr; the catch clauses then pick
        // out the dynamic type.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        // typeid on a reference to a polymorphic type gives the dynamic type; its name is
        // implementation-defined and often mangled.
        kind = typeid(e).name();
    } catch (...) {
    }
    std::fprintf(stderr, "create form: %s failed (%s)\n", what, kind);
}

} // namespace

CreateForm::CreateForm(UiContext& context, QWidget* parent)
    : KitCard(parent)
    , m_context(context)
{
    // The card is both the parent of every widget and the owner of the header's column layout.
    KitCard* card = this;
    const CardHeader header = addCardHeader(card);
    QVBoxLayout* column = header.column;
    m_title = header.title;
    m_subtitle = header.subtitle;

    // 1. Quick create.
    m_quickSection = sectionLabel(card, QString());
    m_quickRow = new QWidget(card);
    m_quickFlow = new FlowLayout(m_quickRow);
    column->addWidget(m_quickSection);
    column->addWidget(m_quickRow);
    column->addSpacing(12);

    // 2. Name.
    m_nameLabel = fieldCaption(card);
    m_name = addInput(card, QStringLiteral("name-input"));
    column->addWidget(m_nameLabel);
    column->addWidget(m_name);
    column->addSpacing(12);

    // 3. Site, with more than one.
    m_siteGroup = new SiteSelectGroup(QStringLiteral("site-option-"), card);
    // Named on the inner select, the widget that m_chipKeys later uses as the Tab predecessor of
    // the chips.
    m_siteGroup->select()->setObjectName(QStringLiteral("site-select"));
    column->addWidget(m_siteGroup);
    // Choosing a site goes straight to the controller; the state change that follows reaches sync
    // through watchState.
    connect(m_siteGroup, &SiteSelectGroup::siteChosen, this,
        [this](const Site& site) { m_context.controller().selectSite(site); });

    // 4. Validity chips.
    m_validitySection = sectionLabel(card, QString());
    m_chipRow = new QWidget(card);
    m_chipFlow = new FlowLayout(m_chipRow);
    // Created before any chip exists; syncChips hands it the chips each time they are rebuilt.
    m_chipKeys = new ChipGroupKeys(this);
    column->addWidget(m_validitySection);
    column->addWidget(m_chipRow);

    // 5. Custom minutes.
    m_customGroup = new QWidget(card);
    auto* customColumn = new QVBoxLayout(m_customGroup);
    customColumn->setContentsMargins(0, 4, 0, 0);
    customColumn->setSpacing(6);
    m_minutes = addInput(m_customGroup, QStringLiteral("minutes-input"));
    // 120 is the starting custom value until loadSettings restores a remembered one.
    m_minutes->setText(QStringLiteral("120"));
    m_minutesError = errorLine(m_customGroup, QStringLiteral("minutes-input-error"));
    auto* hintRow = new QHBoxLayout;
    hintRow->setSpacing(8);
    m_durationHint = new KitLabel(m_customGroup);
    m_durationHint->setObjectName(QStringLiteral("custom-duration-hint"));
    m_durationHint->setPixelSize(13);
    m_durationHint->setTone(QStringLiteral("muted"));
    m_savePreset = new KitButton(ButtonKind::ghost, m_customGroup);
    m_savePreset->setObjectName(QStringLiteral("save-preset"));
    hintRow->addWidget(m_durationHint);
    hintRow->addStretch(1);
    hintRow->addWidget(m_savePreset);
    customColumn->addWidget(m_minutes);
    customColumn->addWidget(m_minutesError);
    customColumn->addLayout(hintRow);
    column->addWidget(m_customGroup);
    column->addSpacing(12);
    // Spawned so the click handler returns at once; saveAsPreset checks its own conditions again.
    connect(m_savePreset, &QPushButton::clicked, this, [this] { spawn(saveAsPreset(), "saving a validity preset"); });

    // 6. Count.
    auto* countRow = new QHBoxLayout;
    m_countLabel = fieldCaption(card);
    m_countValue = new KitLabel(card);
    m_countValue->setObjectName(QStringLiteral("count-value"));
    m_countValue->setPixelSize(13, QFont::DemiBold);
    m_countValue->setTone(QStringLiteral("primary"));
    countRow->addWidget(m_countLabel);
    countRow->addStretch(1);
    countRow->addWidget(m_countValue);
    m_slider = new KitSlider(Qt::Horizontal, card);
    m_slider->setObjectName(QStringLiteral("count-slider"));
    auto* sliderStyle = new AbsoluteSetStyle;
    // Parented to the slider so it is deleted with it, since setStyle does not take ownership of
    // the style.
    sliderStyle->setParent(m_slider);
    m_slider->setStyle(sliderStyle);
    m_slider->setSingleStep(1);
    // A page step of 1 keeps keyboard paging to single counts as well.
    m_slider->setPageStep(1);
    m_slider->setTickInterval(1);
    column->addLayout(countRow);
    column->addWidget(m_slider);
    column->addSpacing(12);
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // Only the slider moves m_count; sync writes the slider back under a signal blocker.
        m_count = value;
        sync();
    });

    // 7. Guests.
    m_guestsLabel = fieldCaption(card);
    m_guests = addInput(card, QStringLiteral("guests-input"));
    // One guest keeps the form valid from the start.
    m_guests->setText(QStringLiteral("1"));
    column->addWidget(m_guestsLabel);
    column->addWidget(m_guests);
    column->addSpacing(12);

    // 8. Limits: data on its own row, download and upload side by side.
    m_limitsSection = sectionLabel(card, QString());
    column->addWidget(m_limitsSection);
    // Each limit gets a caption, an input keyed by name and an error line keyed name-error,
    // stacked in the given column.
    auto limitInput = [this](QWidget* parent, QVBoxLayout* into, const QString& key) {
        LimitInput field { fieldCaption(parent), addInput(parent, key),
            errorLine(parent, key + QStringLiteral("-error")) };
        into->addWidget(field.label);
        into->addWidget(field.input);
        into->addWidget(field.error);
        return field;
    };
    auto* dataColumn = new QVBoxLayout;
    dataColumn->setSpacing(6);
    m_data = limitInput(card, dataColumn, QStringLiteral("data-input"));
    column->addLayout(dataColumn);
    auto* ratesRow = new QHBoxLayout;
    ratesRow->setSpacing(12);
    auto* rxColumn = new QVBoxLayout;
    rxColumn->setSpacing(6);
    m_rx = limitInput(card, rxColumn, QStringLiteral("rx-input"));
    auto* txColumn = new QVBoxLayout;
    txColumn->setSpacing(6);
    m_tx = limitInput(card, txColumn, QStringLiteral("tx-input"));
    // The stretches keep both rate columns aligned at the top when one shows an error line and the
    // other does not.
    rxColumn->addStretch(1);
    txColumn->addStretch(1);
    ratesRow->addLayout(rxColumn, 1);
    ratesRow->addLayout(txColumn, 1);
    column->addLayout(ratesRow);
    column->addSpacing(16);

    // 9. Create, and 10. the note without the create permission.
    m_create = new KitButton(ButtonKind::primary, card);
    m_create->setObjectName(QStringLiteral("create-button"));
    m_create->setMinimumHeight(48);
    m_noScope = new KitLabel(card);
    m_noScope->setObjectName(QStringLiteral("no-create-scope-note"));
    m_noScope->setPixelSize(13);
    m_noScope->setTone(QStringLiteral("muted"));
    m_noScope->setWordWrap(true);
    column->addWidget(m_create);
    column->addWidget(m_noScope);
    connect(m_create, &QPushButton::clicked, this, &CreateForm::submit);

    // Every keystroke re-derives the form.
    for (QLineEdit* input : { m_name, m_minutes, m_guests, m_data.input, m_rx.input, m_tx.input }) {
        connect(input, &QLineEdit::textChanged, this, &CreateForm::sync);
        // Enter in any field is a press of Create while Create can be pressed.
        connect(input, &QLineEdit::returnPressed, this, [this] {
            // Clicking rather than calling submit makes Enter behave exactly like a press of the
            // enabled button.
            if (m_create->isEnabled())
                m_create->click();
        });
    }
    // State changes derive the form again, for example when the selected site or the permissions
    // change.
    watchState(this, m_context, [this] { sync(); });
    std::shared_ptr<CloudSettingsApplied> applied = m_context.registry().read(cloudSettingsAppliedProvider);
    // Each applied-settings signal reruns the load, which reads the store and the managed profile
    // again.
    connect(applied.get(), &CloudSettingsApplied::changed, this,
        [this] { spawn(loadSettings(), "reloading the create form's settings"); });
    // The first sync runs before the settings load, so the form shows its built-in defaults until
    // the load returns.
    sync();
    spawn(loadSettings(), "loading the create form's settings");
}

QLineEdit* CreateForm::addInput(QWidget* parent, const QString& key)
{
    // No validator, mask or spin box: whatever is typed reaches the form's own checks, which
    // say what is wrong with it.
    auto* input = new QLineEdit(parent);
    input->setObjectName(key);
    input->setMinimumHeight(40);
    return input;
}

void CreateForm::sync()
{
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();
    // Non-null when a managed profile sets the presets; it hides the save-as-preset button below.
    const ManagedClientProfile* managed = managed_presets::profile(state);

    m_title->setText(l10n.createTitle());
    m_subtitle->setText(l10n.createSubtitle());
    m_quickSection->setText(uppercase(l10n.createQuickCreate()));
    // Quick buttons and chips are rebuilt only when their lists change, so most syncs only update
    // captions and states.
    syncQuickButtons();

    m_nameLabel->setText(l10n.createNameOptional());

    m_siteGroup->sync(state, l10n);

    m_validitySection->setText(uppercase(l10n.createValidity()));
    syncChips();

    const qint64 maxMinutes = maxValidity(state);
    const std::optional<qint64> typedMinutes = minutes();
    m_customGroup->setVisible(m_customMode);
    m_minutes->setPlaceholderText(l10n.createMinutes());
    // Example: with a maximum of 1440 the line names the range 1 to 1440 min; it shows for text
    // that is not a number, for zero and for anything above 1440.
    m_minutesError->setText(l10n.createOutOfRange(1, maxMinutes, QStringLiteral("min")));
    m_minutesError->setVisible(!typedMinutes || *typedMinutes < 1 || *typedMinutes > maxMinutes);
    // The hint needs only a positive number, so a value above the maximum still shows its duration
    // next to the error.
    const bool hint = typedMinutes && *typedMinutes >= 1;
    m_durationHint->setVisible(hint);
    if (hint)
        m_durationHint->setText(formatMinutes(l10n, *typedMinutes));
    m_savePreset->setVisible(!managed);
    // A button is as wide as its own text, which knows nothing of the label row inside it.
    m_savePreset->setMinimumWidth(
        m_savePreset->setLabel(QStringLiteral("plus"), l10n.createSaveAsPreset())->sizeHint().width() + 24);
    // Saving needs a valid form and a value that is not already a preset: typing 90 while 90 is a
    // chip keeps it disabled.
    m_savePreset->setEnabled(valid() && typedMinutes && !m_validityPresets.contains(*typedMinutes));

    const qint64 maxCount = state.maxVouchersPerRequest();
    {
        // The blocker keeps the range and value updates from firing valueChanged, which would run
        // sync again from inside sync.
        const QSignalBlocker blocker(m_slider);
        m_slider->setRange(1, int(maxCount));
        // The shown value is clamped to 1..maxCount; m_count itself changes only when the slider
        // moves.
        m_slider->setValue(int(qBound<qint64>(1, m_count, maxCount)));
        m_slider->setTickPosition(maxCount > 1 ? QSlider::TicksBelow : QSlider::NoTicks);
    }
    // With a maximum of 1 the slider stays at 1 and shows no ticks.
    m_slider->setEnabled(maxCount > 1);
    m_countLabel->setText(l10n.createCount());
    m_countValue->setText(QString::number(m_count));

    m_guestsLabel->setText(l10n.createGuests());

    m_limitsSection->setText(uppercase(l10n.createLimitsOptional()));
    // Text, error and visibility come from one parse with the same bounds valid() uses, so the
    // error line matches what blocks Create.
    const auto syncLimit = [&](LimitInput& field, const QString& caption, qint64 min, qint64 max, const QString& unit) {
        field.label->setText(caption);
        const Limit limit = optionalLimit(l10n, field.input->text(), min, max, unit);
        field.error->setText(limit.error);
        field.error->setVisible(!limit.error.isEmpty());
    };
    syncLimit(m_data, l10n.createDataLimit(), minDataMBytes, maxDataMBytes, dataUnit);
    syncLimit(m_rx, l10n.createDownloadLimit(), minRateKbps, maxRateKbps, rateUnit);
    syncLimit(m_tx, l10n.createUploadLimit(), minRateKbps, maxRateKbps, rateUnit);

    m_create->setCaption(state.creating ? l10n.createCreating() : l10n.createTitle());
    // Create needs a valid form, no creation under way, a selected site and canCreateVouchers; the
    // note below follows permitsCreateVouchers on its own.
    m_create->setEnabled(valid() && !state.creating && state.selectedSite && state.canCreateVouchers());
    m_noScope->setText(l10n.createNoScopeNote());
    m_noScope->setVisible(!state.permitsCreateVouchers());
}

void CreateForm::syncQuickButtons()
{
    const AppState& state = m_context.controller().state();
    const QList<VoucherPreset> presets = quickPresets();
    // Compared by value, so an equal preset list keeps the existing buttons.
    if (presets != m_quickShown) {
        // Rebuilt in list order, so the widgets' order is the order on screen. A button may be
        // the sender of this very sync, so the old ones go once the event is done.
        for (KitButton* button : std::as_const(m_quickButtons)) {
            button->hide();
            button->deleteLater();
        }
        m_quickButtons.clear();
        for (const VoucherPreset& preset : presets) {
            auto* button = new KitButton(ButtonKind::outline, m_quickRow);
            button->setObjectName(QStringLiteral("quick-") + preset.label);
            button->setCaption(preset.label);
            // Each button captures its own preset by value.
            connect(button, &QPushButton::clicked, this, [this, preset] { quickCreate(preset); });
            m_quickFlow->addWidget(button);
            m_quickButtons.append(button);
        }
        m_quickShown = presets;
    }
    // Enabled states are refreshed on every sync, since creatable depends on state that changes
    // without the list changing.
    for (qsizetype i = 0; i < presets.size(); ++i)
        m_quickButtons.at(i)->setEnabled(managed_presets::creatable(state, presets.at(i)));
}

void CreateForm::syncChips()
{
    const AppLocalizations l10n = m_context.l10n();
    const QList<qint64> offered = offeredMinutes();
    // The same rebuild-on-change rule as the quick buttons, with the same deferred deletion.
    if (offered != m_chipsShown) {
        for (KitButton* chip : std::as_const(m_chips)) {
            chip->hide();
            chip->deleteLater();
        }
        m_chips.clear();
        const auto addChip = [this](const QString& key, std::function<void()> choose) {
            auto* chip = new KitButton(ButtonKind::outline, m_chipRow);
            chip->setObjectName(key);
            chip->setSelectable(true);
            // A chip applies its choice and then syncs itself, because a chip press changes
            // nothing the state watchers see.
            connect(chip, &QPushButton::clicked, this, [this, choose = std::move(choose)] {
                choose();
                sync();
            });
            m_chipFlow->addWidget(chip);
            m_chips.append(chip);
        };
        for (qint64 value : offered)
            addChip(QStringLiteral("preset-%1").arg(value), [this, value] {
                m_customMode = false;
                m_selectedMinutes = value;
            });
        // The custom chip always comes last, after the offered values.
        addChip(QStringLiteral("preset-custom"), [this] { m_customMode = true; });
        m_chipsShown = offered;
        // Built after the rest of the form: placed in the Tab chain where they are drawn.
        m_chipKeys->setChips({ m_chips.cbegin(), m_chips.cend() }, m_siteGroup->select());
    }
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        KitButton* chip = m_chips.at(i);
        // The index equal to offered.size() is the custom chip, one past the offered values.
        const bool custom = i == offered.size();
        // Example: offered 60 and 120 with 120 selected outside custom mode checks only the second
        // chip; in custom mode only the last one.
        const bool selected = custom ? m_customMode : !m_customMode && m_selectedMinutes == offered.at(i);
        chip->setCaption(custom ? l10n.createCustom() : formatMinutes(l10n, offered.at(i)));
        chip->setChecked(selected);
        chip->setKind(selected ? ButtonKind::primary : ButtonKind::outline);
    }
}

std::optional<qint64> CreateForm::minutes() const
{
    // For a chip choice this is the selected value, which stays nullopt until something is
    // selected.
    if (!m_customMode)
        return m_selectedMinutes;
    const WholeNumber typed = WholeNumber::parse(m_minutes->text());
    // Anything WholeNumber does not take as a number makes minutes empty, which valid() and the
    // error line treat as invalid.
    return typed.isNumber() ? std::optional<qint64>(typed.value) : std::nullopt;
}

bool CreateForm::valid() const
{
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();
    const std::optional<qint64> value = minutes();
    // Guests and count have no error line of their own; an invalid value there only disables
    // Create.
    if (!value || *value < 1 || *value > maxValidity(state))
        return false;
    if (!WholeNumber::parse(m_guests->text()).within(1, maxGuests))
        return false;
    if (m_count < 1 || m_count > state.maxVouchersPerRequest())
        return false;
    return optionalLimit(l10n, m_data.input->text(), minDataMBytes, maxDataMBytes, dataUnit).error.isEmpty()
        && optionalLimit(l10n, m_rx.input->text(), minRateKbps, maxRateKbps, rateUnit).error.isEmpty()
        && optionalLimit(l10n, m_tx.input->text(), minRateKbps, maxRateKbps, rateUnit).error.isEmpty();
}

QList<qint64> CreateForm::offeredMinutes() const
{
    const AppState& state = m_context.controller().state();
    // A managed profile's presets are offered as they are, not filtered by maxValidity; stored
    // presets are filtered to the limit.
    if (const ManagedClientProfile* managed = managed_presets::profile(state))
        return uniqueMinutes(managed->voucherPresets);
    const qint64 limit = maxValidity(state);
    QList<qint64> offered;
    for (qint64 value : m_validityPresets)
        if (value <= limit)
            offered.append(value);
    return offered;
}

QList<VoucherPreset> CreateForm::quickPresets() const
{
    if (const ManagedClientProfile* managed = managed_presets::profile(m_context.controller().state()))
        return managed->voucherPresets;
    // Until loadSettings sets it, the unset list gives no quick buttons.
    return m_loadedPresets.value_or(QList<VoucherPreset>());
}

void CreateForm::selectOfferedOrCustom(const QList<qint64>& offered)
{
    // A selection that is still offered is kept, so a reload does not move the user's choice.
    if (m_selectedMinutes && offered.contains(*m_selectedMinutes))
        return;
    if (!offered.isEmpty()) {
        m_selectedMinutes = offered.first();
        return;
    }
    // With nothing offered the form falls back to custom mode with a value derived from the state.
    m_customMode = true;
    m_minutes->setText(fallbackCustomMinutes(m_context.controller().state()));
}

QCoro::Task<void> CreateForm::loadSettings()
{
    // Checked after every await, since the form can be deleted while the store is read.
    QPointer<CreateForm> self(this);
    if (const ManagedClientProfile* managed = managed_presets::profile(m_context.controller().state())) {
        // The proxy decides: nothing stored on this device applies.
        m_loadedPresets = managed->voucherPresets;
        // The remembered custom minutes are not restored in this branch; the selection comes from
        // the managed values alone.
        m_validityPresets = uniqueMinutes(managed->voucherPresets);
        selectOfferedOrCustom(m_validityPresets);
        sync();
        co_return;
    }
    std::shared_ptr<SettingsStore> store = m_context.registry().read(settingsStoreProvider);
    std::optional<qint64> lastCustom;
    QList<qint64> validity;
    std::optional<QList<VoucherPreset>> presets;
    // The three reads run one after another; a failure in any of them ends the load and leaves all
    // previous values in place.
    try {
        lastCustom = co_await store->getLastCustomMinutes();
        if (!self)
            co_return;
        validity = co_await store->getValidityPresets();
        if (!self)
            co_return;
        presets = co_await store->getVoucherPresets();
    } catch (...) {
        // The form keeps its initial values.
        reportIgnored("reading the settings", std::current_exception());
        co_return;
    }
    if (!self)
        co_return;
    if (lastCustom)
        m_minutes->setText(QString::number(*lastCustom));
    m_validityPresets = validity;
    // No stored voucher presets means the localized defaults.
    m_loadedPresets = presets ? *presets : defaultVoucherPresets(m_context.l10n());
    const AppState& state = m_context.controller().state();
    // A managed profile may have arrived while the store was read.
    const ManagedClientProfile* managed = managed_presets::profile(state);
    const qint64 limit = maxValidity(state);
    QList<qint64> offered;
    // Unlike offeredMinutes, managed presets are filtered by the limit here as well.
    for (qint64 value : managed ? uniqueMinutes(managed->voucherPresets) : m_validityPresets)
        if (value <= limit)
            offered.append(value);
    selectOfferedOrCustom(offered);
    sync();
}

void CreateForm::submit()
{
    const AppState& state = m_context.controller().state();
    const std::optional<qint64> value = minutes();
    // valid() is checked again here instead of relying on the button's enabled state.
    if (!valid() || !value)
        return;
    if (m_customMode && !managed_presets::profile(state)) {
        std::shared_ptr<SettingsStore> store = m_context.registry().read(settingsStoreProvider);
        // Only a custom value on an unmanaged profile is remembered; the write is spawned and does
        // not hold up the request.
        spawn(store->setLastCustomMinutes(*value), "remembering the custom minutes");
    }
    const AppLocalizations l10n = m_context.l10n();
    CreateVoucherRequest request;
    const QString name = m_name->text().trimmed();
    // An empty or blank name becomes "Voucher".
    request.name = name.isEmpty() ? QStringLiteral("Voucher") : name;
    request.timeLimitMinutes = *value;
    request.count = m_count;
    // The guest text has already passed valid(), so its parsed value is in range.
    request.authorizedGuestLimit = WholeNumber::parse(m_guests->text()).value;
    // The limits are parsed again with the same bounds valid() used.
    request.dataUsageLimitMBytes
        = optionalLimit(l10n, m_data.input->text(), minDataMBytes, maxDataMBytes, dataUnit).value;
    request.rxRateLimitKbps = optionalLimit(l10n, m_rx.input->text(), minRateKbps, maxRateKbps, rateUnit).value;
    request.txRateLimitKbps = optionalLimit(l10n, m_tx.input->text(), minRateKbps, maxRateKbps, rateUnit).value;
    create(request);
}

void CreateForm::quickCreate(const VoucherPreset& preset)
{
    // Named after the preset whatever the name input holds, and without limits.
    create(preset.toRequest());
}

void CreateForm::create(CreateVoucherRequest request)
{
    // Both creation paths meet here.
    startCreate(m_context.controllerPointer(), std::move(request));
}

QCoro::Task<void> CreateForm::saveAsPreset()
{
    const std::optional<qint64> value = minutes();
    // A missing value or one already saved ends here, so repeated clicks add no duplicate.
    if (!value || m_validityPresets.contains(*value))
        co_return;
    const qint64 saved = *value;
    // The new list goes through normalizeValidityPresets before saving, and the form adopts
    // exactly that list.
    const QList<qint64> presets = normalizeValidityPresets(m_validityPresets + QList<qint64> { saved });
    QPointer<CreateForm> self(this);
    std::shared_ptr<SettingsStore> store = m_context.registry().read(settingsStoreProvider);
    try {
        co_await store->setValidityPresets(presets);
    } catch (...) {
        // Nothing changes and nothing is shown.
        reportIgnored("saving a validity preset", std::current_exception());
        co_return;
    }
    if (!self)
        co_return;
    // Only after a successful save does the form leave custom mode and select the saved value as a
    // chip.
    m_validityPresets = presets;
    m_customMode = false;
    m_selectedMinutes = saved;
    sync();
}
