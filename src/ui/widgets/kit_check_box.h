#pragma once

#include <QCheckBox>

// A check box in the kit's look: a rounded box in the input border's colour, filled with the
// primary colour and its tick when checked, the text beside it, and the focus ring for keyboard
// focus as on the kit's buttons. The text is a caption: "&&" shows as "&".
class KitCheckBox : public QCheckBox {
    Q_OBJECT
public:
    static constexpr int kBoxSize = 18;

    explicit KitCheckBox(const QString& text, QWidget* parent = nullptr);

    bool focusRingShown() const { return m_focusRing; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_focusRing = false;
};
