#pragma once

#include "platform/biometrics.h"

// Windows Hello through the user-consent verifier, shown over the application's active window.
// Built only by a Windows build of the application (C++/WinRT and WindowsApp.lib): the Win32
// layer that the cross compiler builds is Qt-free and this service is not.
class WindowsHelloVerification : public UserVerificationService {
public:
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<bool> verify(QString reason) override;
};
