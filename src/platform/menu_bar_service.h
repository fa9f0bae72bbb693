#pragma once

#include <QCoroTask>

// The tray mode: while it is on, closing the window hides it instead of ending the application.
class MenuBarService {
public:
    virtual ~MenuBarService() = default;

    // Called once with the stored mode when the settings are loaded.
    virtual QCoro::Task<> init(bool enabled) = 0;
    // Called when the user switches the mode.
    virtual QCoro::Task<> setEnabled(bool enabled) = 0;
};

// Stands in for the tray where there must be none (the scenario driver's runs).
class NoopMenuBarService : public MenuBarService {
public:
    QCoro::Task<> init(bool enabled) override;
    QCoro::Task<> setEnabled(bool enabled) override;
};
