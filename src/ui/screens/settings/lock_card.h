#pragma once

#include "ui/widgets/kit_card.h"

#include <QCoroTask>

#include <memory>

class Biometrics;
class SettingsStore;
class SwitchRow;
class UiContext;

// The app lock: whether the biometric check runs at start. Each change asks the check first and is
// stored only when it passes. The card takes no room on a device without the check. The lock page
// reads the stored flag at start, so a change counts from the next start.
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
    SwitchRow* m_row;
    bool m_supported = false;
    bool m_enabled = false;
    bool m_busy = false;
};
