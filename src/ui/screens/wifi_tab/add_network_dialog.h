#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// What the user typed in the add-network dialog, untouched: the tab trims the SSID itself.
struct EnteredWifiNetwork {
    QString ssid;
    QString password;
};

// The add-network dialog over the window `context` is in: an SSID input above a password field.
// Its Add button is always enabled and checks nothing; the texts come back when it was pressed,
// none when the dialog was cancelled or closed. The inputs go with the page either way.
QCoro::Task<std::optional<EnteredWifiNetwork>> showAddNetworkDialog(QWidget* context);
