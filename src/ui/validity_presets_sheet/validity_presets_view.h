#pragma once

#include <QList>
#include <QWidget>
#include <QtGlobal>

#include <QCoroTask>

#include <optional>

class KitSelect;
class PresetEditorBody;
class QLineEdit;
class UiContext;

// The body of the validity presets editor: the one-tap durations of the create form, read from
// the settings store once and written whole after every change.
class ValidityPresetsView : public QWidget {
    Q_OBJECT
public:
    explicit ValidityPresetsView(UiContext& context, QWidget* parent = nullptr);

private:
    enum class Unit { minutes, hours, days };

    QCoro::Task<void> load();
    void add();
    QCoro::Task<void> write(QList<qint64> minutes);
    void clearError();
    void sync();
    void syncRows();

    UiContext& m_context;
    QLineEdit* m_amount;
    KitSelect* m_unitSelect;
    PresetEditorBody* m_body;
    // None until the stored list has arrived.
    std::optional<QList<qint64>> m_presets;
    Unit m_unit = Unit::days;
    std::optional<QString> m_error;
    bool m_writing = false;
};
