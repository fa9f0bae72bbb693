#pragma once

#include <QCoroTask>

class QWidget;

// Opens the validity presets editor as a full-window dialog page over the window `context` is in;
// completes when the page is closed.
QCoro::Task<void> showValidityPresetsSheet(QWidget* context);
