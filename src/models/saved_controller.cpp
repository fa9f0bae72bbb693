/*
 * Converts a SavedController to and from its stored JSON object, hashes it, and writes times in
 * local time. toJson leaves out absent optionals and false flags. fromJson reads every field
 * tolerantly through the json helpers, so a missing key simply gives its default. The password is
 * stored only together with the remember flag, and fromJson takes a stored password as meaning it
 * is remembered.
 */
#include "models/saved_controller.h"

#include <QHashFunctions>

namespace {

// A missing key, null or empty text gives none, so an empty username reads as no username.
std::optional<QString> nonEmptyText(const Json& object, std::string_view key)
{
    const Json* value = json::present(object, key);
    if (!value)
        return std::nullopt;
    QString text = json::textForm(*value);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// A missing or null key gives an empty string instead of failing.
QString textOrEmpty(const Json& object, std::string_view key)
{
    const Json* value = json::present(object, key);
    return value ? json::textForm(*value) : QString();
}

} // namespace

namespace profiletime {

QString write(const QDateTime& time)
{
    // The time is converted to local time before formatting, and the text carries no zone.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace profiletime

SavedController SavedController::copyWith(std::optional<QString> newCertFingerprint) const
{
    SavedController copy = *this;
    copy.certFingerprint = std::move(newCertFingerprint);
    return copy;
}

Json SavedController::toJson() const
{
    Json object = Json::object();
    object["id"] = json::toStd(id);
    object["name"] = json::toStd(name);
    object["host"] = json::toStd(host);
    object["apiKey"] = json::toStd(apiKey);
    if (username)
        object["username"] = json::toStd(*username);
    // A password that is not to be remembered is dropped, so reading this object back gives no
    // password.
    if (password && rememberAdminPassword)
        object["password"] = json::toStd(*password);
    // A false flag is left out, and fromJson reads its absence as false.
    if (rememberAdminPassword)
        object["rememberAdminPassword"] = true;
    if (certFingerprint)
        object["certFingerprint"] = json::toStd(*certFingerprint);
    if (viaProxy)
        object["viaProxy"] = true;
    if (lastUsedAt)
        object["lastUsedAt"] = json::toStd(profiletime::write(*lastUsedAt));
    return object;
}

SavedController SavedController::fromJson(const Json& object)
{
    SavedController controller;
    controller.id = textOrEmpty(object, "id");
    controller.name = textOrEmpty(object, "name");
    controller.host = textOrEmpty(object, "host");
    controller.apiKey = textOrEmpty(object, "apiKey");
    controller.username = nonEmptyText(object, "username");
    controller.password = nonEmptyText(object, "password");
    // A stored password implies remembering it, even when the flag is missing. This mirrors
    // toJson, which writes a password only together with the flag.
    controller.rememberAdminPassword = json::flagOf(object, "rememberAdminPassword") || controller.password.has_value();
    controller.certFingerprint = nonEmptyText(object, "certFingerprint");
    controller.viaProxy = json::flagOf(object, "viaProxy");
    controller.lastUsedAt = json::dateTimeOf(object, "lastUsedAt");
    return controller;
}

size_t qHash(const SavedController& c, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    // Every field is combined, so controllers that compare equal under the defaulted == also hash
    // alike. An absent optional text hashes like an empty one.
    seed = combine(seed, c.id);
    seed = combine(seed, c.name);
    seed = combine(seed, c.host);
    seed = combine(seed, c.apiKey);
    seed = combine(seed, c.username.value_or(QString()));
    seed = combine(seed, c.password.value_or(QString()));
    seed = combine(seed, c.rememberAdminPassword);
    seed = combine(seed, c.certFingerprint.value_or(QString()));
    seed = combine(seed, c.viaProxy);
    // An absent lastUsedAt is hashed as -1, and a present one by its milliseconds since the epoch.
    seed = combine(seed, c.lastUsedAt ? c.lastUsedAt->toMSecsSinceEpoch() : qint64(-1));
    return seed;
}
