#pragma once

#include "ui/widgets/kit_label.h"

#include <QStringList>

// A label that may shrink below its text: what does not fit ends in "…". It shows one line,
// or up to setMaxLines lines wrapped at word boundaries, the last of them cut. text() keeps
// the whole text, so finders and accessibility read what the user would read in full.
// Inside a kit button it is drawn in the button's content colour.
class ElidingLabel : public KitLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(const QString& text, QWidget* parent = nullptr);

    // Above 1 the label wraps and takes the height of the lines it shows at a width.
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }

    // The end of the text that stays whole when the rest is cut ("Vouchers (30)" keeps " (30)");
    // empty for none. It applies to the one-line form.
    void setKeptTail(const QString& tail);

    // The text as it is drawn at the current width, its lines joined by "\n".
    QString shownText() const;
    bool isElided() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Lines {
        QStringList lines;
        bool cut = false;
    };
    // The lines shown within that text width.
    Lines linesAt(int width) const;
    int lineHeight() const;

    int m_maxLines = 1;
    QString m_keptTail;
};
