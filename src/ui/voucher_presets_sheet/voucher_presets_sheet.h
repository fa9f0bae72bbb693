#pragma once

#include <QCoroTask>

class QWidget;

// Opens the voucher presets editor as a full-window dialog page over the window `context` is in;
// completes when the page is closed.
QCoro::Task<void> showVoucherPresetsSheet(QWidget* context);
