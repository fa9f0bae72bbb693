#pragma once

#include "ui/widgets/kit_card.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class KitLabel;
class KitSelect;
class LanguageController;
class UiContext;

// The interface language: the system's, or one of the application's languages by its native
// name. While the managing proxy sets the language, the select shows the proxy's and cannot be
// changed. A failed save shows the "Not saved" toast and leaves the select usable.
class LanguageCard : public KitCard {
    Q_OBJECT
public:
    explicit LanguageCard(UiContext& context, QWidget* parent = nullptr);

    // The proxy's language when it sets one, else the chosen language's tag once it is loaded,
    // else "system".
    QString currentValue() const;
    KitSelect* select() const { return m_select; }

private:
    void sync();
    void choose(const QString& value);
    QCoro::Task<void> selectLanguage(std::optional<QString> code);
    std::optional<QString> proxyLanguage() const;

    UiContext& m_context;
    std::shared_ptr<LanguageController> m_language;
    KitLabel* m_title;
    KitLabel* m_body;
    KitSelect* m_select;
    bool m_busy = false;
};
