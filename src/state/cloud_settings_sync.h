#pragma once

#include "models/json_read.h"
#include "models/profile.h"
#include "state/registry.h"

#include <QCoroTask>
#include <QObject>
#include <QtGlobal>

#include <memory>

class SettingsStore;
class WifiPasswordStore;

// The device settings a cloud profile carries beside the profile itself, so that every linked
// device offers the same presets and knows the same WiFi passwords.

// {"language": code or null, "wifi": {controller id: [{"s", "p"}]}, "validity_presets": [minutes],
// "voucher_presets": [preset] or null}, in this key order. The reads run one after the other and
// the first store failure is passed on.
QCoro::Task<Json> collectCloudSettings(
    Profile profile, std::shared_ptr<SettingsStore> settings, std::shared_ptr<WifiPasswordStore> wifi);

// Writes the synced settings of an installed profile into this device's stores; true when anything
// was written. Malformed entries are skipped, never an error; store failures are passed on, and
// what was written before one stays. The language is never applied: it is read from the binding
// while the profile is selected.
QCoro::Task<bool> applyCloudSettings(Profile profile, Json settings, std::shared_ptr<SettingsStore> settingsStore,
    std::shared_ptr<WifiPasswordStore> wifi);

// How often synced settings changed local ones in this run; views that show presets reload on a
// change.
class CloudSettingsApplied : public QObject {
    Q_OBJECT
public:
    explicit CloudSettingsApplied(QObject* parent = nullptr);

    qint64 value() const { return m_value; }
    // Returns the value before the rise by one.
    qint64 bump();

signals:
    void changed(qint64 value);

private:
    qint64 m_value = 0;
};

extern const RegistryEntry<CloudSettingsApplied> cloudSettingsAppliedProvider;
