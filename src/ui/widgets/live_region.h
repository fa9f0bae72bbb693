#pragma once

#include <QString>

class QWidget;

// A live region: the label's new text becomes its accessible name and assistive technology is
// told to read it out.
void announce(QWidget* label, const QString& text);
