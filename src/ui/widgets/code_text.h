#pragma once

#include <QFont>
#include <QString>

class KitLabel;
class QWidget;

// How a voucher code or a password is set large enough to read out to a guest.
struct CodeTextLook {
    int pixelSize = 16;
    QFont::Weight weight = QFont::Normal;
    qreal letterSpacing = 0; // logical pixels between letters
};

// An outside text (a code, a password) as plain, selectable text in the bundled Noto Sans, whose
// digits all have the same advance, so codes line up in columns and do not shift as they change.
KitLabel* codeText(const QString& text, CodeTextLook look, QWidget* parent = nullptr);
