#pragma once

#include "l10n/app_localizations.h"

#include <QString>

#include <exception>
#include <optional>

// The settings card's text for a failed action, first rule that holds: a platform error, a
// network failure, another error that is no cloud failure (the action's text, else the generic
// one), then by the cloud failure's code. `upload` marks a first upload, where a refusal means
// registration is closed. Never the failure's own text, which may quote a server reply.
QString cloudFailureMessage(std::exception_ptr failure, const std::optional<QString>& failureText, bool upload,
    const AppLocalizations& l10n);
