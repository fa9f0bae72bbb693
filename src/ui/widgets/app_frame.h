#pragma once

#include "ui/widgets/ui_context.h"

#include <QPointer>
#include <QWidget>

#include <memory>

// One of the frame's five layers. A layer lies over the whole frame while it is wanted (it has
// something to show) and the frame is not covered.
class Navigator;

class AppFrameLayer : public QWidget {
    Q_OBJECT
public:
    explicit AppFrameLayer(const QString& name, QWidget* parent);

    void setWanted(bool wanted);
    bool isWanted() const { return m_wanted; }
    void setCovered(bool covered);

signals:
    // A press on the layer itself, outside everything shown on it.
    void backgroundPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void apply();

    bool m_wanted = false;
    bool m_covered = false;
};

// The main window's one central widget: the content under the page, popup, toast and notice
// layers, in this order, which is both the stacking order and the order in which finders walk the widgets
// (later layers are drawn on top and found later). It owns the context every view is given.
class AppFrame : public QWidget {
    Q_OBJECT
public:
    explicit AppFrame(UiServices services, QWidget* parent = nullptr);
    ~AppFrame() override;

    // The frame a widget is shown in (walking up its parents); null outside any frame.
    static AppFrame* of(const QWidget* widget);

    UiContext& context() const { return *m_context; }

    // Replaces (and deletes) the content.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    AppFrameLayer* pageLayer() const { return m_pages; }
    AppFrameLayer* popupLayer() const { return m_popups; }
    AppFrameLayer* toastLayer() const { return m_toasts; }
    // The floating notices in a corner; pointer input passes through it to what lies beneath.
    AppFrameLayer* noticeLayer() const { return m_notices; }

    // Hides the page, popup, toast and notice layers (the lock page covers everything) without closing
    // what they hold; false shows them again as they were.
    void setCovered(bool covered);
    bool isCovered() const { return m_covered; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyTheme();

    QWidget* m_contentLayer;
    Navigator* m_navigator;
    AppFrameLayer* m_pages;
    AppFrameLayer* m_popups;
    AppFrameLayer* m_toasts;
    AppFrameLayer* m_notices;
    QPointer<QWidget> m_content;
    std::unique_ptr<UiContext> m_context;
    bool m_covered = false;
};
