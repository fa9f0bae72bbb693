#pragma once

#include "api/unifi_error.h"

#include <QString>

#include <exception>
#include <optional>

class AppLocalizations;

// An error in the application state: the kind, the English message (used unchanged by the MCP
// tools), and what its localised text needs.
struct AppError {
    UnifiErrorCode code = UnifiErrorCode::fromController;
    QString message;
    std::optional<int> status; // HTTP status of a failed request
    std::optional<QString> detail; // the network failure's text, or the tried WiFi list paths
    std::optional<QString> host; // set only for a certificate failure

    // A failure of any other kind: fromController with the failure's text as message.
    static AppError unknown(const QString& failureText);
    static AppError unknown(const std::exception& failure);

    // The text to show in the catalogue's language.
    QString localized(const AppLocalizations& l10n) const;
};
