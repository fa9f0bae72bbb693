#pragma once

#include "models/voucher_preset.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class KitLabel;
class KitSelect;
class PresetEditorBody;
class QLineEdit;
class UiContext;

// What runs after every stored change of the presets: the platform's launcher shortcuts.
using PresetPublisher = std::function<QCoro::Task<>(QList<VoucherPreset>)>;

// The body of the voucher presets editor: the quick-create templates of the create form, read
// from the settings store once and written whole after every change, then published.
class VoucherPresetsView : public QWidget {
    Q_OBJECT
public:
    VoucherPresetsView(UiContext& context, PresetPublisher publish, QWidget* parent = nullptr);

private:
    enum class Unit { minutes, hours, days };

    QCoro::Task<void> load();
    void add();
    QCoro::Task<void> write(QList<VoucherPreset> presets);
    void clearError();
    void sync();
    void syncRows();

    UiContext& m_context;
    PresetPublisher m_publish;
    QLineEdit* m_label;
    QLineEdit* m_amount;
    KitSelect* m_unitSelect;
    QLineEdit* m_guests;
    QLineEdit* m_count;
    KitLabel* m_guestsCaption;
    KitLabel* m_countCaption;
    PresetEditorBody* m_body;
    // None until the stored list (or the defaults) has arrived.
    std::optional<QList<VoucherPreset>> m_presets;
    Unit m_unit = Unit::days;
    std::optional<QString> m_error;
    bool m_writing = false;
};

// The editor's page with a publisher of the caller's choice; showVoucherPresetsSheet publishes
// through the platform.
QCoro::Task<void> showVoucherPresetsSheet(QWidget* context, PresetPublisher publish);
