#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace l10n {

enum class ArgKind { Integer, Text, Any };

// An argument of kind "any value": whatever the caller passes, inserted as its text form.
class AnyValue {
public:
    AnyValue(QString text)
        : text_(std::move(text))
    {
    }
    AnyValue(const char* utf8)
        : text_(QString::fromUtf8(utf8))
    {
    }
    AnyValue(const std::string& utf8)
        : text_(QString::fromStdString(utf8))
    {
    }
    AnyValue(const std::exception& error)
        : text_(QString::fromUtf8(error.what()))
    {
    }
    AnyValue(qint64 number)
        : text_(QString::number(number))
    {
    }
    const QString& text() const { return text_; }

private:
    QString text_;
};

// One argument of a message as the accessor passed it: its text, and for integers the count
// that plural choices look at.
struct MessageArg {
    MessageArg(qint64 number)
        : text(QString::number(number))
        , count(number)
    {
    }
    MessageArg(const QString& value)
        : text(value)
    {
    }
    MessageArg(const AnyValue& value)
        : text(value.text())
    {
    }

    QString text;
    qint64 count = 0;
};

enum class PluralCategory { Zero, One, Two, Few, Many, Other };

// The compiled table of one locale: for every key, in catalogue order, the pieces of its text.
class MessageTable {
public:
    struct Choice;
    // A literal text, an argument position, or a choice by count.
    using Segment = std::variant<QString, int, std::shared_ptr<const Choice>>;
    using Message = std::vector<Segment>;
    struct Choice {
        int countArg = 0;
        // Forms by category; an empty optional is a category the text does not supply.
        std::optional<Message> forms[6];
        // Forms without their count argument, used for their own count only.
        bool exact[6] = {};
    };

    // Reads a compiled table (the generator's output); throws std::runtime_error when it is not one.
    static std::shared_ptr<const MessageTable> fromJson(const QByteArray& json, int expectedKeys);

    // The table compiled into the application for a locale code, or null when there is none.
    static std::shared_ptr<const MessageTable> builtIn(const QString& localeCode, int expectedKeys);

    int size() const { return int(messages_.size()); }
    // How many choices by count the key's text makes (0 for a text without forms).
    int choiceCount(int key) const;
    QString render(int key, const QString& localeCode, std::span<const MessageArg> args) const;

private:
    std::vector<Message> messages_;
};

} // namespace l10n
