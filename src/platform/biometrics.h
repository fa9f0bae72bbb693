#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

// The user-verification check behind the app lock.
class Biometrics {
public:
    virtual ~Biometrics() = default;

    // Whether this device can verify the user at all.
    virtual QCoro::Task<bool> isSupported() = 0;
    // Asks the user to verify, showing the reason; true when they passed.
    virtual QCoro::Task<bool> authenticate(QString reason) = 0;
};

// A failure that the platform's verification service reports itself (no device, cancelled,
// locked out). It never leaves the biometric check: it counts as a failed check.
class UserVerificationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's local user-authentication service, one implementation per platform.
class UserVerificationService {
public:
    virtual ~UserVerificationService() = default;

    virtual QCoro::Task<bool> isAvailable() = 0;
    // Starts the verification with the service's default options; true when the user passed.
    virtual QCoro::Task<bool> verify(QString reason) = 0;
};

// The biometric check over the platform's service: failures the service reports become false,
// any other failure reaches the caller.
class DeviceBiometrics : public Biometrics {
public:
    explicit DeviceBiometrics(std::shared_ptr<UserVerificationService> service);

    QCoro::Task<bool> isSupported() override;
    QCoro::Task<bool> authenticate(QString reason) override;

private:
    std::shared_ptr<UserVerificationService> m_service;
};

// The biometric check of this platform's own service.
std::shared_ptr<Biometrics> createDeviceBiometrics();

// Whether the lock asks again after a stay in the background: the lock is on, the time the
// application went to the background is known, and at least a minute has passed since.
// Times are microseconds since the epoch.
bool shouldReauthenticate(
    std::optional<std::chrono::microseconds> backgroundAt, bool lockEnabled, std::chrono::microseconds now);
