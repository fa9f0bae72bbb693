#pragma once

#include "models/voucher_preset.h"
#include "ui/widgets/kit_card.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <optional>

class ChipGroupKeys;
class FlowLayout;
class KitButton;
class KitLabel;
class QLineEdit;
class QSlider;
class SiteSelectGroup;
class UiContext;

// The free create form: quick presets, name, site, validity, count, guests and limits. It holds
// the form's state for the life of the tab, so its inputs survive while the result is shown. Its
// texts, enabled states and error lines follow the state and every keystroke; the line edits are
// never recreated, so focus and caret survive the typing.
class CreateForm : public KitCard {
    Q_OBJECT
public:
    explicit CreateForm(UiContext& context, QWidget* parent = nullptr);

    void sync();

private:
    QCoro::Task<void> loadSettings();
    void submit();
    void quickCreate(const VoucherPreset& preset);
    QCoro::Task<void> saveAsPreset();
    void create(CreateVoucherRequest request);

    // In custom mode the typed minutes, else the selected ones.
    std::optional<qint64> minutes() const;
    bool valid() const;
    QList<qint64> offeredMinutes() const;
    QList<VoucherPreset> quickPresets() const;
    // When nothing is offered any more: custom minutes, starting from the limit.
    void selectOfferedOrCustom(const QList<qint64>& offered);

    void syncQuickButtons();
    void syncChips();
    QLineEdit* addInput(QWidget* parent, const QString& key);

    UiContext& m_context;

    // The form's state; the text inputs below are the rest of it.
    std::optional<qint64> m_selectedMinutes = 60;
    bool m_customMode = false;
    QList<qint64> m_validityPresets { 30, 60, 1440 };
    std::optional<QList<VoucherPreset>> m_loadedPresets; // none before loading ends
    qint64 m_count = 1;

    KitLabel* m_title;
    KitLabel* m_subtitle;
    KitLabel* m_quickSection;
    QWidget* m_quickRow;
    FlowLayout* m_quickFlow;
    QList<VoucherPreset> m_quickShown;
    QList<KitButton*> m_quickButtons;
    KitLabel* m_nameLabel;
    QLineEdit* m_name;
    SiteSelectGroup* m_siteGroup;
    KitLabel* m_validitySection;
    QWidget* m_chipRow;
    FlowLayout* m_chipFlow;
    std::optional<QList<qint64>> m_chipsShown;
    QList<KitButton*> m_chips;
    ChipGroupKeys* m_chipKeys;
    QWidget* m_customGroup;
    QLineEdit* m_minutes;
    KitLabel* m_minutesError;
    KitLabel* m_durationHint;
    KitButton* m_savePreset;
    KitLabel* m_countLabel;
    KitLabel* m_countValue;
    QSlider* m_slider;
    KitLabel* m_guestsLabel;
    QLineEdit* m_guests;
    KitLabel* m_limitsSection;
    struct LimitInput {
        KitLabel* label;
        QLineEdit* input;
        KitLabel* error;
    };
    LimitInput m_data;
    LimitInput m_rx;
    LimitInput m_tx;
    KitButton* m_create;
    KitLabel* m_noScope;
};
