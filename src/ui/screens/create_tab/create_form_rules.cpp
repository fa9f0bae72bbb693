/*
 * Derives what the create form needs from the app state: validity limits, the fallback custom
 * minutes, the distinct preset minutes and the check on optional limit inputs. It also starts
 * voucher creation without waiting on it. Each function reads only its arguments, so repeated
 * calls with the same state give the same result.
 */
#include "ui/screens/create_tab/create_form_rules.h"

#include "async/spawn.h"
#include "models/whole_number.h"
#include "state/app_controller.h"

#include <QSet>

namespace create_form {

// The proxy configuration wins over the proxy information whenever both are present.
std::optional<qint64> proxyMaxValidity(const AppState& state)
{
    if (state.proxyConfiguration)
        return state.proxyConfiguration->maxValidityMinutes;
    if (state.proxyInfo)
        return state.proxyInfo->maxValidityMinutes;
    return std::nullopt;
}

qint64 maxValidity(const AppState& state)
{
    return proxyMaxValidity(state).value_or(unlimitedValidityMinutes);
}

QString fallbackCustomMinutes(const AppState& state)
{
    const std::optional<qint64> limit = proxyMaxValidity(state);
    // With a limit of 120 this gives "120". With no limit from either source it gives "60".
    return limit ? QString::number(*limit) : QStringLiteral("60");
}

QList<qint64> uniqueMinutes(const QList<VoucherPreset>& presets)
{
    QList<qint64> minutes;
    QSet<qint64> seen;
    for (const VoucherPreset& preset : presets)
        if (!seen.contains(preset.minutes)) {
            seen.insert(preset.minutes);
            minutes.append(preset.minutes);
        }
    return minutes;
}

Limit optionalLimit(const AppLocalizations& l10n, const QString& text, qint64 min, qint64 max, const QString& unit)
{
    const WholeNumber number = WholeNumber::parse(text);
    switch (number.kind) {
    case WholeNumber::Kind::empty:
        return {};
    case WholeNumber::Kind::notANumber:
        return { l10n.createNumbersOnly(), std::nullopt };
    case WholeNumber::Kind::outOfRange:
        return { l10n.createOutOfRange(min, max, unit), std::nullopt };
    case WholeNumber::Kind::number:
        break;
    }
    // A value that parses can still fall outside the caller's range. It gets the same message as
    // one that overflows the parser.
    if (!number.within(min, max))
        return { l10n.createOutOfRange(min, max, unit), std::nullopt };
    return { QString(), number.value };
}

} // namespace create_form

namespace create_form {

namespace {

// The shared pointer is taken by value, so the coroutine frame keeps the controller alive while it
// is suspended.
QCoro::Task<void> createDiscardingResult(std::shared_ptr<AppController> app, CreateVoucherRequest request)
{
    co_await app->createVoucher(std::move(request));
}

} // namespace

void startCreate(const std::shared_ptr<AppController>& app, CreateVoucherRequest request)
{
    spawn(createDiscardingResult(app, std::move(request)), "creating vouchers");
}

} // namespace create_form
