#pragma once

class QBoxLayout;
class QWidget;

// Puts the column in the row as wide as the row allows up to `maxWidth`, centred.
void addCentred(QBoxLayout* row, QWidget* column, int maxWidth);
