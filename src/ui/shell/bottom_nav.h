#pragma once

#include "state/app_navigation.h"
#include "ui/widgets/kit_button.h"

#include <QList>
#include <QWidget>

class ElidingLabel;
class KitIcon;
class QHBoxLayout;
class UiContext;

// One tab of the bottom navigation, keyed "tab-" + the tab's name: the icon over the label, in
// the primary colour and semibold when it is the current tab, else muted and medium.
class NavItem : public KitButton {
    Q_OBJECT
public:
    NavItem(HomeTab tab, const QString& icon, const QString& label, bool current, QWidget* parent = nullptr);

    HomeTab tab() const { return m_tab; }
    bool isCurrent() const { return m_current; }
    ElidingLabel* label() const { return m_label; }
    KitIcon* icon() const { return m_icon; }

private:
    HomeTab m_tab;
    bool m_current;
    KitIcon* m_icon;
    ElidingLabel* m_label;
};

// The narrow layout's frosted tab bar: the visible tabs in their fixed order, equally wide;
// shown only with at least two visible tabs. A tap selects the tab.
class BottomNav : public QWidget {
    Q_OBJECT
public:
    explicit BottomNav(UiContext& context, QWidget* parent = nullptr);

    QList<NavItem*> items() const;

private:
    void sync();

    UiContext& m_context;
    QWidget* m_row;
    QHBoxLayout* m_rowLayout;
};
