#pragma once

#include "models/voucher_label_layout.h"
#include "models/voucher_label_size.h"
#include "storage/label_template_store.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class KitButton;
class KitLabel;
class KitSelect;
class LabelledField;
class QLineEdit;
class UiContext;

// Picks, saves and deletes the label templates kept on this device. The owner passes in the
// current layout and label size (none while its size is not valid) and hears which template the
// user picks; saving stores that size and layout under the typed name.
class LabelTemplateField : public QWidget {
    Q_OBJECT
public:
    using SelectHandler = std::function<void(const LabelTemplate&)>;

    static constexpr int kMaxNameLength = 60; // UTF-16 code units

    // Without a store the field uses one over the application's secure store, made when it is
    // first needed. The templates are loaded at once.
    LabelTemplateField(UiContext& context, VoucherLabelLayout layout, std::optional<VoucherLabelSize> labelSize,
        SelectHandler onSelected, std::shared_ptr<LabelTemplateStore> store = nullptr, QWidget* parent = nullptr);

    void setLabelLayout(const VoucherLabelLayout& layout);
    void setLabelSize(const std::optional<VoucherLabelSize>& labelSize);

    // Absent until a load succeeds.
    const std::optional<QList<LabelTemplate>>& templates() const { return m_templates; }
    const std::optional<QString>& selectedName() const { return m_selectedName; }
    bool isBusy() const { return m_busy; }
    bool hasFailed() const { return m_failed; }

private:
    std::shared_ptr<LabelTemplateStore> store();
    QCoro::Task<void> load();
    QCoro::Task<void> write(bool remove);
    void choose(const QString& name);
    void sync();

    UiContext& m_context;
    VoucherLabelLayout m_layout;
    std::optional<VoucherLabelSize> m_labelSize;
    SelectHandler m_onSelected;

    std::shared_ptr<LabelTemplateStore> m_store;
    std::optional<QList<LabelTemplate>> m_templates;
    bool m_busy = false;
    bool m_failed = false;
    std::optional<QString> m_selectedName;

    LabelledField* m_templatesField;
    KitSelect* m_select;
    LabelledField* m_nameField;
    QLineEdit* m_name;
    KitButton* m_save;
    KitLabel* m_saveHint;
    KitButton* m_delete;
    KitLabel* m_failure;
    KitButton* m_retry;
};
