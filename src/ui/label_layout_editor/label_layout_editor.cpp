/*
 * Builds a column of controls for a voucher label layout: two text fields, three sliders, a row of
 * three QR position chips, five switches, a fit hint and a reset button. Each add helper records
 * its widget together with a pointer to a localization getter and, where it shows one, to a layout
 * member, so sync refreshes every caption and each slider, chip and switch value from m_layout in
 * one pass, at construction and on every localization change. A user edit becomes a
 * VoucherLabelLayoutChanges with only the touched member set, which report folds into m_layout
 * before notifying the owner; reset returns to a default layout.
 */
#include "ui/label_layout_editor/label_layout_editor.h"

#include "l10n/localization_scope.h"
#include "ui/label_layout_editor/labelled_field.h"
#include "ui/label_layout_editor/layout_slider.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_switch.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

LabelLayoutEditor::LabelLayoutEditor(
    UiContext& context, VoucherLabelLayout layout, ChangeHandler onChanged, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_layout(std::move(layout))
    , m_onChanged(std::move(onChanged))
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);

    // The two text fields are kept as members because sync never writes their text: only their own
    // edits and reset change it.
    m_heading = addTextField(
        "layout-heading", &AppLocalizations::layoutHeading, &VoucherLabelLayoutChanges::heading, m_layout.heading);
    m_footer = addTextField(
        "layout-footer", &AppLocalizations::layoutFooter, &VoucherLabelLayoutChanges::footer, m_layout.footer);

    // Each slider's range comes from the layout's limits; the value pointer is what sync reads to
    // place it.
    addSlider("layout-font-scale", &AppLocalizations::layoutFontScale, VoucherLabelLayout::minFontScale,
        VoucherLabelLayout::maxFontScale, &VoucherLabelLayout::fontScale, &VoucherLabelLayoutChanges::fontScale);
    addSlider("layout-qr-scale", &AppLocalizations::layoutQrScale, VoucherLabelLayout::minQrScale,
        VoucherLabelLayout::maxQrScale, &VoucherLabelLayout::qrScale, &VoucherLabelLayoutChanges::qrScale);
    addSlider("layout-margin", &AppLocalizations::layoutMargin, VoucherLabelLayout::minMarginMm,
        VoucherLabelLayout::maxMarginMm, &VoucherLabelLayout::marginMm, &VoucherLabelLayoutChanges::marginMm);

    auto* qrPosition = new QWidget;
    auto* qrPositionLayout = new QVBoxLayout(qrPosition);
    qrPositionLayout->setContentsMargins(0, 0, 0, 0);
    qrPositionLayout->setSpacing(8);
    // Its text is set by sync, like every other caption here.
    m_qrPositionCaption = new KitLabel;
    m_qrPositionCaption->setPixelSize(14);
    qrPositionLayout->addWidget(m_qrPositionCaption);
    m_chipRow = new QHBoxLayout;
    m_chipRow->setSpacing(8);
    qrPositionLayout->addLayout(m_chipRow);
    m_column->addWidget(qrPosition);
    addChip("layout-qr-left", &AppLocalizations::layoutLeft, QStringLiteral("left"));
    addChip("layout-qr-right", &AppLocalizations::layoutRight, QStringLiteral("right"));
    addChip("layout-qr-top", &AppLocalizations::layoutTop, QStringLiteral("top"));
    // The stretch keeps the chips packed to the left.
    m_chipRow->addStretch();

    addFlag("layout-center-text", &AppLocalizations::layoutCenter, &VoucherLabelLayout::centerText,
        &VoucherLabelLayoutChanges::centerText);
    addFlag("layout-show-qr", &AppLocalizations::layoutShowQr, &VoucherLabelLayout::showQr,
        &VoucherLabelLayoutChanges::showQr);
    addFlag("layout-show-wifi", &AppLocalizations::layoutShowWifi, &VoucherLabelLayout::showWifi,
        &VoucherLabelLayoutChanges::showWifi);
    addFlag("layout-show-name", &AppLocalizations::layoutShowName, &VoucherLabelLayout::showName,
        &VoucherLabelLayoutChanges::showName);
    addFlag("layout-show-duration", &AppLocalizations::layoutShowDuration, &VoucherLabelLayout::showDuration,
        &VoucherLabelLayoutChanges::showDuration);

    m_fitHint = new KitLabel;
    m_fitHint->setPixelSize(12);
    m_fitHint->setTone(QStringLiteral("muted"));
    m_fitHint->setWordWrap(true);
    m_column->addWidget(m_fitHint);

    m_reset = new KitButton(ButtonKind::ghost);
    m_reset->setObjectName(QStringLiteral("layout-reset"));
    m_reset->setMinimumHeight(40);
    connect(m_reset, &QPushButton::clicked, this, &LabelLayoutEditor::reset);
    m_column->addWidget(m_reset, 0, Qt::AlignLeft);

    // A change of language re-runs sync, which relabels every control without touching the values.
    connect(&m_context.localization(), &LocalizationScope::changed, this, &LabelLayoutEditor::sync);
    sync();
}

QLineEdit* LabelLayoutEditor::addTextField(
    const char* key, Text label, std::optional<QString> VoucherLabelLayoutChanges::*change, const QString& text)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(key));
    // kMaxTextLength caps what can be typed into either field.
    edit->setMaxLength(kMaxTextLength);
    edit->setText(text);
    // Only what the user types is reported; a reset clears the field without reporting it.
    connect(edit, &QLineEdit::textEdited, this, [this, change](const QString& typed) {
        VoucherLabelLayoutChanges changes;
        // Through the member pointer only this field's optional is set; every other member of the
        // changes stays empty.
        changes.*change = typed;
        report(changes);
    });
    auto* field = new LabelledField(edit);
    m_column->addWidget(field);
    // The label getter is kept so sync can relabel the field later.
    m_fields.append({ label, field, edit });
    return edit;
}

void LabelLayoutEditor::addSlider(const char* key, Text title, double minimum, double maximum,
    double VoucherLabelLayout::*value, std::optional<double> VoucherLabelLayoutChanges::*change)
{
    auto* slider = new LayoutSlider(minimum, maximum);
    slider->slider()->setObjectName(QString::fromLatin1(key));
    // Every move reports at once; report's sync then sets the slider to the layout's new value.
    connect(slider, &LayoutSlider::moved, this, [this, change](double moved) {
        VoucherLabelLayoutChanges changes;
        changes.*change = moved;
        report(changes);
    });
    m_column->addWidget(slider);
    m_sliders.append({ title, value, slider });
}

void LabelLayoutEditor::addChip(const char* key, Text text, const QString& value)
{
    auto* chip = new KitButton(ButtonKind::outline);
    chip->setObjectName(QString::fromLatin1(key));
    chip->setSelectable(true);
    chip->setMinimumHeight(32);
    // The chip already selected reports too: the owner hears every tap.
    connect(chip, &QPushButton::clicked, this, [this, value] { report({ .qrPosition = value }); });
    m_chipRow->addWidget(chip);
    m_chips.append({ text, value, chip });
}

void LabelLayoutEditor::addFlag(
    const char* key, Text text, bool VoucherLabelLayout::*value, std::optional<bool> VoucherLabelLayoutChanges::*change)
{
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(12);
    auto* caption = new KitLabel;
    caption->setPixelSize(14);
    caption->setWordWrap(true);
    auto* toggle = new KitSwitch;
    toggle->setObjectName(QString::fromLatin1(key));
    // The buddy ties the caption to its switch.
    caption->setBuddy(toggle);
    rowLayout->addWidget(caption, 1);
    rowLayout->addWidget(toggle);
    // The switch's shown value is written by sync from the layout after report, not from the
    // request itself.
    connect(toggle, &KitSwitch::changeRequested, this, [this, change](bool on) {
        VoucherLabelLayoutChanges changes;
        changes.*change = on;
        report(changes);
    });
    m_column->addWidget(row);
    m_flags.append({ text, value, caption, toggle });
}

void LabelLayoutEditor::report(const VoucherLabelLayoutChanges& changes)
{
    // The owner keeps the layout and makes a new editor only when it replaces the layout from
    // outside, so the editor shows each reported layout itself (a dragged slider must not jump back).
    m_layout = m_layout.copyWith(changes);
    // sync runs before the owner is called, so its handler sees the editor already showing the new
    // layout.
    sync();
    if (m_onChanged)
        m_onChanged(m_layout);
}

void LabelLayoutEditor::reset()
{
    // Cleared here directly because sync does not write the fields' text; the default layout then
    // reaches the owner in one call.
    m_heading->clear();
    m_footer->clear();
    // A default-constructed layout replaces every value at once.
    m_layout = VoucherLabelLayout {};
    sync();
    if (m_onChanged)
        m_onChanged(m_layout);
}

void LabelLayoutEditor::sync()
{
    const AppLocalizations texts = m_context.l10n();
    // Each label is fetched through its pointer to an AppLocalizations getter on one snapshot of
    // the texts.
    for (const Field& field : m_fields)
        field.field->setLabel((texts.*field.label)());
    for (const Slider& slider : m_sliders) {
        slider.slider->setTitle((texts.*slider.title)());
        slider.slider->setValue(m_layout.*slider.value);
    }
    m_qrPositionCaption->setText(texts.layoutQrPosition());
    for (const Chip& chip : m_chips) {
        chip.button->setCaption((texts.*chip.text)());
        // A chip is checked only when its value equals the layout's qrPosition; a position
        // matching none of the three leaves all chips unchecked.
        chip.button->setChecked(chip.value == m_layout.qrPosition);
    }
    for (const Flag& flag : m_flags) {
        flag.caption->setText((texts.*flag.text)());
        flag.toggle->setValue(m_layout.*flag.value);
    }
    m_fitHint->setText(texts.layoutFitHint());
    m_reset->setCaption(texts.layoutReset());
}
