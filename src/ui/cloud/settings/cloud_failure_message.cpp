/*
 * Turns a failed cloud action's exception into user-facing text. The rules are tried in order and
 * the first match wins: platform error, network failure, a non-cloud or null failure (which gets
 * the fallback), then specific cloud failure codes. Unknown codes also get the fallback.
 */
#include "ui/cloud/settings/cloud_failure_message.h"

#include "cloud/cloud_exception.h"
#include "cloud/cloud_failure.h"

namespace {

// Rethrows the failure to test its type. The caller must pass a non-null pointer.
bool isCloudException(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CloudException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// True when `code` equals any of the given ASCII codes.
bool among(const QString& code, std::initializer_list<const char*> codes)
{
    return std::any_of(codes.begin(), codes.end(), [&code](const char* one) { return code == QLatin1String(one); });
}

} // namespace

QString cloudFailureMessage(std::exception_ptr failure, const std::optional<QString>& failureText, bool upload,
    const AppLocalizations& l10n)
{
    // The caller's own text for the action if given, else the generic cloud failure text.
    const QString fallback = failureText.value_or(l10n.cloudFailure());
    if (isPlatformError(failure))
        return l10n.cloudSecureStorageFailed();
    if (isNetworkFailure(failure))
        return l10n.cloudNetworkFailed();
    // The null check comes first, and `||` short-circuits, so `isCloudException` never rethrows a
    // null pointer.
    if (!failure || !isCloudException(failure))
        return fallback;
    const QString code = cloudFailureCode(failure);
    if (code == QLatin1String("registration_closed"))
        return l10n.cloudRegistrationClosed();
    if (code == QLatin1String("http_507"))
        return l10n.cloudRegistrationFull();
    if (among(code, { "invalid_service_url", "service_mismatch" }))
        return l10n.cloudInvalidServer();
    // On a first upload, an HTTP 401 or 403 means registration is closed. Otherwise it means
    // access was denied.
    if (among(code, { "http_401", "http_403" }))
        return upload ? l10n.cloudRegistrationClosed() : l10n.cloudAccessDenied();
    if (among(code, { "http_409", "stale_configuration" }))
        return l10n.cloudSaveConflict();
    if (among(code, { "http_404", "http_405" }))
        return l10n.cloudEndpointUnavailable();
    if (code == QLatin1String("http_429"))
        return l10n.cloudTooManyRequests();
    if (among(code, { "http_500", "http_502", "http_503", "http_504" }))
        return l10n.cloudServerUnavailable();
    return fallback;
}
