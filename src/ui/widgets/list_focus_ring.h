#pragma once

#include <QObject>

class QAbstractItemView;
class QModelIndex;
class QPainter;
class QRectF;
struct Theme;

// Marks the current row of a painted list while the keyboard works it: focus that came by Tab,
// or a key pressed in the list. A press of the pointer takes the mark away, as on the kit's
// buttons, and so does focus leaving the list (an editor opened in a row is still the list).
class ListFocusRing : public QObject {
    Q_OBJECT
public:
    explicit ListFocusRing(QAbstractItemView* view);

    // Whether the row is drawn with the ring now.
    bool shows(const QModelIndex& index) const;
    bool shown() const { return m_keyboard; }

    // The ring as the kit's controls draw it: 2 px in the theme's ring colour along the shape.
    static void paint(QPainter* painter, const QRectF& shape, qreal radius, const Theme& theme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setKeyboard(bool keyboard);
    bool focusInside() const;

    QAbstractItemView* m_view;
    bool m_keyboard = false;
};
