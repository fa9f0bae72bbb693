/*
 * Classifies a stored failure by rethrowing it and matching its type. An empty pointer, or any
 * type not listed, gives the neutral answer: "" or false.
 */
#include "cloud/cloud_failure.h"

#include "api/http_transport.h"
#include "async/timeout_failure.h"
#include "cloud/cloud_exception.h"
#include "platform/windows_error.h"

QString cloudFailureCode(std::exception_ptr failure)
{
    if (!failure)
        return QString();
    // An exception_ptr can only be inspected by rethrowing it, and the catch-all keeps an unknown
    // type from escaping the check.
    try {
        std::rethrow_exception(failure);
    } catch (const CloudException& cloud) {
        return cloud.code();
    } catch (...) {
        return QString();
    }
}

bool isPlatformError(std::exception_ptr failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const platform::WindowsError&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool isNetworkFailure(std::exception_ptr failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const TimeoutFailure&) {
        return true;
    } catch (const TransportFailure&) {
        return true;
    } catch (...) {
        return false;
    }
}
