#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

// Asks before vouchers are revoked, as a full-window page over the window `context` is in: the
// title, the body, and "Cancel" and "Revoke". True only for "Revoke"; the close control and
// every other way of closing answer no.
QCoro::Task<bool> confirmRevoking(QWidget* context, QString title, QString body);
