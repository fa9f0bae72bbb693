/*
 * Makes fallback errors and their display text: unknown wraps a failure's text as a fromController
 * error with no status, detail or host, and localized chooses the catalogue message by code,
 * feeding it the status, detail or host that message takes.
 */
#include "state/app_error.h"

#include "l10n/app_localizations.h"

AppError AppError::unknown(const QString& failureText)
{
    return AppError { UnifiErrorCode::fromController, failureText, std::nullopt, std::nullopt, std::nullopt };
}

AppError AppError::unknown(const std::exception& failure)
{
    return unknown(QString::fromUtf8(failure.what()));
}

QString AppError::localized(const AppLocalizations& l10n) const
{
    switch (code) {
    case UnifiErrorCode::unreachable:
        return l10n.errUnreachable(detail.value_or(message));
    case UnifiErrorCode::auth:
        return l10n.errAuth();
    case UnifiErrorCode::http:
        return l10n.errHttp(status.value_or(0));
    case UnifiErrorCode::login:
        return l10n.errLogin();
    case UnifiErrorCode::noSession:
        return l10n.errNoSession();
    case UnifiErrorCode::noClassicSites:
        return l10n.errNoClassicSites();
    case UnifiErrorCode::noWifiEndpoint:
        return l10n.errNoWifiEndpoint(detail.value_or(QString()));
    case UnifiErrorCode::proxyConfiguration:
        return l10n.proxyInvalidConfiguration();
    case UnifiErrorCode::proxyPolicy:
        return l10n.proxyRequestDenied();
    case UnifiErrorCode::fromController:
        // With a host the error is a certificate failure; without one the English message is shown
        // as it is.
        return host ? l10n.errCertificate(*host) : message;
    }
    return message;
}
