#pragma once

#include <QLabel>

// A label of the kit: always plain text, sized in logical pixels, coloured by a tone of the
// theme ("muted", "primary", "destructive"; none is the foreground).
class KitLabel : public QLabel {
    Q_OBJECT
public:
    explicit KitLabel(QWidget* parent = nullptr);
    explicit KitLabel(const QString& text, QWidget* parent = nullptr);

    void setPixelSize(int pixels, QFont::Weight weight = QFont::Normal);
    void setTone(const QString& tone);
};
