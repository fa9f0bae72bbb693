#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The journal stream's body: a server-sent event stream whose only event of interest is "journal",
// whose data is the sequence the journal has reached. Fed chunk by chunk as they arrive, it gives
// the hints finished in each chunk. A line holds at most 4096 bytes (a final CR included), so a
// hostile stream cannot make it grow.
//
// Failures are FormatException: "Oversized journal hint", "Multiline cursor hint", "Invalid journal
// cursor" (data that is not a decimal integer of at least 0 that fits 64 bits) and "Invalid journal
// hint" (a byte above 127). After a failure the parser is not to be fed again.
class JournalCursorParser {
public:
    static constexpr qsizetype lineLimit = 4096;

    QList<qint64> feed(QByteArrayView chunk);
    // The end of the body: an unfinished line and an event not dispatched are dropped.
    void finish();

private:
    void endLine(QList<qint64>& hints);
    void dispatch(QList<qint64>& hints);

    QByteArray m_line;
    QByteArray m_event;
    QByteArray m_data;
};
