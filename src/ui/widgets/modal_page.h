#pragma once

#include "ui/widgets/navigator.h"

#include <QPointer>

// A page that shows its content as a box centred over a dimmed window rather than filling it.
// It lives in the page layer like every dialog page, so a confirmation pushed from inside it
// opens on top of it. A press outside the box, Esc and a back request close it without a
// value, unless closing is blocked (while the box runs an operation that must not be cut off).
class ModalPage : public DialogPage {
    Q_OBJECT
public:
    static constexpr int kSideGap = 16;
    static constexpr int kEndGap = 24;

    explicit ModalPage(Navigator* navigator);

    // The box: as wide as its maximum width allows within the side gaps, as high as its height
    // for that width within the top and bottom gaps.
    void setCentredContent(QWidget* content);
    QWidget* centredContent() const { return m_content; }

    void setCloseBlocked(bool blocked) { m_closeBlocked = blocked; }
    bool isCloseBlocked() const { return m_closeBlocked; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutContent();
    void closeUnlessBlocked();

    QPointer<Navigator> m_navigator;
    QPointer<QWidget> m_content;
    bool m_closeBlocked = false;
};
