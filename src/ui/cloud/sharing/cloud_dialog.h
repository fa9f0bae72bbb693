#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class KitButton;
class KitLabel;
class QScrollArea;
class UiContext;

// The frame of every cloud dialog, shown as a modal box: the title, then the description and the
// content scrolling together, and the actions pinned below them. The surface is at most 520 px
// wide, padding included, and wants exactly the height its parts need at a width; a modal page
// gives it less when the window is lower, and the body scrolls.
class CloudDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 520;
    static constexpr int kPadding = 24;

    CloudDialog(const QString& title, const QString& description, QWidget* content = nullptr,
        QWidget* actions = nullptr, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setDescription(const QString& description);

    KitLabel* titleLabel() const { return m_title; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QWidget* actions() const { return m_actions; }

    bool hasHeightForWidth() const override { return true; }
    // Measured by hand: a scroll area's size hint stops at a couple of dozen text lines.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    // For views that are the dialog themselves: the content and actions they build after the
    // frame exists (given once; null for none).
    void setParts(QWidget* content, QWidget* actions);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    KitLabel* m_title;
    KitLabel* m_description;
    QWidget* m_body;
    QScrollArea* m_scroll;
    QWidget* m_actions = nullptr;
};

struct CloudDialogActionsOptions {
    QString label;
    QString buttonKey;
    // None: the catalogue's Cancel.
    std::optional<QString> cancelLabel = std::nullopt;
    // None shows the primary button disabled.
    std::function<void()> onPressed = {};
    // None closes the dialog page the row is in, without a value.
    std::function<void()> onCancel = {};
    // Narrower than this, the primary button stands above the secondary one.
    int stackBelow = 380;
    bool cancelEnabled = true;
};

// The common action row: a ghost secondary button left of a primary one that takes the rest of
// the width, or stacked below it when the row is narrow. Its height follows from its width
// alone, so the direction never feeds back into the width.
class CloudDialogActions : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPrimaryHeight = 56;
    static constexpr int kSecondaryHeight = 48;

    CloudDialogActions(UiContext& context, CloudDialogActionsOptions options, QWidget* parent = nullptr);

    // Applies new options to the same two buttons.
    void setOptions(CloudDialogActionsOptions options);

    KitButton* primary() const { return m_primary; }
    KitButton* secondary() const { return m_secondary; }
    bool isStacked() const { return width() < m_options.stackBelow; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void cancel();

    UiContext& m_context;
    CloudDialogActionsOptions m_options;
    KitButton* m_primary;
    KitButton* m_secondary;
};
