#pragma once

#include "ui/shell/desktop_sizes.h"
#include "ui/widgets/kit_button.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class KitLabel;
class QVBoxLayout;
class ShellIconButton;
class TextBlock;
class UiContext;

// A sidebar entry: a full-width flat row, its icon and label left-aligned, at least 44 px high;
// selected rows get a faint foreground wash and a medium label. Without an action it is disabled.
class SidebarSection : public KitButton {
    Q_OBJECT
public:
    SidebarSection(const QString& label, const QString& icon, std::function<void()> onTap, bool selected, bool compact,
        QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_compact;
};

// The section sidebar "workspace-section-sidebar": the selected profile's name with the switch
// button, the tabs (home screen only), the selected profile's controllers, adding a controller,
// the switcher, and the active controller's name and host at the bottom.
class DesktopSidebar : public QWidget {
    Q_OBJECT
public:
    explicit DesktopSidebar(UiContext& context, QWidget* parent = nullptr);

    void setSizes(const DesktopSizes& sizes, bool compact);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    UiContext& m_context;
    bool m_compact = false;
    KitLabel* m_name;
    ShellIconButton* m_switch;
    QVBoxLayout* m_list;
    QPointer<QWidget> m_sections;
    TextBlock* m_footer;
};
