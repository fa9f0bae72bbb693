/*
 * Wraps the platform's user-verification service so that the service's own errors read as a failed
 * check. The service is picked at compile time. shouldReauthenticate decides when the lock must
 * ask again.
 */
#include "platform/biometrics.h"

#ifdef Q_OS_WIN
#include "platform/win/hello/windows_hello_verification.h"
#else
#include "platform/posix/unsupported_user_verification.h"
#endif

using namespace std::chrono_literals;

DeviceBiometrics::DeviceBiometrics(std::shared_ptr<UserVerificationService> service)
    : m_service(std::move(service))
{
}

QCoro::Task<bool> DeviceBiometrics::isSupported()
{
    // The shared pointer is copied into the coroutine, so the service stays alive while the call
    // is suspended, even if this object is destroyed.
    auto service = m_service;
    try {
        co_return co_await service->isAvailable();
    } catch (const UserVerificationError&) {
        co_return false;
    }
}

QCoro::Task<bool> DeviceBiometrics::authenticate(QString reason)
{
    auto service = m_service;
    try {
        co_return co_await service->verify(std::move(reason));
    } catch (const UserVerificationError&) {
        co_return false;
    }
}

std::shared_ptr<Biometrics> createDeviceBiometrics()
{
#ifdef Q_OS_WIN
    return std::make_shared<DeviceBiometrics>(std::make_shared<WindowsHelloVerification>());
#else
    return std::make_shared<DeviceBiometrics>(std::make_shared<UnsupportedUserVerification>());
#endif
}

bool shouldReauthenticate(
    std::optional<std::chrono::microseconds> backgroundAt, bool lockEnabled, std::chrono::microseconds now)
{
    // E.g. 59 s in the background does not ask again; 60 s does.
    return lockEnabled && backgroundAt && now - *backgroundAt >= 60s;
}
