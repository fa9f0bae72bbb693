#pragma once

#include "models/voucher_preset.h"
#include "ui/validity_presets_sheet/preset_editor_parts.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <optional>

class KitLabel;
class QLineEdit;

// What runs after every stored change of the presets: the platform's launcher shortcuts.
using PresetPublisher = std::function<QCoro::Task<>(QList<VoucherPreset>)>;

// The voucher presets editor: the quick-create templates of the create form, read from the
// settings store once and written whole, in the order entered, after every change, then published.
class VoucherPresetsView : public PresetEditor {
    Q_OBJECT
public:
    VoucherPresetsView(UiContext& context, PresetPublisher publish, QWidget* parent = nullptr);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> write(QList<VoucherPreset> presets);

    bool loaded() const override { return m_presets.has_value(); }
    bool resetEnabled() const override;
    void add() override;
    void reset() override;
    void syncRows() override;
    void syncTexts(const AppLocalizations& l10n) override;

    PresetPublisher m_publish;
    QLineEdit* m_label;
    QLineEdit* m_amount;
    QLineEdit* m_guests;
    QLineEdit* m_count;
    KitLabel* m_guestsCaption;
    KitLabel* m_countCaption;
    // None until the stored list (or the defaults) has arrived.
    std::optional<QList<VoucherPreset>> m_presets;
};

// The editor's page with a publisher of the caller's choice; showVoucherPresetsSheet publishes
// through the platform.
QCoro::Task<void> showVoucherPresetsSheet(QWidget* context, PresetPublisher publish);
