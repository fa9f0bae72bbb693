/*
 * Checks ProxyJournalPage::parse against hand-built journal pages. item and page assemble the JSON
 * text with a fixed profile uuid and scope. parseError runs parse with that uuid, that scope and a
 * chosen "after" sequence. It returns an empty string on success or the ProxyFormatError message
 * otherwise. The checks rows are grouped by the message each layer raises (page envelope, entry,
 * event, cursor), and keepsEventsWhole then inspects a successful result.
 */
#include "models/proxy_format_error.h"
#include "models/proxy_journal_page.h"

#include <QTest>

namespace {

const QString uuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
// 64 'b' characters; the "other scope" row swaps in 64 'c' characters, so only the content
// differs, not the length.
const QString scope = QString(64, QLatin1Char('b'));

// Builds one entry whose event id is "v" plus the sequence and which carries an unknown "extra"
// array. An empty code leaves the code key out entirely, while any other fragment is inserted
// verbatim.
QString item(qint64 sequence, const QString& code = QStringLiteral(R"("code":"ABC")"))
{
    QString event
        = QStringLiteral(R"("id":"v%1","action":"created","at":"2024-05-01T10:00:00Z","extra":[1])").arg(sequence);
    if (!code.isEmpty())
        event += "," + code;
    // The event braces are added here, so the event text is built as bare key-value pairs.
    return QStringLiteral(R"({"sequence":%1,"event":{%2}})").arg(sequence).arg(event);
}

QString page(const QStringList& items, qint64 cursor, const QString& extra = QString())
{
    // The cursor is written as a bare number, which lets the rows rewrite it into "0" as text or
    // into 1.0.
    return QStringLiteral(R"({"encryption":"none","scope":"%1","profileUuid":"%2","items":[%3],"cursor":%4%5})")
        .arg(scope, uuid, items.join(','))
        .arg(cursor)
        .arg(extra);
}

QString parseError(const QString& text, qint64 after)
{
    try {
        // The parsed page is discarded; only whether parse throws, and with what message, matters
        // here.
        ProxyJournalPage::parse(Json::parse(text.toStdString()), uuid, after, scope);
        return QString();
    } catch (const ProxyFormatError& error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace

class ProxyJournalPageTest : public QObject {
    Q_OBJECT
private slots:
    void checks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<QString>("message");
        QStringList hundred;
        // Entries with sequences 1 to 100: a page of exactly 100 items passes, and one more item
        // is rejected.
        for (int i = 1; i <= 100; ++i)
            hundred << item(i);

        // Sequences 4 and 9 are above after = 3 and increasing, and the cursor equals the last
        // sequence, 9.
        QTest::newRow("two events") << page({ item(4), item(9) }, 9) << qint64(3) << "";
        // An empty page passes when its cursor repeats "after" (7 with 7); the last row shows that
        // 8 with 7 fails.
        QTest::newRow("empty page repeats after") << page({}, 7) << qint64(7) << "";
        QTest::newRow("100 items") << page(hundred, 100) << qint64(0) << "";
        QTest::newRow("code null") << page({ item(1, R"("code":null)") }, 1) << qint64(0) << "";
        QTest::newRow("code absent") << page({ item(1, QString()) }, 1) << qint64(0) << "";

        QTest::newRow("not an object") << "[]" << qint64(0) << "Invalid proxy journal";
        QTest::newRow("encrypted") << page({}, 0).replace(R"("none")", R"("xchacha")") << qint64(0)
                                   << "Invalid proxy journal";
        QTest::newRow("other scope") << page({}, 0).replace(scope, QString(64, 'c')) << qint64(0)
                                     << "Invalid proxy journal";
        QTest::newRow("other profile") << page({}, 0).replace(uuid, "1" + uuid.mid(1)) << qint64(0)
                                       << "Invalid proxy journal";
        QTest::newRow("101 items") << page(hundred + QStringList { item(101) }, 101) << qint64(0)
                                   << "Invalid proxy journal";
        QTest::newRow("cursor as text") << page({}, 0).replace(R"("cursor":0)", R"("cursor":"0")") << qint64(0)
                                        << "Invalid proxy journal";
        // 1.0 is rejected even though it numerically equals after = 1, so the cursor must be a
        // JSON integer.
        QTest::newRow("cursor 1.0") << page({}, 0).replace(R"("cursor":0)", R"("cursor":1.0)") << qint64(1)
                                    << "Invalid proxy journal";

        // Each sequence must be strictly above "after" and above the previous one: 5 after 5
        // fails, and 6 followed by 6 fails.
        QTest::newRow("sequence not above after") << page({ item(5) }, 5) << qint64(5) << "Invalid proxy journal entry";
        QTest::newRow("sequences not increasing")
            << page({ item(6), item(6) }, 6) << qint64(5) << "Invalid proxy journal entry";
        QTest::newRow("sequence as text") << page({ item(6).replace(R"("sequence":6)", R"("sequence":"6")") }, 6)
                                          << qint64(5) << "Invalid proxy journal entry";
        QTest::newRow("item not an object") << page({ "3" }, 3) << qint64(0) << "Invalid proxy journal entry";
        QTest::newRow("event not an object")
            << page({ R"({"sequence":1,"event":"x"})" }, 1) << qint64(0) << "Invalid proxy journal entry";

        // An event needs an action, and its id and code must be strings. A null or absent code
        // passes, as the earlier rows show.
        QTest::newRow("event without action")
            << page({ item(1).replace(R"("action":"created",)", "") }, 1) << qint64(0) << "Invalid proxy journal event";
        QTest::newRow("numeric event id")
            << page({ item(1).replace(R"("id":"v1")", R"("id":1)") }, 1) << qint64(0) << "Invalid proxy journal event";
        QTest::newRow("numeric code") << page({ item(1, R"("code":12345)") }, 1) << qint64(0)
                                      << "Invalid proxy journal event";
        // The first entry's event is fully validated before the second entry "5" is examined, so
        // the event message wins over the entry message.
        QTest::newRow("event checked before the next entry")
            << page({ item(1, R"("code":1)"), "5" }, 1) << qint64(0) << "Invalid proxy journal event";

        // A cursor of 4 behind the last sequence 9 is rejected.
        QTest::newRow("cursor behind the last")
            << page({ item(4), item(9) }, 4) << qint64(3) << "Invalid proxy journal cursor";
        QTest::newRow("empty page moves the cursor") << page({}, 8) << qint64(7) << "Invalid proxy journal cursor";
    }
    void checks()
    {
        QFETCH(QString, text);
        QFETCH(qint64, after);
        QFETCH(QString, message);
        QCOMPARE(parseError(text, after), message);
    }

    void keepsEventsWhole()
    {
        const ProxyJournalPage result
            = ProxyJournalPage::parse(Json::parse(page({ item(4), item(9) }, 9).toStdString()), uuid, 3, scope);
        QCOMPARE(result.cursor, 9);
        QCOMPARE(result.items.size(), 2);
        // Items hold the bare event objects without the sequence wrapper, with unknown fields and
        // key order preserved.
        QCOMPARE(json::dump(result.items[1]),
            QStringLiteral(R"({"id":"v9","action":"created","at":"2024-05-01T10:00:00Z","extra":[1],"code":"ABC"})"));
        // An empty page returns the cursor unchanged as the new cursor.
        QCOMPARE(ProxyJournalPage::parse(Json::parse(page({}, 7).toStdString()), uuid, 7, scope).cursor, 7);
    }
};

QTEST_GUILESS_MAIN(ProxyJournalPageTest)
#include "tst_proxy_journal_page.moc"
