/*
 * Reads compiled catalogues from JSON and renders their messages. A table's "texts" array holds
 * one message per key. Each message is an array of segments: a string is literal text, an integer
 * is an argument position, and an object is a plural choice. A choice names its count argument,
 * its forms by category, and its exact categories. Rendering walks the segments in order and picks
 * each choice's form through choosePluralForm.
 */
#include "l10n/message_table.h"

#include "l10n/plural_rules.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <stdexcept>

namespace l10n {

namespace {

using Json = nlohmann::json;

const char* const categoryNames[6] = { "zero", "one", "two", "few", "many", "other" };
// The count each exact form stands for, by category; -1 marks few, many and other, which have no
// single count.
const qint64 exactCounts[6] = { 0, 1, 2, -1, -1, -1 };

[[noreturn]] void malformed(const char* what)
{
    throw std::runtime_error(std::string("malformed message table: ") + what);
}

MessageTable::Message readMessage(const Json& json, bool allowChoice);

std::shared_ptr<const MessageTable::Choice> readChoice(const Json& json)
{
    auto choice = std::make_shared<MessageTable::Choice>();
    // Forms under unknown category names are ignored. One and other must be present, because
    // choosePluralForm can always fall back to them. Choices nested inside forms are rejected as
    // malformed segments.
    if (!json.contains("n") || !json["n"].is_number_integer() || !json.contains("forms") || !json["forms"].is_object())
        malformed("choice");
    choice->countArg = json["n"].get<int>();
    for (int c = 0; c < 6; ++c) {
        if (json["forms"].contains(categoryNames[c]))
            choice->forms[c] = readMessage(json["forms"][categoryNames[c]], false);
    }
    if (!choice->forms[int(PluralCategory::One)] || !choice->forms[int(PluralCategory::Other)])
        malformed("choice without one or other form");
    // A missing "exact" means no exact forms; names that are not categories are skipped.
    for (const Json& name : json.value("exact", Json::array())) {
        for (int c = 0; c < 6; ++c) {
            if (name == categoryNames[c])
                choice->exact[c] = true;
        }
    }
    return choice;
}

MessageTable::Message readMessage(const Json& json, bool allowChoice)
{
    if (!json.is_array())
        malformed("message");
    MessageTable::Message message;
    for (const Json& segment : json) {
        if (segment.is_string())
            message.emplace_back(QString::fromStdString(segment.get<std::string>()));
        else if (segment.is_number_integer())
            message.emplace_back(segment.get<int>());
        else if (segment.is_object() && allowChoice)
            message.emplace_back(readChoice(segment));
        else
            malformed("segment");
    }
    return message;
}

void append(
    QString& out, const MessageTable::Message& message, std::span<const MessageArg> args, const QString& localeCode);

void appendChoice(
    QString& out, const MessageTable::Choice& choice, std::span<const MessageArg> args, const QString& localeCode)
{
    // A count argument outside the given arguments makes the whole choice render nothing. A text
    // argument has count 0.
    if (choice.countArg < 0 || std::size_t(choice.countArg) >= args.size())
        return;
    const qint64 count = args[choice.countArg].count;
    bool supplied[6];
    for (int c = 0; c < 6; ++c)
        supplied[c] = choice.forms[c].has_value();
    // The chosen form always exists: readChoice demands one and other, and choosePluralForm
    // returns any other category only when its form is supplied.
    int chosen = int(choosePluralForm(count, localeCode, supplied));
    // A form written with a fixed number ("1 jour") would misstate any other count that
    // the locale's rule puts in its category (French 0, Croatian 21).
    if (choice.exact[chosen] && count != exactCounts[chosen])
        chosen = int(PluralCategory::Other);
    append(out, *choice.forms[chosen], args, localeCode);
}

void append(
    QString& out, const MessageTable::Message& message, std::span<const MessageArg> args, const QString& localeCode)
{
    // Literal text is appended, and an argument position outside the arguments adds nothing. A
    // choice renders its chosen form with the same arguments.
    for (const MessageTable::Segment& segment : message) {
        if (const auto* text = std::get_if<QString>(&segment)) {
            out += *text;
        } else if (const auto* arg = std::get_if<int>(&segment)) {
            // Inserted as they are: arguments are never scanned for placeholders.
            if (*arg >= 0 && std::size_t(*arg) < args.size())
                out += args[*arg].text;
        } else {
            appendChoice(out, *std::get<std::shared_ptr<const MessageTable::Choice>>(segment), args, localeCode);
        }
    }
}

} // namespace

std::shared_ptr<const MessageTable> MessageTable::fromJson(const QByteArray& json, int expectedKeys)
{
    const Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("texts") || !root["texts"].is_array())
        malformed("not a compiled table");
    // Message positions are the keys, so the number of texts must equal the catalogue's key count.
    if (int(root["texts"].size()) != expectedKeys)
        malformed("wrong number of keys");
    auto table = std::make_shared<MessageTable>();
    table->messages_.reserve(root["texts"].size());
    for (const Json& message : root["texts"])
        table->messages_.push_back(readMessage(message, true));
    return table;
}

std::shared_ptr<const MessageTable> MessageTable::builtIn(const QString& localeCode, int expectedKeys)
{
    static std::mutex mutex;
    // Results stay cached for the program's life, null ones included, so a missing file is
    // searched for once per code.
    static std::map<QString, std::shared_ptr<const MessageTable>> cache;
    std::lock_guard lock(mutex);
    auto found = cache.find(localeCode);
    if (found != cache.end())
        return found->second;
    QFile file(QStringLiteral(":/l10n/catalogue/%1.json").arg(localeCode));
    std::shared_ptr<const MessageTable> table;
    if (file.open(QIODevice::ReadOnly))
        table = fromJson(file.readAll(), expectedKeys);
    cache.emplace(localeCode, table);
    return table;
}

int MessageTable::choiceCount(int key) const
{
    if (key < 0 || key >= size())
        return 0;
    int choices = 0;
    for (const Segment& segment : messages_[key])
        choices += std::holds_alternative<std::shared_ptr<const Choice>>(segment) ? 1 : 0;
    return choices;
}

QString MessageTable::render(int key, const QString& localeCode, std::span<const MessageArg> args) const
{
    QString out;
    if (key >= 0 && key < size())
        append(out, messages_[key], args, localeCode);
    return out;
}

} // namespace l10n
