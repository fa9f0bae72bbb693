#pragma once

#include "ui/widgets/kit_card.h"

#include <QCoroTask>

#include <memory>

class AppLockSwitch;
class Biometrics;
class SettingsStore;
class SwitchRow;
class UiContext;

// The app lock: whether the biometric check runs at start. Each change asks the check first and is
// stored only when it passes. The card takes no room on a device without the check. A stored change
// is announced to the lock gate, which follows it at once.
class BiometricLockCard : public KitCard {
    Q_OBJECT
public:
    explicit BiometricLockCard(UiContext& context, QWidget* parent = nullptr);

    bool isSupported() const { return m_supported; }
    bool isBusy() const { return m_busy; }

private:
    void sync();
    QCoro::Task<void> load();
    QCoro::Task<void> toggle(bool value);

    UiContext& m_context;
    std::shared_ptr<Biometrics> m_biometrics;
    std::shared_ptr<SettingsStore> m_settings;
    std::shared_ptr<AppLockSwitch> m_lockSwitch;
    SwitchRow* m_row;
    bool m_supported = false;
    bool m_enabled = false;
    bool m_busy = false;
};
