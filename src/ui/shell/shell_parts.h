#pragma once

// Small building steps the shell's views share.

#include <QPointer>

class QScrollArea;
class QVBoxLayout;
class QWidget;

// The part of a view that is built anew on every state change. The old part is hidden at once
// and deleted later, since the change may come from a tap inside it; when it held the keyboard
// focus, `focusHolder` takes it, so that the shell's shortcuts keep working.
QVBoxLayout* renewPart(QPointer<QWidget>& part, QWidget* focusHolder, int spacing);

// A borderless vertical scroll view for the rail and the sidebar, which paint their own
// background; `list` receives the column inside it.
QScrollArea* sideScrollArea(QVBoxLayout*& list);
