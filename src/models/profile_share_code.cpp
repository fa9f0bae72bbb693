#include "models/profile_share_code.h"

#include "models/base64_text.h"
#include "models/base64url.h"
#include "models/form_query.h"

#include <QHashFunctions>
#include <QStringDecoder>
#include <QUrl>

namespace {

const QString kScheme = QStringLiteral("kivora");
const QString kHost = QStringLiteral("profile");
constexpr qint64 kVersion = 2;

// Returns none for a missing, null or blank value, so fields holding only white space count as
// absent.
std::optional<QString> trimmedText(const Json& object, std::string_view key)
{
    const auto text = json::textOf(object, { key });
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QList<SharedController> payloadControllers(const QString& payload)
{
    const QString trimmed = payload.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Padding is required, matching the padded output of encode.
    const auto bytes = base64text::decode(trimmed, base64text::Padding::required);
    if (!bytes)
        return {};
    // The bytes must be valid UTF-8 before JSON parsing; the decoded text itself is discarded.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8.decode(*bytes);
    if (utf8.hasError())
        return {};
    const auto parsed = json::parse(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())));
    // Every failure in the payload yields an empty list, which parse reports as incomplete.
    if (!parsed || !parsed->is_array())
        return {};
    QList<SharedController> controllers;
    for (const Json& element : *parsed) {
        if (!element.is_object())
            continue;
        if (auto controller = SharedController::fromJson(element))
            controllers.append(std::move(*controller));
    }
    return controllers;
}

QList<SharedController> versionOneController(const QHash<QString, QString>& query)
{
    Json object = Json::object();
    // For version 1 the controller's fields are query parameters themselves, under the same
    // one-letter keys. Copying them into an object lets SharedController::fromJson read both
    // versions; there is no "w", so there is no Wi-Fi.
    for (const char* key : { "n", "h", "k", "f", "p" }) {
        const auto it = query.constFind(QString::fromLatin1(key));
        if (it != query.constEnd())
            object[key] = json::toStd(*it);
    }
    if (auto controller = SharedController::fromJson(object))
        return { *controller };
    return {};
}

} // namespace

Json SharedWifi::toJson() const
{
    Json object = Json::object();
    object["s"] = json::toStd(ssid);
    object["p"] = json::toStd(password);
    return object;
}

std::optional<SharedWifi> SharedWifi::fromJson(const Json& object)
{
    const auto ssid = trimmedText(object, "s");
    const auto password = json::textOf(object, { "p" });
    // The SSID is trimmed and must not be blank. The password is kept as written, and only an
    // empty one is refused.
    if (!ssid || !password || password->isEmpty())
        return std::nullopt;
    return SharedWifi { *ssid, *password };
}

SharedController SharedController::of(const SavedController& controller, const QList<SharedWifi>& wifi)
{
    return SharedController { controller.name, controller.host, controller.apiKey, controller.certFingerprint,
        controller.viaProxy, wifi };
}

Json SharedController::toJson() const
{
    Json object = Json::object();
    object["n"] = json::toStd(name);
    object["h"] = json::toStd(host);
    object["k"] = json::toStd(apiKey);
    if (fingerprint)
        object["f"] = json::toStd(*fingerprint);
    // viaProxy is written as 1 only when set; absence reads back as false.
    if (viaProxy)
        object["p"] = 1;
    if (!wifi.isEmpty()) {
        Json list = Json::array();
        for (const SharedWifi& network : wifi)
            list.push_back(network.toJson());
        object["w"] = std::move(list);
    }
    return object;
}

std::optional<SharedController> SharedController::fromJson(const Json& object)
{
    auto name = trimmedText(object, "n");
    auto host = trimmedText(object, "h");
    auto apiKey = trimmedText(object, "k");
    if (!name || !host || !apiKey)
        return std::nullopt;
    // The fingerprint is optional, and a blank one reads as none.
    SharedController controller { *name, *host, *apiKey, trimmedText(object, "f"), false, {} };
    if (const Json* proxy = json::present(object, "p"))
        controller.viaProxy = (proxy->is_number() && *proxy == 1) || (proxy->is_string() && *proxy == "1");
    if (const Json* list = json::present(object, "w"); list && list->is_array()) {
        for (const Json& element : *list) {
            if (!element.is_object())
                continue;
            if (auto network = SharedWifi::fromJson(element))
                controller.wifi.append(std::move(*network));
        }
    }
    return controller;
}

// The hash leaves the Wi-Fi list out.
size_t qHash(const SharedController& c, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, c.name);
    seed = combine(seed, c.host);
    seed = combine(seed, c.apiKey);
    seed = combine(seed, c.fingerprint.value_or(QString()));
    seed = combine(seed, c.viaProxy);
    return seed;
}

QString profileShareProblemName(ProfileShareProblem problem)
{
    switch (problem) {
    case ProfileShareProblem::notAShareCode:
        return QStringLiteral("notAShareCode");
    case ProfileShareProblem::unsupportedVersion:
        return QStringLiteral("unsupportedVersion");
    case ProfileShareProblem::incomplete:
        return QStringLiteral("incomplete");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

ProfileShareException::ProfileShareException(ProfileShareProblem problem)
    : m_problem(problem)
    , m_text(QStringLiteral("ProfileShareException(%1)").arg(profileShareProblemName(problem)).toUtf8())
{
}

QString ProfileShareException::toString() const
{
    return QString::fromUtf8(m_text);
}

ProfileShare ProfileShare::of(const Profile& profile, const QHash<QString, QList<SharedWifi>>& wifiByController)
{
    ProfileShare share;
    share.name = profile.name;
    for (const SavedController& controller : profile.controllers)
        share.controllers.append(SharedController::of(controller, wifiByController.value(controller.id)));
    return share;
}

QString ProfileShare::encode() const
{
    Json list = Json::array();
    for (const SharedController& controller : controllers)
        list.push_back(controller.toJson());
    const QString payload = base64url::encode(QByteArray::fromStdString(list.dump()), /*padded=*/true);
    // Both name and payload go through formquery::encode. The base64url "=" padding becomes "%3D",
    // and a space in the name becomes "+".
    return kScheme + QStringLiteral("://") + kHost + QStringLiteral("?v=") + QString::number(kVersion)
        + QStringLiteral("&n=") + formquery::encode(name) + QStringLiteral("&c=") + formquery::encode(payload);
}

ProfileShare ProfileShare::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The tolerant QUrl is used only to check the scheme and host, case-insensitively; its own
    // query decoding is not used.
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().toLower() != kScheme || url.host().toLower() != kHost)
        throw ProfileShareException(ProfileShareProblem::notAShareCode);
    // The raw query, so that "+" and "%3D" are decoded exactly once, by the form rules.
    QStringView query;
    // The query is cut from the trimmed text by hand, from the first "?" up to any "#". With no
    // "?" it stays empty, parses to no parameters and then fails on the missing version.
    if (const qsizetype mark = trimmed.indexOf(u'?'); mark >= 0) {
        query = QStringView(trimmed).mid(mark + 1);
        if (const qsizetype fragment = query.indexOf(u'#'); fragment >= 0)
            query = query.left(fragment);
    }
    const auto params = formquery::parse(query);
    if (!params)
        throw ProfileShareException(ProfileShareProblem::notAShareCode);

    const auto versionText = params->constFind(QStringLiteral("v"));
    // A missing or non-numeric v counts as unsupported, as does any version above 2. Any accepted
    // version other than 1 is read through the payload.
    const auto version = versionText == params->constEnd() ? std::nullopt : json::parseDecimal(*versionText);
    if (!version || *version > kVersion)
        throw ProfileShareException(ProfileShareProblem::unsupportedVersion);

    ProfileShare share;
    // A blank name makes the share incomplete, even when its controllers would read.
    share.name = params->value(QStringLiteral("n")).trimmed();
    if (share.name.isEmpty())
        throw ProfileShareException(ProfileShareProblem::incomplete);
    share.controllers
        = *version == 1 ? versionOneController(*params) : payloadControllers(params->value(QStringLiteral("c")));
    if (share.controllers.isEmpty())
        throw ProfileShareException(ProfileShareProblem::incomplete);
    return share;
}

// Hashes only the name and the controller count.
size_t qHash(const ProfileShare& share, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, share.name);
    seed = combine(seed, share.controllers.size());
    return seed;
}
