#pragma once

#include "api/discovery.h"
#include "ui/screens/setup/setup_connection_choice.h"

#include <QList>
#include <QWidget>

#include <optional>

class AppLocalizations;
class CloudRestoreButton;
class DeviceRow;
class KitButton;
class KitLabel;
class QLineEdit;
class QVBoxLayout;
class TextBlock;
class UiContext;
struct AppState;

// What the connection step shows of the page's own state.
struct ConnectionStepView {
    SetupConnectionMode mode = SetupConnectionMode::controller;
    bool withCloud = false;
    bool manualEntry = false;
    std::optional<QString> pickedAddress;
};

// The second step of the set-up: the error of the last connect, the connection choice, and for
// the chosen kind either the cloud notes or the fields of a controller (scan, devices, address,
// API key) or proxy (address, token). The page owns the choices; this shows them and reports the
// user's. The line edits live as long as the step.
class ConnectionStep : public QWidget {
    Q_OBJECT
public:
    ConnectionStep(UiContext& context, bool withCloud, QWidget* parent = nullptr);

    QLineEdit* nameInput() const { return m_name; }
    QLineEdit* hostInput() const { return m_host; }
    QLineEdit* keyInput() const { return m_key; }
    SetupConnectionChoice* choice() const { return m_choice; }

    void sync(const ConnectionStepView& view, const AppState& state, const AppLocalizations& l10n);

signals:
    void kindChosen(SetupConnectionMode mode);
    void manualEntryToggled();
    void devicePicked(const Discovered& device);

private:
    void buildCloud(QVBoxLayout* column);
    void buildEntry(QVBoxLayout* column);
    void syncDevices(const QList<Discovered>& devices, const std::optional<QString>& picked);

    UiContext& m_context;
    QWidget* m_errorBox;
    KitLabel* m_errorText;
    KitLabel* m_connectionLabel;
    SetupConnectionChoice* m_choice;

    QWidget* m_cloudGroup = nullptr;
    KitLabel* m_cloudEncryption = nullptr;
    TextBlock* m_cloudFirstProfile = nullptr;

    QWidget* m_entryGroup = nullptr;
    TextBlock* m_proxyHint = nullptr;
    TextBlock* m_addressHint = nullptr;
    KitLabel* m_nameLabel = nullptr;
    QLineEdit* m_name = nullptr;
    QWidget* m_scanGroup = nullptr;
    KitButton* m_scan = nullptr;
    KitButton* m_manualToggle = nullptr;
    TextBlock* m_scanNotice = nullptr;
    QWidget* m_deviceList = nullptr;
    QVBoxLayout* m_deviceColumn = nullptr;
    QList<Discovered> m_devicesShown;
    QList<DeviceRow*> m_deviceRows;
    QWidget* m_hostGroup = nullptr;
    KitLabel* m_hostLabel = nullptr;
    QLineEdit* m_host = nullptr;
    KitLabel* m_keyLabel = nullptr;
    QLineEdit* m_key = nullptr;
    TextBlock* m_apiHint = nullptr;
    TextBlock* m_storageNote = nullptr;
};
