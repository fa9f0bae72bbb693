#pragma once

#include "ui/widgets/kit_card.h"

class ResourceRow;
class UiContext;

// The rows that open the editors of the voucher presets and of the validity presets.
class PresetsCard : public KitCard {
    Q_OBJECT
public:
    explicit PresetsCard(UiContext& context, QWidget* parent = nullptr);

private:
    void sync();

    UiContext& m_context;
    ResourceRow* m_voucherPresets;
    ResourceRow* m_validityPresets;
};
