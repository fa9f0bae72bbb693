#pragma once

#include "ui/widgets/kit_button.h"

class KitLabel;
class QWidget;

// The parts the settings cards and cloud dialogs build their columns of.

// A wrapped line of plain text at the given size and tone (none is the foreground); keyed when a
// key is given.
KitLabel* cardText(int pixels, const QString& tone, QWidget* parent, const QString& key = {});

// A keyed 48 px button across the column's width.
KitButton* fullWidthButton(ButtonKind kind, const QString& key, QWidget* parent);
