#pragma once

#include <QWidget>

class ElidingLabel;
class KitButton;
class KitIcon;
class KitLabel;
class UiContext;

// The line below the narrow header's title on the home screen: the selected profile (and the
// active controller when it has several) as one tap target "console-switcher" that opens the
// switcher; the byline when no profile is selected.
class ConsoleSwitcherChip : public QWidget {
    Q_OBJECT
public:
    explicit ConsoleSwitcherChip(UiContext& context, QWidget* parent = nullptr);

    // The text shown: the chip's text, or the byline.
    QString text() const;
    // "router", or "shield" when connected through a voucher proxy.
    QString iconName() const;

private:
    void sync();

    UiContext& m_context;
    KitLabel* m_byline;
    KitButton* m_chip;
    KitIcon* m_icon;
    ElidingLabel* m_label;
};
