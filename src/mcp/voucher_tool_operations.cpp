// The six operations behind the voucher tools. Each reads and checks its arguments first, then
// passes the lock and readiness checks, acts through the application controller as the window
// does, and reads the state afresh after every wait.

#include "mcp/voucher_tools.h"

#include "state/app_controller.h"

#include <QDateTime>
#include <QStringList>

namespace {

QString quoted(const QString& text)
{
    // Quoting keeps empty or space-padded input visible in a refusal text.
    return QLatin1Char('"') + text + QLatin1Char('"');
}

template <typename T, typename Name> QString joinedNames(const QList<T>& items, Name name)
{
    // Applies name to each item and joins the results with ", "; an empty list gives empty text.
    QStringList names;
    for (const T& item : items)
        names << name(item);
    return names.join(QStringLiteral(", "));
}

// These three getters pass to match and joinedNames as the text read from each item.
QString presetLabel(const VoucherPreset& preset)
{
    return preset.label;
}
QString siteName(const Site& site)
{
    return site.name;
}
QString profileName(const Profile& profile)
{
    return profile.name;
}

// The largest validity a proxy allows, when one says so.
std::optional<qint64> maxValidity(const AppState& state)
{
    // The proxy configuration's limit comes before the proxy info's. The info counts only when it
    // carries a limit, and with neither of them there is no limit.
    if (state.proxyConfiguration)
        return state.proxyConfiguration->maxValidityMinutes;
    if (state.proxyInfo && state.proxyInfo->maxValidityMinutes)
        return *state.proxyInfo->maxValidityMinutes;
    return std::nullopt;
}

} // namespace

QCoro::Task<McpToolResult> VoucherTools::status()
{
    // Holding a shared pointer to itself keeps this object alive across every await below.
    auto self = shared_from_this();
    if (auto refused = co_await ready(false))
        co_return *refused;
    // The presets are fetched before the state is copied, so the state reported below is the state
    // after that wait.
    const QList<VoucherPreset> presetList = co_await presets();
    const AppState state = app()->state();
    const std::optional<Profile> profile = state.selectedProfile();
    const std::optional<SavedController> controller = profile ? profile->activeController() : std::nullopt;

    Json profiles = Json::array();
    for (const Profile& each : state.profiles)
        profiles.push_back(idAndName(each.id, each.name));
    Json sites = Json::array();
    for (const Site& site : state.sites)
        sites.push_back(idAndName(site.id, site.name));
    // Revoking is reported as allowed only when the connection permits it and m_allowRevoke also
    // returns true.
    const bool canRevoke = state.canRevokeVouchers() && m_allowRevoke();
    Json presetsJson = Json::array();
    for (const VoucherPreset& preset : presetList)
        presetsJson.push_back(Json { { "label", json::toStd(preset.label) }, { "minutes", preset.minutes },
            { "guests", preset.guests }, { "count", preset.count } });
    Json content = Json::object();
    content["profile"] = profile ? idAndName(profile->id, profile->name) : Json(nullptr);
    content["profiles"] = std::move(profiles);
    content["controller"] = controller ? Json(json::toStd(controller->name)) : Json(nullptr);
    content["site"] = state.selectedSite ? idAndName(state.selectedSite->id, state.selectedSite->name) : Json(nullptr);
    content["sites"] = std::move(sites);
    content["permissions"] = Json {
        { "create", state.canCreateVouchers() },
        { "list", state.permitsReadVouchers() },
        { "revoke", canRevoke },
    };
    // With no proxy limit, 1000000 minutes is reported, the same upper bound that createVouchers
    // accepts for "minutes".
    content["limits"] = Json {
        { "max_vouchers_per_request", state.maxVouchersPerRequest() },
        { "max_validity_minutes", maxValidity(state).value_or(1000000) },
        { "presets_only", state.presetOnly() },
    };
    content["presets"] = std::move(presetsJson);

    QStringList lines;
    // The text repeats the main facts as lines, for example "Profile: Office (controller Main)",
    // or "Profile: -" when no profile is selected.
    QString profileLine = QStringLiteral("Profile: ") + (profile ? profile->name : QStringLiteral("-"));
    if (controller)
        profileLine += QStringLiteral(" (controller ") + controller->name + QStringLiteral(")");
    lines << profileLine;
    if (!state.selectedSite)
        lines << QStringLiteral("No site selected. Choose one with select_site: ") + joinedNames(state.sites, siteName);
    else
        lines << QStringLiteral("Site: ") + state.selectedSite->name;
    // Other profiles are listed only when there is more than one. The selected id is skipped, and
    // when none is selected every profile is listed.
    if (state.profiles.size() > 1) {
        QList<Profile> others;
        for (const Profile& each : state.profiles) {
            if (std::optional<QString>(each.id) != state.selectedProfileId)
                others << each;
        }
        lines << QStringLiteral("Other profiles: ") + joinedNames(others, profileName);
    }
    QStringList presetTexts;
    for (const VoucherPreset& preset : presetList)
        presetTexts << preset.label + QStringLiteral(" (") + mcpDuration(preset.minutes) + QStringLiteral(", ")
                + QString::number(preset.guests) + QStringLiteral(" guest(s), ") + QString::number(preset.count)
                + QStringLiteral("×)");
    lines << QStringLiteral("Presets: ")
            + (presetTexts.isEmpty() ? QStringLiteral("none") : presetTexts.join(QStringLiteral("; ")));
    if (state.presetOnly())
        lines << QStringLiteral("This connection only allows the presets above.");
    lines << QStringLiteral("At most %1 vouchers per request.").arg(state.maxVouchersPerRequest());
    co_return McpToolResult { lines.join(QLatin1Char('\n')), std::move(content), false };
}

QCoro::Task<McpToolResult> VoucherTools::selectProfile(Json arguments)
{
    auto self = shared_from_this();
    // The argument is read before the lock check and before any profile loading.
    const QString wanted = *readString(arguments, "profile", true);
    if (auto locked = co_await lockedResult())
        co_return *locked;
    // Profiles are loaded only when the list is empty, so the first call after start can still
    // find a saved profile.
    if (app()->state().profiles.isEmpty())
        co_await app()->loadProfiles();
    const QList<Profile> profiles = app()->state().profiles;
    // The wanted text is matched against each profile's id and its name.
    const std::optional<Profile> profile = match(
        profiles, wanted, [](const Profile& p) { return p.id; }, profileName);
    if (!profile)
        co_return refusal(QStringLiteral("No profile called ") + quoted(wanted) + QStringLiteral(". Saved profiles: ")
            + joinedNames(profiles, profileName) + QStringLiteral("."));
    co_await app()->connectProfile(*profile);
    // The error is taken right after the connection attempt, but success is judged by reaching the
    // home screen; the error only fills the refusal text.
    const std::optional<QString> error = takeError();
    // After a successful connection the reply is the full status of the new profile.
    if (app()->state().screen == AppScreen::home)
        co_return co_await status();
    co_return refusal(QStringLiteral("Could not connect to ") + profile->name + QStringLiteral(": ")
        + error.value_or(QStringLiteral("unknown error")));
}

QCoro::Task<McpToolResult> VoucherTools::selectSite(Json arguments)
{
    auto self = shared_from_this();
    const QString wanted = *readString(arguments, "site", true);
    if (auto refused = co_await ready(false))
        co_return *refused;
    const QList<Site> sites = app()->state().sites;
    const std::optional<Site> site = match(
        sites, wanted, [](const Site& s) { return s.id; }, siteName);
    if (!site)
        co_return refusal(QStringLiteral("No site called ") + quoted(wanted) + QStringLiteral(". Sites: ")
            + joinedNames(sites, siteName) + QStringLiteral("."));
    // The site change is not awaited, and the reply is built from the matched site, not from state
    // read again.
    app()->selectSite(*site);
    co_return McpToolResult { QStringLiteral("Selected site ") + site->name + QStringLiteral("."),
        idAndName(site->id, site->name), false };
}

QCoro::Task<McpToolResult> VoucherTools::createVouchers(Json arguments)
{
    auto self = shared_from_this();
    const std::optional<QString> preset = readString(arguments, "preset");
    // Each number is range-checked as it is read: count 1–100, guests 1–9999, and download and
    // upload from 2 kbps.
    const std::optional<qint64> minutes = readInt(arguments, "minutes", 1, 1000000);
    const std::optional<qint64> count = readInt(arguments, "count", 1, 100);
    const std::optional<qint64> guests = readInt(arguments, "guests", 1, 9999);
    const std::optional<QString> name = readString(arguments, "name");
    const std::optional<qint64> dataLimit = readInt(arguments, "data_limit_mb", 1, 1048576);
    const std::optional<qint64> download = readInt(arguments, "download_kbps", 2, 100000);
    const std::optional<qint64> upload = readInt(arguments, "upload_kbps", 2, 100000);
    // The length counts UTF-16 code units.
    if (name && name->size() > 128)
        throw McpInvalidParams(QStringLiteral("name is longer than 128 characters"));
    // Exactly one form is accepted: a preset alone, or minutes with optional extras.
    // {"preset":"Day","count":2} is refused even though 2 is a valid count.
    if (!preset && !minutes)
        throw McpInvalidParams(QStringLiteral("Give either preset or minutes."));
    if (preset && (minutes || count || guests || name || dataLimit || download || upload))
        throw McpInvalidParams(QStringLiteral("A preset is used as saved; leave out the other fields."));

    // Every argument check ends before the readiness and permission checks, so malformed input is
    // answered as invalid parameters without any call to the controller.
    if (auto refused = co_await ready(true))
        co_return *refused;
    if (!app()->state().canCreateVouchers())
        co_return refusal(QStringLiteral("This connection may not create vouchers right now."));

    CreateVoucherRequest request;
    if (preset) {
        const QList<VoucherPreset> presetList = co_await presets();
        // Presets have only a label, so the same getter serves both kinds of match.
        const std::optional<VoucherPreset> chosen = match(presetList, *preset, presetLabel, presetLabel);
        if (!chosen)
            co_return refusal(QStringLiteral("No preset called ") + quoted(*preset) + QStringLiteral(". Presets: ")
                + joinedNames(presetList, presetLabel) + QStringLiteral("."));
        request = chosen->toRequest();
    } else {
        // A missing or blank name becomes "Voucher", count and guests default to 1, and the data
        // and rate limits stay unset unless given.
        const QString trimmed = name.value_or(QString()).trimmed();
        request.name = trimmed.isEmpty() ? QStringLiteral("Voucher") : trimmed;
        request.count = count.value_or(1);
        request.timeLimitMinutes = *minutes;
        request.authorizedGuestLimit = guests.value_or(1);
        request.dataUsageLimitMBytes = dataLimit;
        request.rxRateLimitKbps = download;
        request.txRateLimitKbps = upload;
    }

    const AppState before = app()->state();
    // The check runs on the finished request, so a preset passes through the same limits as a
    // request made from fields.
    if (!before.permitsRequest(request)) {
        // In preset-only mode the refusal lists the presets. Otherwise it states the per-request
        // count limit and, when a proxy sets one, the validity limit.
        if (before.presetOnly()) {
            const QList<VoucherPreset> presetList = co_await presets();
            co_return refusal(QStringLiteral("This connection only allows its presets: ")
                + joinedNames(presetList, presetLabel) + QStringLiteral("."));
        }
        QString text = QStringLiteral("Outside what this connection permits: at most %1 vouchers")
                           .arg(before.maxVouchersPerRequest());
        if (const std::optional<qint64> limit = maxValidity(before))
            text += QStringLiteral(" and ") + mcpDuration(*limit) + QStringLiteral(" validity");
        co_return refusal(text + QStringLiteral(" per request."));
    }

    const std::optional<QList<Voucher>> created = co_await app()->createVoucher(request);
    const std::optional<QString> error = takeError();
    // An empty list counts as a failure too; when no error was stored, the text says the
    // controller returned none.
    if (!created || created->isEmpty())
        co_return refusal(QStringLiteral("No voucher was created: ")
            + error.value_or(QStringLiteral("the controller returned none")));
    const AppState state = app()->state();
    // The site is read after the creation wait and is empty text when none is selected.
    const QString site = state.selectedSite ? state.selectedSite->name : QString();
    // One timestamp serves every voucher, so all of them are judged against the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList codes;
    Json vouchers = Json::array();
    for (const Voucher& voucher : *created) {
        codes << voucher.formattedCode();
        vouchers.push_back(voucherJson(voucher, now));
    }
    // n of 1 gives "voucher", any other count gives "vouchers".
    const qsizetype n = created->size();
    // Joined rather than filled in, so a site name holding "%1" stays as it is.
    const QString text = QStringLiteral("Created ") + QString::number(n) + QStringLiteral(" voucher")
        + (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" on ") + site + QStringLiteral(" (")
        + mcpDuration(request.timeLimitMinutes) + QStringLiteral(", ") + QString::number(request.authorizedGuestLimit)
        + QStringLiteral(" guest(s) each): ") + codes.join(QStringLiteral(", "));
    co_return McpToolResult { text, Json { { "site", json::toStd(site) }, { "vouchers", std::move(vouchers) } },
        false };
}

QCoro::Task<McpToolResult> VoucherTools::listVouchers(Json arguments)
{
    auto self = shared_from_this();
    const QString query = readString(arguments, "query").value_or(QString());
    bool includeExpired = false;
    // When present, include_expired must be a JSON boolean; the text "true" is refused.
    if (const Json* flag = json::present(arguments, "include_expired")) {
        if (!flag->is_boolean())
            throw McpInvalidParams(QStringLiteral("include_expired must be true or false"));
        includeExpired = flag->get<bool>();
    }
    // limit is bounded to 1–200 and defaults to 25.
    const qint64 limit = readInt(arguments, "limit", 1, 200).value_or(25);

    if (auto refused = co_await ready(true))
        co_return *refused;
    if (!app()->state().permitsReadVouchers())
        co_return refusal(QStringLiteral("This connection may not list vouchers."));
    // The list is reloaded on every call. A load error ends the call here, while revokeVoucher
    // searches the previous list instead.
    co_await app()->loadVouchers();
    if (const std::optional<QString> error = takeError())
        co_return refusal(QStringLiteral("Could not load vouchers: ") + *error);

    const QDateTime now = QDateTime::currentDateTime();
    QList<Voucher> matching;
    for (const Voucher& voucher : app()->state().allVouchers) {
        // Expired vouchers are dropped unless asked for, and filtering comes before the limit, so
        // "total" counts every match.
        if ((includeExpired || !voucher.isExpired(now)) && voucher.matchesQuery(query))
            matching << voucher;
    }
    // At most limit vouchers are kept: 40 matches with a limit of 25 give the header "40 matching
    // voucher(s), showing 25:".
    const QList<Voucher> shown = matching.mid(0, limit);
    QStringList lines;
    Json vouchers = Json::array();
    // Since limit is at least 1, shown is empty only when nothing matched, which gives the "No
    // matching vouchers." text with a total of 0.
    if (!shown.isEmpty()) {
        QString header = QStringLiteral("%1 matching voucher(s)").arg(matching.size());
        if (shown.size() < matching.size())
            header += QStringLiteral(", showing %1").arg(shown.size());
        lines << header + QLatin1Char(':');
    }
    for (const Voucher& voucher : shown) {
        QString line = voucher.formattedCode();
        if (const std::optional<QString> name = voucher.displayName())
            line += QStringLiteral(" · ") + *name;
        if (voucher.timeLimitMinutes)
            line += QStringLiteral(" · ") + mcpDuration(*voucher.timeLimitMinutes);
        if (voucher.isExpired(now))
            line += QStringLiteral(" · expired");
        lines << line;
        vouchers.push_back(voucherJson(voucher, now));
    }
    const QString text = shown.isEmpty() ? QStringLiteral("No matching vouchers.") : lines.join(QLatin1Char('\n'));
    co_return McpToolResult { text,
        Json { { "total", static_cast<qint64>(matching.size()) }, { "vouchers", std::move(vouchers) } }, false };
}

QCoro::Task<McpToolResult> VoucherTools::revokeVoucher(Json arguments)
{
    auto self = shared_from_this();
    const QString turnedOff = QStringLiteral("Revoking is turned off in Tessevo.");
    // Before the arguments: this answers calls queued before the user turned revoking off.
    if (!m_allowRevoke())
        co_return refusal(turnedOff);
    // The code is kept as typed for the refusal texts. A cleaned copy without dashes and spaces is
    // used for the comparison, so "AB-12 34" becomes "AB1234".
    const QString code = *readString(arguments, "code", true);
    QString cleaned = code;
    cleaned.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    // A code made only of dashes and spaces cleans to empty and is refused as invalid parameters.
    if (cleaned.isEmpty())
        throw McpInvalidParams(QStringLiteral("code is empty"));

    if (auto refused = co_await ready(true))
        co_return *refused;
    // This checks the connection's permission; the user's setting was already checked above and is
    // checked again before the revoke.
    if (!app()->state().canRevokeVouchers())
        co_return refusal(QStringLiteral("This connection may not revoke vouchers."));
    co_await app()->loadVouchers();
    // A failed reload leaves the previous list to search in.
    takeError();

    const AppState state = app()->state();
    std::optional<Voucher> found;
    for (const Voucher& voucher : state.allVouchers) {
        // Stored codes lose only their dashes before the comparison, and the first match ends the
        // search.
        if (QString(voucher.code).remove(QLatin1Char('-')) == cleaned) {
            found = voucher;
            break;
        }
    }
    if (!found)
        co_return refusal(QStringLiteral("No voucher with code ") + code + QStringLiteral(" on ")
            + (state.selectedSite ? state.selectedSite->name : QString()) + QStringLiteral("."));
    // The listing may have taken seconds, long enough for the user to turn revoking off.
    if (!m_allowRevoke())
        co_return refusal(turnedOff);
    // The error is taken whatever the outcome, and it is used only when the revoke fails.
    const bool revoked = co_await app()->revokeVoucher(*found);
    const std::optional<QString> error = takeError();
    const QString formatted = found->formattedCode();
    if (revoked)
        co_return McpToolResult { QStringLiteral("Revoked ") + formatted + QStringLiteral("."),
            Json { { "revoked", json::toStd(formatted) } }, false };
    co_return refusal(QStringLiteral("Could not revoke ") + formatted + QStringLiteral(": ")
        + error.value_or(QStringLiteral("unknown error")));
}
