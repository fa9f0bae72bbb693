#pragma once

#include "ui/widgets/theme.h"

#include <QString>

class KitLabel;
class QLineEdit;
class QWidget;
class TextBlock;

// The small pieces the set-up's steps are made of.

// A wrapped paragraph of notes or hints.
TextBlock* setupParagraph(QWidget* parent, int pixels, const QString& tone = QString());
// One text in a tinted box keyed `key`; the box takes the label over.
QWidget* tintedNote(QWidget* parent, const QString& key, ThemeRole role, KitLabel* text);
// A line edit keyed `key`, without predictive text.
QLineEdit* setupInput(QWidget* parent, const QString& key);
