#pragma once

#include "ui/widgets/kit_card.h"

class KitLabel;
class UiContext;

// The product line, the byline and the disclaimer.
class AboutCard : public KitCard {
    Q_OBJECT
public:
    explicit AboutCard(UiContext& context, QWidget* parent = nullptr);

private:
    void sync();

    UiContext& m_context;
    KitLabel* m_byline;
    KitLabel* m_disclaimer;
};
