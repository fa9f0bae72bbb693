// The journal stream's parser: hints from server-sent events, its refusals, and the same answers
// whatever way the body is cut into chunks.

#include "cloud/journal_cursor_parser.h"
#include "models/errors.h"

#include <QTest>

namespace {

// One parse result: the hints gathered before any exception, plus the exception's message, which
// stays empty when nothing was thrown.
struct Outcome {
    QList<qint64> hints;
    QString failure;
};

// Feeds the body in one call, then calls finish(), so refusals raised only at the end of input
// also land in the failure text. If feed throws, no hints are kept.
Outcome parseWhole(const QByteArray& body)
{
    JournalCursorParser parser;
    Outcome outcome;
    try {
        outcome.hints = parser.feed(body);
        parser.finish();
    } catch (const FormatException& failure) {
        outcome.failure = QString::fromUtf8(failure.what());
    }
    return outcome;
}

// Feeds one byte per call, which splits every line, CR LF pair and field name across calls; hints
// from earlier calls stay collected even if a later byte throws.
Outcome parseByteByByte(const QByteArray& body)
{
    JournalCursorParser parser;
    Outcome outcome;
    try {
        for (qsizetype i = 0; i < body.size(); ++i)
            outcome.hints += parser.feed(QByteArrayView(body).sliced(i, 1));
        parser.finish();
    } catch (const FormatException& failure) {
        outcome.failure = QString::fromUtf8(failure.what());
    }
    return outcome;
}

} // namespace

class JournalCursorParserTest : public QObject {
    Q_OBJECT

private slots:
    void hintsAndRefusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<qint64>>("hints");
        QTest::addColumn<QString>("failure");
        // An empty list and an empty failure text, the values for rows with no hints or no
        // failure.
        const QList<qint64> none;
        const QString ok;
        QTest::newRow("a journal event") << QByteArray("event: journal\ndata: 42\n\n") << QList<qint64> { 42 } << ok;
        QTest::newRow("no space after the colon")
            << QByteArray("event:journal\ndata:42\n\n") << QList<qint64> { 42 } << ok;
        QTest::newRow("CR LF line ends") << QByteArray("event: journal\r\ndata: 42\r\n\r\n") << QList<qint64> { 42 }
                                         << ok;
        // Comment lines (with or without text) and the id and retry fields give no hint, and two
        // journal events give their hints in order.
        QTest::newRow("several events and comments")
            << QByteArray(":\n: keep-alive\nevent: journal\ndata: 1\nid: 9\nretry: 5\n\nevent: journal\ndata: 3\n\n")
            << QList<qint64> { 1, 3 } << ok;
        QTest::newRow("another event name") << QByteArray("event: message\ndata: 42\n\n") << none << ok;
        QTest::newRow("no event line") << QByteArray("data: 42\n\n") << none << ok;
        QTest::newRow("a comment line") << QByteArray(": 42\n\n") << none << ok;
        // The blank line that dispatches an event clears its name, so the second data line without
        // its own event line gives nothing.
        QTest::newRow("the name is forgotten after dispatch")
            << QByteArray("event: journal\ndata: 1\n\ndata: 2\n\n") << QList<qint64> { 1 } << ok;
        // Input left without its blank line at the end gives no hint, and finish() does not throw
        // for it.
        QTest::newRow("an unfinished event is dropped at the end")
            << QByteArray("event: journal\ndata: 1\n") << none << ok;
        QTest::newRow("an unfinished line is dropped at the end")
            << QByteArray("event: journal\ndata: 1\n\ndata: 2") << QList<qint64> { 1 } << ok;
        QTest::newRow("a plus sign") << QByteArray("event: journal\ndata: +5\n\n") << QList<qint64> { 5 } << ok;
        QTest::newRow("minus zero") << QByteArray("event: journal\ndata: -0\n\n") << QList<qint64> { 0 } << ok;
        // The largest qint64 value is accepted; one more is refused further down.
        QTest::newRow("the largest value") << QByteArray("event: journal\ndata: 9223372036854775807\n\n")
                                           << QList<qint64> { 9223372036854775807 } << ok;
        // An empty data line before the real one does not count as a second line: this row gives
        // 4, while two data lines with values are refused.
        QTest::newRow("an empty data line before the data")
            << QByteArray("event: journal\ndata:\ndata: 4\n\n") << QList<qint64> { 4 } << ok;

        // Each refusal row expects this exact message, while "-0" and "+5" above are accepted.
        const QString invalid = QStringLiteral("Invalid journal cursor");
        QTest::newRow("-1") << QByteArray("event: journal\ndata: -1\n\n") << none << invalid;
        QTest::newRow("a word") << QByteArray("event: journal\ndata: seven\n\n") << none << invalid;
        QTest::newRow("a second space") << QByteArray("event: journal\ndata:  5\n\n") << none << invalid;
        QTest::newRow("a trailing space") << QByteArray("event: journal\ndata: 5 \n\n") << none << invalid;
        QTest::newRow("no data") << QByteArray("event: journal\n\n") << none << invalid;
        QTest::newRow("a sign alone") << QByteArray("event: journal\ndata: +\n\n") << none << invalid;
        QTest::newRow("beyond 64 bits") << QByteArray("event: journal\ndata: 18446744073709551616\n\n") << none
                                        << invalid;
        QTest::newRow("one past the largest")
            << QByteArray("event: journal\ndata: 9223372036854775808\n\n") << none << invalid;
        QTest::newRow("two data lines") << QByteArray("event: journal\ndata: 1\ndata: 2\n\n") << none
                                        << QStringLiteral("Multiline cursor hint");
        // A byte above 127 is refused even inside a comment line.
        QTest::newRow("a byte above 127")
            << QByteArray(": caf\xc3\xa9\n") << none << QStringLiteral("Invalid journal hint");

        // With the leading colon, the line is 4096 bytes, the largest accepted.
        const QByteArray longest(4095, 'x');
        // The colon plus 4094 bytes plus the CR make 4096, so the CR counts toward the limit.
        QTest::newRow("4096 bytes with the final CR")
            << QByteArray(":" + QByteArray(4094, 'x') + "\r\nevent: journal\ndata: 8\n\n") << QList<qint64> { 8 } << ok;
        QTest::newRow("4096 bytes") << QByteArray(":" + longest + "\nevent: journal\ndata: 8\n\n")
                                    << QList<qint64> { 8 } << ok;
        QTest::newRow("4097 bytes") << QByteArray(":" + longest + "x\n") << none
                                    << QStringLiteral("Oversized journal hint");
        // No line end follows, yet the line is refused once it grows past 4096 bytes.
        QTest::newRow("4097 bytes without an end")
            << QByteArray(":" + longest + "xx") << none << QStringLiteral("Oversized journal hint");
    }
    // Every row runs both in one piece and byte by byte, and both must give the same failure.
    // Hints are compared only when no failure is expected, since the two ways can keep different
    // hints before a throw.
    void hintsAndRefusals()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<qint64>, hints);
        QFETCH(QString, failure);
        const Outcome whole = parseWhole(body);
        QCOMPARE(whole.failure, failure);
        if (failure.isEmpty())
            QCOMPARE(whole.hints, hints);
        const Outcome bytes = parseByteByByte(body);
        QCOMPARE(bytes.failure, failure);
        if (failure.isEmpty())
            QCOMPARE(bytes.hints, hints);
    }

    // A hint comes back from the call that delivers its blank line: "data: 1" and "2" join across
    // calls into 12, and the trailing "event: journal" line carries over to name the 14.
    void eachChunkGivesTheHintsFinishedInIt()
    {
        JournalCursorParser parser;
        QCOMPARE(parser.feed("event: jour"), QList<qint64>());
        QCOMPARE(parser.feed("nal\ndata: 1"), QList<qint64>());
        QCOMPARE(parser.feed("2\n\nevent: journal\ndata: 13\n\nevent: journal\n"), QList<qint64>({ 12, 13 }));
        QCOMPARE(parser.feed("data: 14\n\n"), QList<qint64>({ 14 }));
    }
};

QTEST_GUILESS_MAIN(JournalCursorParserTest)
#include "tst_journal_cursor_parser.moc"
