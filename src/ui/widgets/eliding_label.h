#pragma once

#include "ui/widgets/kit_label.h"

// A one-line label that may shrink below its text: what does not fit ends in "…". text()
// keeps the whole text, so finders and accessibility read what the user would read in full.
// Inside a kit button it is drawn in the button's content colour.
class ElidingLabel : public KitLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(const QString& text, QWidget* parent = nullptr);

    // The text as it is drawn at the current width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
