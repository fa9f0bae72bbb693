#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class KitButton;
class KitLabel;
class QScrollArea;
class QVBoxLayout;

// What a dialog frame is made of. Named members, since the callers of the two halves of the
// application list them in different orders.
struct EditorScaffoldOptions {
    // What the close control runs; when empty it closes the dialog page without a value.
    std::function<void()> onClose = {};
    bool closeEnabled = true;
    QString title;
    // Shown above the body; null for none.
    QWidget* intro = nullptr;
    // Stacked at the bottom, the last one on top; none gives no action area.
    QList<QWidget*> actions = {};
    // Intro and body in a vertical scroll view.
    bool scrollable = true;
    // Null for an empty body.
    QWidget* body = nullptr;
};

// The frame of every dialog: the title with the close control, a divider, the scrolling intro
// and body, and (when there are actions) a divider and the actions at full width. At most 560 px
// wide, centred.
class EditorScaffold : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 560;
    static constexpr int kActionHeight = 56;

    explicit EditorScaffold(EditorScaffoldOptions options, QWidget* parent = nullptr);

    // For owners that recompute them on each sync. An action passed again keeps its identity;
    // actions left out are deleted.
    void setCloseEnabled(bool enabled);
    void setActions(const QList<QWidget*>& actions);
    void setTitle(const QString& title);

    KitButton* closeButton() const { return m_close; }
    KitLabel* titleLabel() const { return m_title; }
    // The body's scroll view (null when not scrollable), for owners that scroll it themselves.
    QScrollArea* scrollArea() const { return m_scroll; }
    // The centred column that holds everything.
    QWidget* column() const { return m_column; }
    QWidget* actionArea() const { return m_actionArea; }
    const QList<QPointer<QWidget>>& actions() const { return m_actions; }

    // The intro most dialogs show: 14 px muted text with a line height of 1.5.
    static QWidget* introText(const QString& text, int extraTop = 0);

private:
    void closeRequested();

    std::function<void()> m_onClose;
    QWidget* m_column;
    KitLabel* m_title;
    KitButton* m_close;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_actionDivider;
    QWidget* m_actionArea;
    QVBoxLayout* m_actionLayout;
    QList<QPointer<QWidget>> m_actions;
};
