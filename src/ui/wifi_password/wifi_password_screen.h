#pragma once

#include "models/wifi_network.h"
#include "ui/widgets/scaffold_dialog.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLineEdit;
class UiContext;
class WifiPasswordField;

// The page on which the user enters the existing password of one WiFi network, so that this app
// can show it as a QR code or share it; it never changes the controller. Its input starts with
// the network's current password, and saving closes the page with the text as typed (possibly
// empty, never trimmed).
class WifiPasswordScreen : public QWidget {
    Q_OBJECT
public:
    WifiPasswordScreen(
        UiContext& context, WifiNetwork network, DialogHandle<QString> handle, QWidget* parent = nullptr);

    QLineEdit* editor() const { return m_editor; }

private:
    void save();

    DialogHandle<QString> m_handle;
    // Lives and goes with the page.
    QLineEdit* m_editor;
};

// Pushes the password page for the network as a full-window page; the text it was saved with, or
// none when it was closed otherwise.
QCoro::Task<std::optional<QString>> showWifiPasswordScreen(QWidget* context, WifiNetwork network);
