#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

// Asks before a change with a wide effect: the title, the body as the intro, and the buttons
// Cancel (keyed "confirm-cancel") and the confirm button keyed `confirmKey`. True only for the
// confirm button; Cancel, the close control, a back request and a window without a frame answer no.
QCoro::Task<bool> showConfirmAlert(
    QWidget* context, QString title, QString body, QString confirmKey, QString confirmText);
