#pragma once

#include "ui/widgets/kit_card.h"

class ElidingLabel;
class KitButton;
class KitLabel;
class QHBoxLayout;
class ReachabilityDot;
class TintedIconSquare;
class UiContext;

// The profiles tab's card of the connection in use: the router (or, through a voucher proxy, the
// shield) square, the active controller's name with its reachability dot and its host (the
// state's host without one), the proxy's summary, and the disconnect button.
class ConnectedCard : public KitCard {
    Q_OBJECT
public:
    explicit ConnectedCard(UiContext& context, QWidget* parent = nullptr);

    void sync();

    QString iconName() const;
    ReachabilityDot* dot() const { return m_dot; }

private:
    UiContext& m_context;
    KitLabel* m_title;
    TintedIconSquare* m_square;
    QHBoxLayout* m_nameLine;
    ElidingLabel* m_name;
    ReachabilityDot* m_dot = nullptr;
    ElidingLabel* m_host;
    KitLabel* m_summary;
    KitButton* m_disconnect;
};
