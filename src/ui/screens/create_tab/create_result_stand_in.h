#pragma once

#include "ui/widgets/kit_card.h"

class KitButton;
class KitLabel;
class UiContext;

// The short result of a create while the full result card is not built: the title with the
// count, the created codes as selectable text (one a line), and the way back to the form.
class CreateResultStandIn : public KitCard {
    Q_OBJECT
public:
    explicit CreateResultStandIn(UiContext& context, QWidget* parent = nullptr);

    void sync();

private:
    UiContext& m_context;
    KitLabel* m_title;
    KitLabel* m_codes;
    KitButton* m_another;
};
