#pragma once

#include <QPointer>
#include <QWidget>

class DesktopRail;
class DesktopShortcuts;
class DesktopSidebar;
class ElidingLabel;
class KitSpinner;
class QHBoxLayout;
class ShellIconButton;
class UiContext;

// The layout of a wide window, keyed "desktop-shell": the dark profile rail, the section
// sidebar, and the main area with its header "workspace-header" above the content
// "workspace-content-padding". It binds the desktop shortcuts while it is shown and takes the
// keyboard focus when it appears.
class DesktopShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideContent = 1080;
    static constexpr int kNarrowContent = 640;

    DesktopShell(UiContext& context, QWidget* content, QWidget* parent = nullptr);

    // Replaces (and deletes) the content.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    bool isCompact() const { return m_compact; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();
    void applySizes();

    UiContext& m_context;
    DesktopRail* m_rail;
    DesktopSidebar* m_sidebar;
    QWidget* m_header;
    ElidingLabel* m_title;
    KitSpinner* m_spinner;
    ShellIconButton* m_back;
    QWidget* m_contentArea;
    QHBoxLayout* m_contentRow;
    QPointer<QWidget> m_content;
    DesktopShortcuts* m_shortcuts;
    std::optional<bool> m_compactApplied;
    bool m_compact = false;
};
