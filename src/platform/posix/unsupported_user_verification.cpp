/*
 * Reports user verification as unavailable and refuses any verification request with a
 * UserVerificationError.
 */
#include "platform/posix/unsupported_user_verification.h"

QCoro::Task<bool> UnsupportedUserVerification::isAvailable()
{
    co_return false;
}

QCoro::Task<bool> UnsupportedUserVerification::verify(QString reason)
{
    Q_UNUSED(reason);
    throw UserVerificationError("User verification is not supported on this device");
    co_return false;
}
