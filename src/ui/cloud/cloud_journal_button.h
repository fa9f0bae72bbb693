#pragma once

#include "models/cloud_profile_binding.h"
#include "ui/widgets/kit_button.h"

#include <memory>

class UiContext;

// The full-width outline button, 56 px high, keyed "cloud-journal", that opens the cloud journal
// of a linked profile. The journal dialog comes with cloud sync, so the button stays disabled
// until then, whatever it is given.
class CloudJournalButton : public KitButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    CloudJournalButton(UiContext& context, std::shared_ptr<const CloudProfileBinding> binding, bool enabled,
        QWidget* parent = nullptr);

    const std::shared_ptr<const CloudProfileBinding>& binding() const { return m_binding; }

private:
    std::shared_ptr<const CloudProfileBinding> m_binding;
};
