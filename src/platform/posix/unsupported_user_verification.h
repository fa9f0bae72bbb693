#pragma once

#include "platform/biometrics.h"

// This platform offers the application no user verification: the check reports the device
// as unsupported, so the app lock is offered only where it can work, and a verification
// asked for anyway is refused.
class UnsupportedUserVerification : public UserVerificationService {
public:
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<bool> verify(QString reason) override;
};
