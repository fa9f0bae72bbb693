#pragma once

#include "ui/widgets/kit_label.h"

class QTextDocument;

// A wrapped paragraph with a proportional line height (1.5 is half a line of extra leading).
// The text stays plain: it is laid out through setPlainText, never read as markup, and text()
// holds what is shown.
class TextBlock : public KitLabel {
    Q_OBJECT
public:
    explicit TextBlock(const QString& text, qreal lineHeight, QWidget* parent = nullptr);

    qreal lineHeight() const { return m_lineHeight; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layOut(QTextDocument& document, int width) const;

    qreal m_lineHeight;
};
