/*
 * Lists the voucher tools offered to an assistant and supplies the frame every one of them runs
 * in. Each tool handler captures a shared pointer to this object and hands its operation to
 * serial, which waits for a turn from m_chain before running it, so calls go one after another.
 * ready gathers the checks an operation needs before acting: the lock through lockedResult, a
 * connected profile and, when asked, a selected site. readInt and readString turn raw arguments
 * into values or McpInvalidParams errors, and texts sent back are English through m_english.
 */
#include "mcp/voucher_tools.h"

#include "l10n/default_voucher_presets.h"
#include "l10n/locale_lookup.h"
#include "models/iso8601.h"
#include "state/app_controller.h"
#include "state/app_providers.h"
#include "state/app_unlocked.h"
#include "state/registry.h"
#include "storage/settings_store.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// One property of an input schema: "type", then the bounds, then "description".
Json property(const char* type, const char* description)
{
    return Json { { "type", type }, { "description", description } };
}

// The bounds here only describe the argument to the client; readInt takes its own min and max and
// is what actually rejects a value.
Json integerProperty(qint64 minimum, qint64 maximum, const char* description)
{
    return Json { { "type", "integer" }, { "minimum", minimum }, { "maximum", maximum },
        { "description", description } };
}

// "required" is left out entirely when no name is required, rather than written as an empty array.
Json schema(Json properties, const QStringList& required)
{
    Json result { { "type", "object" }, { "properties", std::move(properties) } };
    if (!required.isEmpty()) {
        Json names = Json::array();
        for (const QString& name : required)
            names.push_back(json::toStd(name));
        result["required"] = std::move(names);
    }
    // Set on every schema, so the client is told that argument keys beyond the listed properties
    // are not accepted.
    result["additionalProperties"] = false;
    return result;
}

// Error text for range failures, e.g. key "count" with 1 and 100 gives "count must be between 1
// and 100".
QString outOfRange(const char* key, qint64 min, qint64 max)
{
    return QStringLiteral("%1 must be between %2 and %3").arg(QLatin1String(key)).arg(min).arg(max);
}

} // namespace

// Days are tested before hours, so 1440 gives "1 day" rather than "24 hours"; 90 is not a multiple
// of 60 and gives "90 min"; 1500 gives "25 hours". Zero is a multiple of 1440 and gives "0 days".
QString mcpDuration(qint64 minutes)
{
    if (minutes % 1440 == 0) {
        const qint64 days = minutes / 1440;
        return QString::number(days) + (days == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
    }
    if (minutes % 60 != 0)
        return QString::number(minutes) + QStringLiteral(" min");
    const qint64 hours = minutes / 60;
    return QString::number(hours) + (hours == 1 ? QStringLiteral(" hour") : QStringLiteral(" hours"));
}

// The constructor is private so every instance is owned by a shared_ptr, which shared_from_this in
// tools and in the coroutines below requires.
std::shared_ptr<VoucherTools> VoucherTools::create(QPointer<Registry> registry, std::function<bool()> allowRevoke)
{
    return std::shared_ptr<VoucherTools>(new VoucherTools(std::move(registry), std::move(allowRevoke)));
}

// The English localizations are looked up once here, so error texts and default presets come out
// in English whatever locale the window uses.
VoucherTools::VoucherTools(QPointer<Registry> registry, std::function<bool()> allowRevoke)
    : m_registry(std::move(registry))
    , m_allowRevoke(std::move(allowRevoke))
    , m_english(lookupAppLocalizations(AppLocale(QStringLiteral("en"))))
{
}

QList<McpTool> VoucherTools::tools()
{
    // Each handler holds self, so the object stays alive while a call waits in the queue or runs,
    // even after the owner drops its own reference.
    auto self = shared_from_this();
    QList<McpTool> list;
    list.append(McpTool { QStringLiteral("get_status"), QStringLiteral("Show the voucher setup"),
        QStringLiteral("Shows the selected profile and UniFi site, the other profiles and sites to choose from, what "
                       "this connection may do (create, list, revoke), its limits, and the saved voucher presets. "
                       "Call this first."),
        schema(Json::object(), {}), true, false,
        [self](Json) { return self->serial([self] { return self->status(); }); } });
    list.append(McpTool { QStringLiteral("select_profile"), QStringLiteral("Switch profile"),
        QStringLiteral("Switches Tessevo to another saved profile (a location or customer) and connects to its "
                       "controller. The app window follows."),
        schema(Json { { "profile", property("string", "Profile name or id, as listed by get_status.") } },
            { QStringLiteral("profile") }),
        false, false, [self](Json arguments) {
            return self->serial([self, arguments] { return self->selectProfile(arguments); });
        } });
    list.append(McpTool { QStringLiteral("select_site"), QStringLiteral("Switch UniFi site"),
        QStringLiteral(
            "Selects the UniFi site that new vouchers are created on, when the controller has more than one."),
        schema(Json { { "site", property("string", "Site name or id, as listed by get_status.") } },
            { QStringLiteral("site") }),
        false, false,
        [self](Json arguments) { return self->serial([self, arguments] { return self->selectSite(arguments); }); } });
    // The required list is empty because the description lets either preset or minutes carry the
    // validity.
    list.append(McpTool { QStringLiteral("create_vouchers"), QStringLiteral("Create guest vouchers"),
        QStringLiteral("Creates guest WiFi vouchers on the selected UniFi site and returns their codes. Either name a "
                       "saved preset (see get_status) or give the validity in minutes. Guests enter the code in the "
                       "hotspot portal."),
        schema(
            Json {
                { "preset",
                    property("string",
                        "Label of a saved preset. Uses its validity, guests and count exactly; do not combine with "
                        "the other fields.") },
                { "minutes", integerProperty(1, 1000000, "Validity after first use, in minutes (1 day = 1440).") },
                { "count", integerProperty(1, 100, "Number of vouchers. Default 1.") },
                { "guests", integerProperty(1, 9999, "Devices allowed per voucher. Default 1.") },
                { "name",
                    Json { { "type", "string" }, { "maxLength", 128 },
                        { "description", "Note stored with the voucher, e.g. a room or guest." } } },
                { "data_limit_mb", integerProperty(1, 1048576, "Optional data cap per voucher in MB.") },
                { "download_kbps", integerProperty(2, 100000, "Optional download speed limit in kbit/s.") },
                { "upload_kbps", integerProperty(2, 100000, "Optional upload speed limit in kbit/s.") },
            },
            {}),
        false, false, [self](Json arguments) {
            return self->serial([self, arguments] { return self->createVouchers(arguments); });
        } });
    list.append(McpTool { QStringLiteral("list_vouchers"), QStringLiteral("List vouchers"),
        QStringLiteral("Lists vouchers on the selected site, newest first. Search by code or name; expired vouchers "
                       "are left out unless asked for."),
        schema(
            Json {
                { "query", property("string", "Part of a code (with or without hyphen) or a name.") },
                { "include_expired", property("boolean", "Default false.") },
                { "limit", integerProperty(1, 200, "Maximum number returned. Default 25.") },
            },
            {}),
        true, false,
        [self](Json arguments) { return self->serial([self, arguments] { return self->listVouchers(arguments); }); } });
    // m_allowRevoke is asked each time the list is built, so revoke_voucher appears or disappears
    // with the user's setting at the next listing.
    if (m_allowRevoke()) {
        list.append(McpTool { QStringLiteral("revoke_voucher"), QStringLiteral("Revoke a voucher"),
            QStringLiteral("Revokes one voucher by its code so it can no longer be used. Guests already online with it "
                           "lose access. Cannot be undone."),
            schema(Json { { "code", property("string", "The voucher code, with or without hyphen.") } },
                { QStringLiteral("code") }),
            false, true, [self](Json arguments) {
                return self->serial([self, arguments] { return self->revokeVoucher(arguments); });
            } });
    }
    return list;
}

// The operation is a function not yet called, so nothing it reads is looked at until the earlier
// calls have finished.
QCoro::Task<McpToolResult> VoucherTools::serial(std::function<QCoro::Task<McpToolResult>()> operation)
{
    // self keeps the object alive across the suspensions below, since the coroutine frame
    // otherwise holds only a bare this.
    auto self = shared_from_this();
    // The place in the queue is taken here, at the call, before any argument or state is read.
    auto turn = co_await m_chain.next();
    // turn stays in scope until this coroutine returns, including the whole time the operation is
    // awaited.
    co_return co_await operation();
}

// The controller is read from the registry on each call rather than kept, so the disposal check
// runs every time.
std::shared_ptr<AppController> VoucherTools::app() const
{
    if (!m_registry || m_registry->isDisposed())
        throw std::runtime_error("the app is shutting down");
    return m_registry->read(appControllerProvider);
}

// Gives a refusal only when the lock setting is on or unreadable and the app is not unlocked;
// nullopt means the call may go on.
QCoro::Task<std::optional<McpToolResult>> VoucherTools::lockedResult()
{
    auto self = shared_from_this();
    if (!m_registry || m_registry->isDisposed())
        throw std::runtime_error("the app is shutting down");
    std::shared_ptr<SettingsStore> settings = m_registry->read(settingsStoreProvider);
    bool lockOn = true;
    try {
        lockOn = co_await settings->getBiometricLock();
    } catch (...) {
        // An unreadable lock setting counts as the lock being on.
        lockOn = true;
    }
    if (!lockOn)
        co_return std::nullopt;
    // Checked again because the registry may have been disposed while the lock setting was being
    // read.
    if (!m_registry || m_registry->isDisposed())
        throw std::runtime_error("the app is shutting down");
    if (m_registry->read(appUnlockedProvider)->value())
        co_return std::nullopt;
    co_return refusal(QStringLiteral("Tessevo is locked. Open and unlock the app on this computer, then try again."));
}

// Gives the refusal to send, or nullopt once the app is unlocked, on its home screen and, when
// needSite is set, has a site selected.
QCoro::Task<std::optional<McpToolResult>> VoucherTools::ready(bool needSite)
{
    auto self = shared_from_this();
    if (auto locked = co_await lockedResult())
        co_return locked;
    // Off the home screen no controller is connected; the profiles are loaded if the list is
    // empty, then the selected profile, or else the first, is connected.
    if (app()->state().screen != AppScreen::home) {
        if (app()->state().profiles.isEmpty())
            co_await app()->loadProfiles();
        // The state is copied only after loading, since loadProfiles changes it.
        const AppState state = app()->state();
        std::optional<Profile> profile = state.selectedProfile();
        if (!profile && !state.profiles.isEmpty())
            profile = state.profiles.first();
        if (!profile)
            co_return refusal(
                QStringLiteral("No profile is set up in Tessevo yet. Add a controller in the app first."));
        co_await app()->connectProfile(*profile);
        // The error is taken right after connecting, which also clears it from the window, so it
        // is reported once, in this refusal.
        const std::optional<QString> error = takeError();
        // Success is judged by the screen reaching home, not by the error; with no error recorded
        // the text ends in "unknown error".
        if (app()->state().screen != AppScreen::home)
            co_return refusal(QStringLiteral("Could not connect to ") + profile->name + QStringLiteral(": ")
                + error.value_or(QStringLiteral("unknown error")));
    }
    const AppState state = app()->state();
    // With exactly one site and none chosen, that site is selected automatically; with several, a
    // needSite caller is refused with their names, e.g. "Choose a site first with select_site:
    // Main, Annex."
    if (!state.selectedSite && state.sites.size() == 1)
        app()->selectSite(state.sites.first());
    // Read again because selectSite may have just changed the state.
    const AppState now = app()->state();
    if (needSite && !now.selectedSite) {
        QStringList names;
        for (const Site& site : now.sites)
            names << site.name;
        co_return refusal(QStringLiteral("Choose a site first with select_site: ") + names.join(QStringLiteral(", "))
            + QStringLiteral("."));
    }
    co_return std::nullopt;
}

std::optional<QString> VoucherTools::takeError()
{
    const std::shared_ptr<AppController> controller = app();
    const std::shared_ptr<const AppError> error = controller->state().error;
    if (!error)
        return std::nullopt;
    controller->clearError();
    return error->localized(m_english);
}

// Presets come from the first source that has them: the proxy configuration's profile, then the
// settings store, then the English defaults.
QCoro::Task<QList<VoucherPreset>> VoucherTools::presets()
{
    auto self = shared_from_this();
    {
        const AppState state = app()->state();
        if (state.proxyConfiguration && state.proxyConfiguration->profile)
            co_return state.proxyConfiguration->profile->voucherPresets;
    }
    // app() just above has already thrown if the registry is gone or disposed, and nothing
    // suspends in between.
    std::shared_ptr<SettingsStore> settings = m_registry->read(settingsStoreProvider);
    if (std::optional<QList<VoucherPreset>> stored = co_await settings->getVoucherPresets())
        co_return *stored;
    co_return defaultVoucherPresets(m_english);
}

// An absent key gives nullopt; a present one must be a whole number within min and max or
// McpInvalidParams is thrown. A JSON number is unsigned, signed or floating, and each kind is
// checked in its own type.
std::optional<qint64> VoucherTools::readInt(const Json& arguments, const char* key, qint64 min, qint64 max)
{
    const Json* value = json::present(arguments, key);
    if (!value)
        return std::nullopt;
    const QString notWhole = QLatin1String(key) + QStringLiteral(" must be a whole number");
    if (value->is_number_unsigned()) {
        // Compared unsigned, so a value beyond the signed range is out of range, not wrapped.
        const auto number = value->get<std::uint64_t>();
        // A negative max leaves no unsigned value in range, and with min at or below zero every
        // unsigned value meets the lower bound, so only a positive min is compared.
        if (max < 0 || number > static_cast<std::uint64_t>(max)
            || (min > 0 && number < static_cast<std::uint64_t>(min)))
            throw McpInvalidParams(outOfRange(key, min, max));
        return static_cast<qint64>(number);
    }
    if (value->is_number_integer()) {
        const auto number = value->get<std::int64_t>();
        if (number < min || number > max)
            throw McpInvalidParams(outOfRange(key, min, max));
        return number;
    }
    // A float such as 5.0 is accepted as 5; 5.5, NaN and infinity are refused as not whole.
    if (value->is_number_float()) {
        const double number = value->get<double>();
        if (!std::isfinite(number) || std::trunc(number) != number)
            throw McpInvalidParams(notWhole);
        // The range is checked on the double, so the conversion below is always defined.
        if (number < static_cast<double>(min) || number > static_cast<double>(max))
            throw McpInvalidParams(outOfRange(key, min, max));
        return static_cast<qint64>(number);
    }
    // Strings, booleans, null, arrays and objects end here, so "5" as text is refused too.
    throw McpInvalidParams(notWhole);
}

// A required key must be present and hold non-blank text, while an optional one may be absent; the
// text is returned untrimmed.
std::optional<QString> VoucherTools::readString(const Json& arguments, const char* key, bool required)
{
    const Json* value = json::present(arguments, key);
    if (!value) {
        if (required)
            throw McpInvalidParams(QLatin1String(key) + QStringLiteral(" is required"));
        return std::nullopt;
    }
    if (!value->is_string())
        throw McpInvalidParams(QLatin1String(key) + QStringLiteral(" must be a string"));
    const QString text = json::fromStd(value->get<std::string>());
    // Blank text counts as missing only for a required key; an optional empty string is returned
    // as it is.
    if (required && text.trimmed().isEmpty())
        throw McpInvalidParams(QLatin1String(key) + QStringLiteral(" is required"));
    return text;
}

Json VoucherTools::idAndName(const QString& id, const QString& name)
{
    return Json { { "id", json::toStd(id) }, { "name", json::toStd(name) } };
}

// Only code and expired are always set; every other key appears only when the voucher has that
// value, and created_at is formatted by iso8601::utcMillis.
Json VoucherTools::voucherJson(const Voucher& voucher, const QDateTime& now)
{
    Json result { { "code", json::toStd(voucher.formattedCode()) } };
    if (const std::optional<QString> name = voucher.displayName())
        result["name"] = json::toStd(*name);
    if (voucher.timeLimitMinutes)
        result["minutes"] = *voucher.timeLimitMinutes;
    if (voucher.authorizedGuestLimit)
        result["guests"] = *voucher.authorizedGuestLimit;
    if (voucher.authorizedGuestCount)
        result["guests_used"] = *voucher.authorizedGuestCount;
    // Judged against the now passed in, so all vouchers of one list are measured against the same
    // moment.
    result["expired"] = voucher.isExpired(now);
    if (voucher.createdAt)
        result["created_at"] = json::toStd(iso8601::utcMillis(*voucher.createdAt));
    return result;
}
