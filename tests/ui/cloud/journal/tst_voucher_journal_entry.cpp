/*
 * Checks how VoucherJournalEntry::of turns one journal entry and a list of events into a display
 * row: a code and a list of "action · time" lines. The rows cover taking the code from the
 * creation event when the entry has none, and capping a long code at 64 characters counted as code
 * points. They also cover labels for known actions with a generic fallback, and times converted to
 * UTC in extended ISO form, where any other form leaves the time empty.
 */
#include "l10n/locale_lookup.h"
#include "ui/cloud/journal/voucher_journal_entry.h"

#include <QTest>

namespace {

// Lets rows write entries as JSON literals.
Json parsed(const char* text)
{
    return Json::parse(text);
}

// Expects the text to be a JSON array. Each element is copied into a QList so the events can
// travel through a QTest column.
QList<Json> parsedList(const char* text)
{
    QList<Json> list;
    for (const Json& entry : Json::parse(text))
        list.append(entry);
    return list;
}

// A run of 'A's, used to land exactly on either side of the 64-character code cap.
QString repeated(qsizetype count)
{
    return QString(count, QLatin1Char('A'));
}

} // namespace

class VoucherJournalEntryTest : public QObject {
    Q_OBJECT
private slots:
    void theRow_data()
    {
        QTest::addColumn<Json>("entry");
        QTest::addColumn<QList<Json>>("events");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("lines");

        const char* created = R"({"action":"created","at":"2025-03-01T10:00:00Z","code":"11111-22222","id":"v1"})";
        const char* revoked = R"({"action":"revoked","at":"2025-03-02T10:00:00Z","id":"v1"})";
        // The revoked entry has no code, so its code must come from the creation event with the
        // same id. The lines list both events, the revocation first.
        QTest::newRow("created and revoked, the code on the creation only")
            << parsed(revoked) << parsedList((std::string("[") + created + "," + revoked + "]").c_str())
            << "11111-22222"
            << QStringList { "Revoked · 2025-03-02T10:00:00 UTC", "Created · 2025-03-01T10:00:00 UTC" };

        const QString code64 = repeated(64);
        const QString code65 = repeated(65);
        // 63 letters and then a character outside the BMP: it is the 64th and stays whole.
        const QString astral = repeated(63) + QString::fromUcs4(U"\U0001F600") + QStringLiteral("B");
        // These entries have no "at" field, so their single line ends right after the separator.
        const auto withCode = [](const QString& code) {
            return Json { { "action", "created" }, { "code", code.toStdString() } };
        };
        QTest::newRow("a code of 64 characters is shown whole")
            << withCode(code64) << QList<Json>() << code64 << QStringList { "Created · " };
        // 65 characters: the first 64 are kept and an ellipsis is appended.
        QTest::newRow("a code of 65 characters is cut after 64")
            << withCode(code65) << QList<Json>() << repeated(64) + QStringLiteral("…") << QStringList { "Created · " };
        // The emoji is two UTF-16 units but one character, so the string holds 65 characters. The
        // cut falls after the emoji rather than between its two halves.
        QTest::newRow("a 4-byte character at position 64")
            << withCode(astral) << QList<Json>() << repeated(63) + QString::fromUcs4(U"\U0001F600") + QStringLiteral("…")
            << QStringList { "Created · " };
        // An empty code on the entry and a numeric code on the event both give an empty code, not
        // "5".
        QTest::newRow("no code at all") << parsed(R"({"action":"created","code":""})")
                                        << parsedList(R"([{"action":"created","code":5}])") << ""
                                        << QStringList { "Created · " };

        QTest::newRow("observed") << parsed(R"({"action":"observed","code":"X"})") << QList<Json>() << "X"
                                  << QStringList { "Observed · " };
        // An unknown action and an action that is not a string both fall back to the generic
        // label.
        QTest::newRow("another action") << parsed(R"({"action":"other","code":"X"})") << QList<Json>() << "X"
                                        << QStringList { "Entry · " };
        QTest::newRow("an action that is no text") << parsed(R"({"action":5,"code":"X"})") << QList<Json>() << "X"
                                                   << QStringList { "Entry · " };

        // The +01:00 offset is removed: 15:05:09 becomes 14:05:09 UTC, and the .123 fraction is
        // dropped.
        QTest::newRow("an offset is converted to UTC")
            << parsed(R"({"action":"created","at":"2025-03-01T15:05:09.123+01:00"})") << QList<Json>() << ""
            << QStringList { "Created · 2025-03-01T14:05:09 UTC" };
        // A number, free words and the compact form without separators all leave the time empty
        // while keeping the label.
        QTest::newRow("a number for the time") << parsed(R"({"action":"revoked","at":17})") << QList<Json>() << ""
                                               << QStringList { "Revoked · " };
        QTest::newRow("words for the time") << parsed(R"({"action":"revoked","at":"yesterday"})") << QList<Json>()
                                            << "" << QStringList { "Revoked · " };
        QTest::newRow("a basic-format time") << parsed(R"({"action":"revoked","at":"20250301T150509Z"})")
                                             << QList<Json>() << "" << QStringList { "Revoked · " };
    }
    void theRow()
    {
        QFETCH(Json, entry);
        QFETCH(QList<Json>, events);
        QFETCH(QString, code);
        QFETCH(QStringList, lines);
        const VoucherJournalEntry row
            = VoucherJournalEntry::of(entry, events, lookupAppLocalizations(AppLocale(QStringLiteral("en"))));
        QCOMPARE(row.code, code);
        QCOMPARE(row.lines, lines);
    }
};

QTEST_GUILESS_MAIN(VoucherJournalEntryTest)
#include "tst_voucher_journal_entry.moc"
