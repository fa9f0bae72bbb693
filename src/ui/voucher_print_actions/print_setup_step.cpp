// The set-up step of labels: template, test mode, the label's WiFi, the size or sheet, the layout.

#include "ui/label_layout_editor/label_layout_editor.h"
#include "ui/label_layout_editor/label_template_field.h"
#include "ui/label_layout_editor/labelled_field.h"
#include "ui/voucher_print_actions/expandable_section.h"
#include "ui/voucher_print_actions/print_template_store.h"
#include "ui/voucher_print_actions/print_wizard.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_check_box.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/kit_switch.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Like mutedLine in the review step, but it starts empty; syncSetupStep sets its text.
KitLabel* mutedText(QWidget* parent = nullptr)
{
    auto* label = new KitLabel(parent);
    label->setPixelSize(13);
    label->setTone(QStringLiteral("muted"));
    label->setWordWrap(true);
    return label;
}

// The key becomes the object name. The 40 px minimum height matches the other inputs.
QLineEdit* textInput(const char* key, const QString& text)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(key));
    edit->setText(text);
    edit->setMinimumHeight(40);
    return edit;
}

// Rounds both sides to whole millimetres, e.g. 57.4 × 32 mm gives "label-size-57x32".
QString chipKey(const VoucherLabelSize& size)
{
    return QStringLiteral("label-size-%1x%2").arg(qRound(size.widthMm)).arg(qRound(size.heightMm));
}

} // namespace

// Creates the set-up widgets once, mostly without text; syncSetupStep fills in labels and values,
// so a change of language only needs a sync.
QWidget* PrintWizard::buildSetupStep()
{
    auto* step = new QWidget;
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // The template field starts from the current layout and size. It calls applyTemplate when the
    // user picks one and reads templates from the shared registry store.
    m_setup.templates = new LabelTemplateField(
        m_context, m_state.layout, labelSize(m_state), [this](const LabelTemplate& chosen) { applyTemplate(chosen); },
        m_context.registry().read(printLabelTemplatesProvider));
    column->addWidget(m_setup.templates);

    auto* testRow = new QWidget;
    auto* testLayout = new QHBoxLayout(testRow);
    testLayout->setContentsMargins(0, 0, 0, 0);
    testLayout->setSpacing(12);
    auto* testTexts = new QVBoxLayout;
    testTexts->setSpacing(2);
    m_setup.testTitle = new KitLabel;
    m_setup.testTitle->setPixelSize(14, QFont::Medium);
    m_setup.testHint = mutedText();
    testTexts->addWidget(m_setup.testTitle);
    testTexts->addWidget(m_setup.testHint);
    testLayout->addLayout(testTexts, 1);
    m_setup.testMode = new KitSwitch;
    m_setup.testMode->setObjectName(QStringLiteral("print-test-mode"));
    m_setup.testTitle->setBuddy(m_setup.testMode);
    // The switch only reports the request; the new value reaches it through change() and then
    // syncSetupStep.
    connect(m_setup.testMode, &KitSwitch::changeRequested, this,
        [this](bool on) { change([on](PrintWizardState& state) { state.testMode = on; }); });
    testLayout->addWidget(m_setup.testMode);
    column->addWidget(testRow);

    // The label's WiFi.
    m_setup.wifiBlock = new QWidget;
    auto* wifi = new QVBoxLayout(m_setup.wifiBlock);
    wifi->setContentsMargins(0, 0, 0, 0);
    wifi->setSpacing(10);
    // The controller picker appears only when the controller offers networks; its values are list
    // indexes as strings.
    const QList<WifiNetwork> networks = controllerNetworks(m_state);
    if (!networks.isEmpty()) {
        m_setup.controllerWifi = new KitSelect;
        m_setup.controllerWifi->setObjectName(QStringLiteral("label-controller-wifi"));
        QList<SelectOption> options;
        for (int i = 0; i < networks.size(); ++i)
            options.append({ QString::number(i), networks[i].name });
        m_setup.controllerWifi->setOptions(options, QStringLiteral("label-controller-wifi-"));
        connect(m_setup.controllerWifi, &KitSelect::chosen, this, [this, networks](const QString& value) {
            // The picked option is kept on the wizard so syncSetupStep can show it again. The
            // state itself stores only the copied SSID and password.
            m_controllerChoice = value;
            selectNetwork(networks.value(value.toInt()).name);
        });
        m_setup.controllerField = new LabelledField(m_setup.controllerWifi);
        wifi->addWidget(m_setup.controllerField);
    }
    m_setup.ssid = textInput("label-ssid", m_state.ssidText);
    // textEdited fires only on user edits, not on setText, so the sync that writes this field back
    // does not loop.
    connect(m_setup.ssid, &QLineEdit::textEdited, this,
        [this](const QString& text) { change([&](PrintWizardState& state) { state.ssidText = text; }); });
    m_setup.ssidField = new LabelledField(m_setup.ssid);
    wifi->addWidget(m_setup.ssidField);
    m_setup.openWifi = new KitCheckBox(QString());
    m_setup.openWifi->setObjectName(QStringLiteral("label-open-wifi"));
    connect(m_setup.openWifi, &QCheckBox::clicked, this,
        [this](bool ticked) { change([ticked](PrintWizardState& state) { state.openWifi = ticked; }); });
    wifi->addWidget(m_setup.openWifi, 0, Qt::AlignLeft);
    m_setup.password = textInput("label-wifi-password", m_state.passwordText);
    // It ends up in the label's QR code, but is not shown to whoever stands beside the screen.
    m_setup.password->setEchoMode(QLineEdit::Password);
    connect(m_setup.password, &QLineEdit::textEdited, this,
        [this](const QString& text) { change([&](PrintWizardState& state) { state.passwordText = text; }); });
    m_setup.passwordField = new LabelledField(m_setup.password);
    wifi->addWidget(m_setup.passwordField);
    m_setup.wifiRequired = mutedText();
    m_setup.wifiRequired->setObjectName(QStringLiteral("label-wifi-required"));
    wifi->addWidget(m_setup.wifiRequired);
    column->addWidget(m_setup.wifiBlock);

    // The size, or the sheet.
    if (!m_state.sheetFormat) {
        m_setup.sizeHeading = new KitLabel;
        m_setup.sizeHeading->setPixelSize(14, QFont::Medium);
        m_setup.sizeHeading->setWordWrap(true);
        column->addWidget(m_setup.sizeHeading);
        auto* chips = new QHBoxLayout;
        chips->setSpacing(8);
        // Chips follow the order of quickLabelSizes, which syncSetupStep relies on when matching
        // chips to sizes by index.
        for (const VoucherLabelSize& size : quickLabelSizes()) {
            auto* chip = new KitButton(ButtonKind::outline);
            chip->setObjectName(chipKey(size));
            chip->setSelectable(true);
            chip->setMinimumHeight(32);
            chip->setCaption(QString::number(qRound(size.widthMm)) + QStringLiteral(" \u00D7 ")
                + QString::number(qRound(size.heightMm)) + QStringLiteral(" mm"));
            // Writes the rounded size as text, e.g. a 57.4 mm width becomes "57"; clicks while
            // busy are ignored.
            connect(chip, &QPushButton::clicked, this, [this, size] {
                if (m_state.busy)
                    return;
                change([&](PrintWizardState& state) {
                    state.widthText = QString::number(qRound(size.widthMm));
                    state.heightText = QString::number(qRound(size.heightMm));
                });
            });
            chips->addWidget(chip);
            m_setup.chips.append(chip);
        }
        chips->addStretch();
        column->addLayout(chips);
        auto* fields = new QHBoxLayout;
        fields->setSpacing(12);
        m_setup.width = textInput("label-width", m_state.widthText);
        m_setup.height = textInput("label-height", m_state.heightText);
        // Only an input-method hint: any text is still accepted, and labelSize decides whether it
        // is a valid size.
        for (QLineEdit* edit : { m_setup.width, m_setup.height })
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        connect(m_setup.width, &QLineEdit::textEdited, this,
            [this](const QString& text) { change([&](PrintWizardState& state) { state.widthText = text; }); });
        connect(m_setup.height, &QLineEdit::textEdited, this,
            [this](const QString& text) { change([&](PrintWizardState& state) { state.heightText = text; }); });
        m_setup.widthField = new LabelledField(m_setup.width);
        m_setup.heightField = new LabelledField(m_setup.height);
        fields->addWidget(m_setup.widthField, 1);
        fields->addWidget(m_setup.heightField, 1);
        column->addLayout(fields);
    } else {
        m_setup.sheet = new KitSelect;
        m_setup.sheet->setObjectName(QStringLiteral("label-sheet-format"));
        QList<SelectOption> options;
        const QList<VoucherSheetFormat> formats = VoucherSheetFormat::all();
        for (int i = 0; i < formats.size(); ++i)
            options.append({ QString::number(i), sheetLabel(formats[i]) });
        m_setup.sheet->setOptions(options, QStringLiteral("label-sheet-format-"));
        connect(m_setup.sheet, &KitSelect::chosen, this, [this, formats](const QString& value) {
            const int index = value.toInt();
            // Indexes outside the list are ignored, so a stray value never changes the format.
            if (index >= 0 && index < formats.size())
                change([&](PrintWizardState& state) { state.sheetFormat = formats[index]; });
        });
        m_setup.sheetField = new LabelledField(m_setup.sheet);
        column->addWidget(m_setup.sheetField);
        m_setup.sheetHint = mutedText();
        column->addWidget(m_setup.sheetHint);
    }
    // Shown by syncSetupStep only when labelSize gives no size.
    m_setup.sizeInvalid = new KitLabel;
    m_setup.sizeInvalid->setObjectName(QStringLiteral("label-size-invalid"));
    m_setup.sizeInvalid->setPixelSize(13);
    m_setup.sizeInvalid->setTone(QStringLiteral("destructive"));
    m_setup.sizeInvalid->setWordWrap(true);
    column->addWidget(m_setup.sizeInvalid);

    m_setup.layoutSection = new ExpandableSection(QStringLiteral("layout-editor-toggle"));
    m_setup.layoutSection->setExpanded(m_state.layoutEditorOpen);
    connect(m_setup.layoutSection, &ExpandableSection::expandedChanged, this,
        [this](bool open) { change([open](PrintWizardState& state) { state.layoutEditorOpen = open; }); });
    column->addWidget(m_setup.layoutSection);

    m_setup.selectVouchers = mutedText();
    column->addWidget(m_setup.selectVouchers);
    return step;
}

// Bumping layoutVersion makes syncSetupStep replace an open editor so it shows the new layout. The
// size texts change only when no sheet format is set.
void PrintWizard::applyTemplate(const LabelTemplate& chosen)
{
    change([&](PrintWizardState& state) {
        state.layout = chosen.layout;
        ++state.layoutVersion;
        if (!state.sheetFormat) {
            state.widthText = templateSizeText(chosen.width);
            state.heightText = templateSizeText(chosen.height);
        }
    });
}

// Matches by name, taking the first hit; a name not in the current list changes nothing. The
// password becomes empty when the network has none. openWifi is set only for an open network with
// no password, so an open network with a stored password stays closed.
void PrintWizard::selectNetwork(const QString& name)
{
    const QList<WifiNetwork> networks = controllerNetworks(m_state);
    const auto found = std::find_if(
        networks.cbegin(), networks.cend(), [&](const WifiNetwork& network) { return network.name == name; });
    if (found == networks.cend())
        return;
    change([&](PrintWizardState& state) {
        state.ssidText = found->name;
        state.passwordText = found->password.value_or(QString());
        state.openWifi = found->open && state.passwordText.isEmpty();
    });
}

// Runs after every change; it writes texts and values into the widgets and never creates the
// set-up widgets, apart from the layout editor.
void PrintWizard::syncSetupStep()
{
    const AppLocalizations l10n = m_context.l10n();
    const std::optional<VoucherLabelSize> size = labelSize(m_state);
    m_setup.templates->setLabelLayout(m_state.layout);
    m_setup.templates->setLabelSize(size);

    m_setup.testTitle->setText(l10n.testLabelPreview());
    m_setup.testHint->setText(l10n.testLabelPreviewHint());
    m_setup.testMode->setValue(m_state.testMode);

    // Test mode needs no WiFi, so the whole WiFi block is hidden.
    m_setup.wifiBlock->setVisible(!m_state.testMode);
    if (m_setup.controllerWifi) {
        m_setup.controllerField->setLabel(l10n.labelControllerWifi());
        m_setup.controllerWifi->setValue(m_controllerChoice);
    }
    m_setup.ssidField->setLabel(l10n.labelWifiName());
    // Text is written back only when it differs, so the field being typed in keeps its cursor.
    if (m_setup.ssid->text() != m_state.ssidText)
        m_setup.ssid->setText(m_state.ssidText);
    m_setup.openWifi->setText(buttonCaption(l10n.labelOpenWifi()));
    m_setup.openWifi->setChecked(m_state.openWifi);
    m_setup.passwordField->setLabel(l10n.labelWifiPassword());
    // An open network needs no password, so the password field is hidden.
    m_setup.passwordField->setVisible(!m_state.openWifi);
    if (m_setup.password->text() != m_state.passwordText)
        m_setup.password->setText(m_state.passwordText);
    m_setup.wifiRequired->setText(l10n.labelWifiRequired());
    m_setup.wifiRequired->setVisible(!labelReady(m_state));

    if (m_setup.sizeHeading) {
        m_setup.sizeHeading->setText(l10n.labelSize());
        const QList<VoucherLabelSize> sizes = quickLabelSizes();
        for (int i = 0; i < m_setup.chips.size(); ++i) {
            // A chip is checked when the parsed size equals its preset exactly; with no valid
            // size, none is.
            m_setup.chips[i]->setChecked(size && *size == sizes[i]);
            m_setup.chips[i]->setEnabled(!m_state.busy);
        }
        m_setup.widthField->setLabel(l10n.labelWidthMm());
        m_setup.heightField->setLabel(l10n.labelHeightMm());
        if (m_setup.width->text() != m_state.widthText)
            m_setup.width->setText(m_state.widthText);
        if (m_setup.height->text() != m_state.heightText)
            m_setup.height->setText(m_state.heightText);
    }
    if (m_setup.sheet) {
        m_setup.sheetField->setLabel(l10n.printSheetFormat());
        // If the format is not one of VoucherSheetFormat::all(), the picker shows no value.
        const int index = m_state.sheetFormat ? int(VoucherSheetFormat::all().indexOf(*m_state.sheetFormat)) : -1;
        m_setup.sheet->setValue(index >= 0 ? std::optional<QString>(QString::number(index)) : std::nullopt);
        m_setup.sheetHint->setText(l10n.printSheetHint());
    }
    m_setup.sizeInvalid->setText(l10n.labelSizeInvalid());
    m_setup.sizeInvalid->setVisible(!size);

    m_setup.layoutSection->setTitle(l10n.layoutEditor());
    m_setup.layoutSection->setExpanded(m_state.layoutEditorOpen);
    // Closing the section drops the editor and resets editorVersion to -1, so reopening always
    // builds a fresh one.
    if (!m_state.layoutEditorOpen && m_setup.editor) {
        m_setup.layoutSection->setContent(nullptr);
        m_setup.editor = nullptr;
        m_setup.editorVersion = -1;
    } else if (m_state.layoutEditorOpen && (!m_setup.editor || m_setup.editorVersion != m_state.layoutVersion)) {
        // A template replaced the layout: a fresh editor shows its texts.
        m_setup.editor = new LabelLayoutEditor(m_context, m_state.layout, [this](const VoucherLabelLayout& layout) {
            // Edits in the editor leave layoutVersion alone, so the editor is kept while the user
            // works in it.
            change([&](PrintWizardState& state) { state.layout = layout; });
        });
        m_setup.editorVersion = m_state.layoutVersion;
        m_setup.layoutSection->setContent(m_setup.editor);
    }

    m_setup.selectVouchers->setText(l10n.previewSelectVouchers());
    // The prompt shows only outside test mode while no voucher is selected.
    m_setup.selectVouchers->setVisible(!m_state.testMode && selectedVouchers(m_state).isEmpty());
}
