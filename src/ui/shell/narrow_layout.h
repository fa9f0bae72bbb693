#pragma once

#include <QPointer>
#include <QWidget>

class BrandHeader;
class QVBoxLayout;
class UiContext;

// The single-column layout of a narrow window (and of reception mode at any width): a gradient
// background, a centred column (at most 460 px, 640 px in reception mode) with the brand header,
// the body and the bottom navigation. A press on the background clears the keyboard focus.
class NarrowLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 460;
    static constexpr int kReceptionColumnWidth = 640;

    // The bottom navigation may be null.
    NarrowLayout(UiContext& context, QWidget* body, QWidget* bottomNav, QWidget* parent = nullptr);

    // Replaces (and deletes) the body; `fade` cross-fades from the old one.
    void setBody(QWidget* body, bool fade);
    QWidget* body() const { return m_body; }
    void setBottomNavShown(bool shown);
    QWidget* bottomNav() const { return m_bottomNav; }
    QWidget* column() const { return m_column; }
    BrandHeader* header() const { return m_header; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void placeColumn();

    UiContext& m_context;
    QWidget* m_column;
    QVBoxLayout* m_columnLayout;
    BrandHeader* m_header;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_bottomNav;
    // Holds the navigation: the navigation decides whether it is wanted, the layout whether
    // it may show (not while the settings are open).
    QWidget* m_bottomSlot;
};
