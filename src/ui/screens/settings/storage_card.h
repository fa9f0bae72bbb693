#pragma once

#include "ui/widgets/kit_card.h"

#include <QCoroTask>

#include <memory>

class KitLabel;
class SwitchRow;
class UiContext;
class WindowsAppStore;

// Where profiles, keys and settings are kept: in the Windows user's own store, or in the settings
// file every Windows user of the computer shares. The switch shows whether the shared file exists
// at each sync, never a remembered value, so after a failed switch it shows what the store really
// reached. Every change asks first. Takes no room without the Windows store.
class WindowsStorageCard : public KitCard {
    Q_OBJECT
public:
    explicit WindowsStorageCard(UiContext& context, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }

private:
    void sync();
    QCoro::Task<void> toggle(bool value);

    UiContext& m_context;
    std::shared_ptr<WindowsAppStore> m_store;
    SwitchRow* m_row;
    KitLabel* m_location;
    KitLabel* m_failed;
    bool m_busy = false;
    bool m_failedFlag = false;
};
