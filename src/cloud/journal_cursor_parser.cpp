/*
 * Turns a server-sent event body into journal cursor hints. feed() collects bytes into m_line
 * across chunks, endLine() files each finished line as an event or data field, and an empty line
 * makes dispatch() produce a hint. Only a "journal" event whose data is a valid cursor yields a
 * hint, and finish() drops all three buffers.
 */
#include "cloud/journal_cursor_parser.h"

#include "models/errors.h"

#include <charconv>
#include <optional>

namespace {

// An optional sign and one or more ASCII digits, nothing else, of a value from 0 to qint64's
// largest; "-0" is 0. A value beyond 64 bits is refused, never wrapped: a wrapped cursor would go
// backwards.
std::optional<qint64> cursorValue(QByteArrayView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    qint64 value = 0;
    // Example: "+42" loses its sign, passes the digit scan and parses to 42.
    // "99999999999999999999" also passes the scan, but from_chars reports it out of range, so it
    // is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

} // namespace

QList<qint64> JournalCursorParser::feed(QByteArrayView chunk)
{
    QList<qint64> hints;
    for (const char c : chunk) {
        if (c == '\n') {
            endLine(hints);
            continue;
        }
        // The newline test comes first, so a line of exactly lineLimit bytes followed by '\n'
        // passes, while a 4097th non-newline byte throws.
        if (m_line.size() >= lineLimit)
            throw FormatException("Oversized journal hint");
        m_line.append(c);
    }
    return hints;
}

void JournalCursorParser::finish()
{
    m_line.clear();
    m_event.clear();
    m_data.clear();
}

void JournalCursorParser::endLine(QList<qint64>& hints)
{
    QByteArray line = std::exchange(m_line, QByteArray());
    if (line.endsWith('\r'))
        line.chop(1);
    for (const char c : std::as_const(line)) {
        if (static_cast<unsigned char>(c) > 127)
            throw FormatException("Invalid journal hint");
    }
    if (line.isEmpty()) {
        dispatch(hints);
        return;
    }
    // A line opening with ':' is a comment in the event-stream format and is skipped.
    if (line.startsWith(':'))
        return;
    const qsizetype colon = line.indexOf(':');
    const QByteArray field = colon < 0 ? line : line.left(colon);
    QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1);
    if (value.startsWith(' '))
        value.remove(0, 1);
    if (field == "event") {
        m_event = value;
    } else if (field == "data") {
        // Only one data line is allowed per event.
        if (!m_data.isEmpty())
            throw FormatException("Multiline cursor hint");
        m_data = value;
    }
}

void JournalCursorParser::dispatch(QList<qint64>& hints)
{
    const bool journal = m_event == "journal";
    // The data and the event name are cleared for every event, so fields of an ignored event never
    // carry into the next one.
    const QByteArray data = std::exchange(m_data, QByteArray());
    m_event.clear();
    if (!journal)
        return;
    const std::optional<qint64> cursor = cursorValue(data);
    if (!cursor)
        throw FormatException("Invalid journal cursor");
    hints.append(*cursor);
}
