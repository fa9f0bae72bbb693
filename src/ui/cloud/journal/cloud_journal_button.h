#pragma once

#include "models/cloud_profile_binding.h"
#include "ui/widgets/kit_button.h"

#include <memory>

class UiContext;

// The full-width outline button, 56 px high, keyed "cloud-journal", that opens the shared voucher
// journal of a linked profile as a modal dialog. The dialog belongs to the frame, so the button
// may be replaced while it is open (a new binding makes a new button).
class CloudJournalButton : public KitButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    CloudJournalButton(UiContext& context, std::shared_ptr<const CloudProfileBinding> binding, bool enabled,
        QWidget* parent = nullptr);

    const std::shared_ptr<const CloudProfileBinding>& binding() const { return m_binding; }

private:
    void open();

    UiContext& m_context;
    std::shared_ptr<const CloudProfileBinding> m_binding;
};
