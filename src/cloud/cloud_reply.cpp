/*
 * Strict accessors over reply objects. member finds a key only inside a JSON object, and each
 * require function refuses a missing or mistyped value through refuse, whose TypeError names the
 * key and the expected kind.
 */
#include "cloud/cloud_reply.h"

#include "models/errors.h"

#include <limits>
#include <string>

namespace {

const Json* member(const Json& object, std::string_view key)
{
    // A non-object, such as an array or null, yields no member, so every reader refuses it as it
    // would a missing key.
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

[[noreturn]] void refuse(std::string_view key, std::string_view kind)
{
    throw TypeError("The reply's \"" + std::string(key) + "\" is not " + std::string(kind));
}

} // namespace

QString requireText(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_string())
        refuse(key, "a text");
    return json::fromStd(value->get<std::string>());
}

const Json& requireObject(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_object())
        refuse(key, "an object");
    return *value;
}

const Json& requireList(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_array())
        refuse(key, "a list");
    return *value;
}

qint64 requireInteger(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_number_integer())
        refuse(key, "an integer");
    // An unsigned value above the signed maximum, such as 2^63, cannot fit a qint64 and is
    // refused; 2^63 - 1 passes.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        refuse(key, "an integer");
    return value->get<qint64>();
}
