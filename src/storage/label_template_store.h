#pragma once

#include "models/voucher_label_layout.h"
#include "storage/key_value_store.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

// A label size and layout the user saved under a name on this device.
struct LabelTemplate {
    QString name; // as saved, not trimmed
    double width = 0; // millimetres
    double height = 0; // millimetres
    VoucherLabelLayout layout;

    static constexpr double minWidth = 30;
    static constexpr double maxWidth = 150;
    static constexpr double minHeight = 20;
    static constexpr double maxHeight = 100;

    // "name", "width", "height", "layout" in that order; the sizes stay reals (89 is written 89.0).
    Json toJson() const;

    friend bool operator==(const LabelTemplate&, const LabelTemplate&) = default;
};

// Keeps every label template as one JSON list under one key of a key-value store. It caches
// nothing: each load reads the stored text again and each save replaces it whole.
class LabelTemplateStore {
public:
    explicit LabelTemplateStore(std::shared_ptr<KeyValueStore> store);

    static inline const QString key = QStringLiteral("voucher_label_templates_v1");

    // The templates in stored order; none when nothing is stored. One entry that is not a valid
    // template fails the whole load with a FormatError: a partial list could be saved back and lose
    // the entries left out.
    QCoro::Task<QList<LabelTemplate>> load();
    // Replaces the stored list with this one; an empty list is stored as an empty array.
    QCoro::Task<> save(QList<LabelTemplate> templates);

private:
    std::shared_ptr<KeyValueStore> m_store;
};
