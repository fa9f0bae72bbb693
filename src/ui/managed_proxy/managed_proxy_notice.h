#pragma once

#include "ui/widgets/kit_card.h"

#include <functional>

class KitButton;
class KitLabel;
class UiContext;

// The card above the home tabs while a voucher proxy configures this connection (key
// "managed-proxy-notice"): who manages it, whether its settings are current, and a refresh.
// Without a configuration, or for a profile shared through the cloud, it is hidden and takes
// no space.
class ManagedProxyNotice : public KitCard {
    Q_OBJECT
public:
    // The home shell passes the controller's refreshProxyConfiguration as `refresh`.
    ManagedProxyNotice(UiContext& context, std::function<void()> refresh, QWidget* parent = nullptr);

    // Whether the notice shows anything for the current state; the shell leaves its space below
    // the notice only then. Read from the state itself, so the answer holds whichever of the
    // shell and the notice syncs first after a change.
    bool showsContent() const;

    void sync();

private:
    UiContext& m_context;
    std::function<void()> m_refresh;
    KitLabel* m_title;
    KitButton* m_refreshButton;
    KitLabel* m_status;
    KitLabel* m_site;
    KitLabel* m_error;
};
