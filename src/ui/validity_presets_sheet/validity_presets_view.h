#pragma once

#include "ui/validity_presets_sheet/preset_editor_parts.h"

#include <QCoroTask>
#include <QList>
#include <QtGlobal>

#include <optional>

class QLineEdit;

// The validity presets editor: the one-tap durations of the create form, read from the settings
// store once and written whole, ascending, after every change.
class ValidityPresetsView : public PresetEditor {
    Q_OBJECT
public:
    explicit ValidityPresetsView(UiContext& context, QWidget* parent = nullptr);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> write(QList<qint64> minutes);

    bool loaded() const override { return m_presets.has_value(); }
    bool resetEnabled() const override;
    void add() override;
    void reset() override;
    void syncRows() override;
    void syncTexts(const AppLocalizations& l10n) override;

    QLineEdit* m_amount;
    // None until the stored list has arrived.
    std::optional<QList<qint64>> m_presets;
};
