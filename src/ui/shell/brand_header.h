#pragma once

#include <QWidget>

class ConsoleSwitcherChip;
class ElidingLabel;
class KitLabel;
class LogoView;
class ShellIconButton;
class UiContext;

// The narrow layout's header: the logo, the title with the line below it (the reception
// profile's name, the switcher chip or the byline), and the switch or disconnect button and the
// settings or back button.
class BrandHeader : public QWidget {
    Q_OBJECT
public:
    explicit BrandHeader(UiContext& context, QWidget* parent = nullptr);

    KitLabel* title() const { return m_title; }
    // What is shown below the title: the reception name, the chip or the byline.
    QWidget* subline() const;

private:
    void sync();

    UiContext& m_context;
    LogoView* m_logo;
    KitLabel* m_title;
    ElidingLabel* m_receptionName;
    ConsoleSwitcherChip* m_chip;
    KitLabel* m_byline;
    ShellIconButton* m_disconnect;
    ShellIconButton* m_switch;
    ShellIconButton* m_settings;
    ShellIconButton* m_back;
};
