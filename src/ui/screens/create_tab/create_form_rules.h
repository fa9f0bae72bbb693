#pragma once

#include "l10n/app_localizations.h"
#include "models/voucher_preset.h"
#include "state/app_state.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

// What the create form derives from the state and its inputs, computed afresh on every sync.
namespace create_form {

// Without any proxy limit a voucher may last this long.
inline constexpr qint64 unlimitedValidityMinutes = 1'000'000;
inline constexpr qint64 maxGuests = 9'999;

// The configuration's validity limit, else the proxy information's; none without either.
std::optional<qint64> proxyMaxValidity(const AppState& state);
// proxyMaxValidity, or a million minutes.
qint64 maxValidity(const AppState& state);
// The custom minutes text a form falls back on when no validity is offered.
QString fallbackCustomMinutes(const AppState& state);

// The presets' minutes in preset order, each once.
QList<qint64> uniqueMinutes(const QList<VoucherPreset>& presets);

// An optional limit input: empty gives neither error nor value; otherwise either the value or
// the text that says what is wrong.
struct Limit {
    QString error;
    std::optional<qint64> value;
};
Limit optionalLimit(const AppLocalizations& l10n, const QString& text, qint64 min, qint64 max, const QString& unit);

} // namespace create_form

class AppController;

namespace create_form {

// Hands the request to the controller without waiting: the state's creating, created and error
// carry the outcome, so the returned vouchers are not needed here.
void startCreate(const std::shared_ptr<AppController>& app, CreateVoucherRequest request);

} // namespace create_form
