/*
 * Exercises the sheet that edits the list of validity presets, which is stored under one settings
 * key as comma-separated minutes. Editor opens the sheet in a SheetHost, reads rows and their
 * texts by key, and adds a value by typing an amount, choosing a unit and tapping add. The
 * data-driven test pins the checks on a new value and the error each input gives. The other tests
 * cover ordering, removal and reset, loading, failed reads and writes, and a write in progress.
 * The fake settings store's gate and failNext hold or fail its reads and writes, and its call log
 * counts writes.
 */
#include "support/ui/screenshots.h"
#include "support/ui/sheet_host.h"

#include "ui/validity_presets_sheet/validity_presets_sheet.h"

#include <QTest>

using namespace testsupport;

namespace {

// Values are read as minutes in ascending order, for example 30,45,60,1440.
const QString storedKey = QStringLiteral("validity_presets_minutes");

struct Editor : SheetHost {
    // The stored list goes in before the page opens, so its read finds it.
    void store(const QString& minutes) { f.core.settingsValues->values.insert(storedKey, minutes); }
    // Waits on the add button, which shows only once the list has been read; tests that hold or
    // fail the read open on the close button instead.
    bool open() { return SheetHost::open(showValidityPresetsSheet, QStringLiteral("preset-add")); }
    QString stored() const { return f.core.settingsValues->values.value(storedKey); }
    // Counts the fake store's log entries that begin with write, failed writes included.
    int writes() const { return int(f.core.settingsValues->calls.filter(QRegularExpression("^write ")).size()); }
    QStringList rows() const { return keys(QStringLiteral("preset-row-")); }
    // The duration texts of the rows, in order.
    QStringList rowTexts() const
    {
        QStringList texts;
        for (const QString& row : rows())
            texts += labels(row);
        return texts;
    }
    bool add(const QString& amount, const QString& unit)
    {
        type(QStringLiteral("preset-amount"), amount);
        // The unit is chosen only when it differs, and a failed choice ends the add before
        // anything is tapped.
        if (text(QStringLiteral("preset-unit")) != unit && !choose(QStringLiteral("preset-unit"), unit))
            return false;
        return tapKey(f.window(), QStringLiteral("preset-add"));
    }
};

// Turns minutes into row keys, so 30 and 60 become preset-row-30 and preset-row-60.
QStringList rowKeys(const QList<qint64>& minutes)
{
    QStringList keys;
    for (qint64 m : minutes)
        keys.append(QStringLiteral("preset-row-%1").arg(m));
    return keys;
}

} // namespace

class ValidityPresetsSheetTest : public QObject {
    Q_OBJECT
private slots:
    void addingChecksInOrder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("unit");
        // Empty when the value is accepted.
        QTest::addColumn<QString>("error");
        QTest::addColumn<QList<qint64>>("rows");

        const QString enterNumber = "Enter a number greater than zero.";
        const QString tooLong = "Longer than a voucher can be valid.";
        // These rows are shown when nothing is stored.
        const QList<qint64> defaults { 30, 60, 1440 };
        const QString eight = "1,2,3,4,5,6,7,8";
        const QList<qint64> eightRows { 1, 2, 3, 4, 5, 6, 7, 8 };
        QTest::newRow("empty") << ""
                               << ""
                               << "days" << enterNumber << defaults;
        QTest::newRow("letters") << ""
                                 << "abc"
                                 << "days" << enterNumber << defaults;
        QTest::newRow("zero") << ""
                              << "0"
                              << "hours" << enterNumber << defaults;
        QTest::newRow("negative") << ""
                                  << "-5"
                                  << "minutes" << enterNumber << defaults;
        // For huge numbers the sign decides the message: the negative one asks for a number above
        // zero, while the positive one is too long.
        QTest::newRow("negative beyond 64 bits") << ""
                                                 << "-99999999999999999999"
                                                 << "days" << enterNumber << defaults;
        QTest::newRow("digits beyond 64 bits") << ""
                                               << "99999999999999999999"
                                               << "minutes" << tooLong << defaults;
        // 694 days is 999,360 minutes, inside the one-million-minute limit that the million and
        // million-and-one rows pin; 695 days is 1,000,800 minutes and too long.
        QTest::newRow("694 days") << ""
                                  << "694"
                                  << "days"
                                  << "" << QList<qint64> { 30, 60, 1440, 999'360 };
        QTest::newRow("695 days") << ""
                                  << "695"
                                  << "days" << tooLong << defaults;
        // Times 1440 this wraps around 64 bits to 704 minutes.
        QTest::newRow("days whose minutes wrap") << ""
                                                 << "12810238940076078"
                                                 << "days" << tooLong << defaults;
        // Times 60 this wraps to 44 minutes.
        QTest::newRow("hours whose minutes wrap") << ""
                                                  << "307445734561825861"
                                                  << "hours" << tooLong << defaults;
        QTest::newRow("the largest amount") << ""
                                            << "9223372036854775807"
                                            << "minutes" << tooLong << defaults;
        QTest::newRow("a million minutes") << ""
                                           << "1000000"
                                           << "minutes"
                                           << "" << QList<qint64> { 30, 60, 1440, 1'000'000 };
        QTest::newRow("a million and one") << ""
                                           << "1000001"
                                           << "minutes" << tooLong << defaults;
        // One day is 1440 minutes, which is already a default, and the error names it in the
        // chosen unit.
        QTest::newRow("already there") << ""
                                       << "1"
                                       << "days"
                                       << "1 day is already there." << defaults;
        // Spaces around the amount are dropped, and 45 lands between 30 and 60.
        QTest::newRow("45 minutes in order") << ""
                                             << " 45 "
                                             << "minutes"
                                             << "" << QList<qint64> { 30, 45, 60, 1440 };
        // At eight presets a ninth is refused, but a duplicate is reported first even at the
        // limit.
        QTest::newRow("eight is the limit") << eight << "9"
                                            << "minutes"
                                            << "Remove one first — 8 is the limit." << eightRows;
        QTest::newRow("duplicate before the limit") << eight << "8"
                                                    << "minutes"
                                                    << "8 min is already there." << eightRows;
    }
    void addingChecksInOrder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, amount);
        QFETCH(QString, unit);
        QFETCH(QString, error);
        QFETCH(QList<qint64>, rows);
        Editor e;
        // Only rows with a stored list write one; the others read no stored value and show the
        // defaults.
        if (!stored.isEmpty())
            e.store(stored);
        QVERIFY(e.open());
        QVERIFY(e.add(amount, unit));
        // An accepted value writes once, removes any error and empties the amount. A refused one
        // writes nothing and keeps both the typed amount and the rows.
        if (error.isEmpty()) {
            QVERIFY(spinUntil([&] { return e.rows() == rowKeys(rows); }));
            QCOMPARE(e.writes(), 1);
            QVERIFY(!e.key("preset-error"));
            QCOMPARE(e.text("preset-amount"), QString());
        } else {
            QCOMPARE(e.text("preset-error"), error);
            QCOMPARE(e.writes(), 0);
            QCOMPARE(e.text("preset-amount"), amount);
            QCOMPARE(e.rows(), rowKeys(rows));
        }
        // The unit stays whatever the outcome.
        QCOMPARE(e.text("preset-unit"), unit);
    }

    void anAddedValueIsStoredInOrderAndShownByItsDuration()
    {
        Editor e;
        QVERIFY(e.open());
        QCOMPARE(e.rowTexts(), (QStringList { "30 min", "1 hour", "1 day" }));
        QVERIFY(e.add("45", "minutes"));
        QVERIFY(spinUntil([&] { return e.rows().size() == 4; }));
        // 45 is stored and shown in ascending order, while 60 and 1440 show as 1 hour and 1 day.
        QCOMPARE(e.rowTexts(), (QStringList { "30 min", "45 min", "1 hour", "1 day" }));
        QCOMPARE(e.stored(), "30,45,60,1440");
        QVERIFY(e.add("36", "hours"));
        QVERIFY(spinUntil([&] { return e.rows().size() == 5; }));
        // 36 hours is 2160 minutes, last in order, and it is shown in hours rather than days.
        QCOMPARE(e.stored(), "30,45,60,1440,2160");
        QCOMPARE(e.rowTexts().last(), "36 hours");
    }

    void editingTheAmountClearsTheError()
    {
        Editor e;
        QVERIFY(e.open());
        QVERIFY(e.add("0", "days"));
        QVERIFY(e.key("preset-error"));
        QTest::keyClick(e.key("preset-amount"), Qt::Key_5);
        // Any edit of the amount removes the error.
        QVERIFY(!e.key("preset-error"));
        // The error of a second try stands on its own, after a change of the list too.
        QVERIFY(e.add("1", "days"));
        QCOMPARE(e.text("preset-error"), "1 day is already there.");
        QVERIFY(tapKey(e.f.window(), "preset-remove-1440"));
        QVERIFY(spinUntil([&] { return e.rows().size() == 2; }));
        // The failed add kept 1 in the amount and days as the unit, so tapping add alone now adds
        // 1440 again, with no error left from the earlier try.
        QVERIFY(tapKey(e.f.window(), "preset-add"));
        QVERIFY(spinUntil([&] { return e.rows().size() == 3; }));
        QVERIFY(!e.key("preset-error"));
    }

    void removingKeepsTheLastPresetAndResetRestoresTheDefaults()
    {
        Editor e;
        e.store("30,60");
        QVERIFY(e.open());
        // Reset is available while the list differs from the defaults and is disabled once it
        // matches them.
        QVERIFY(e.enabled("preset-reset"));
        QVERIFY(e.enabled("preset-remove-30"));
        QVERIFY(tapKey(e.f.window(), "preset-remove-30"));
        QVERIFY(spinUntil([&] { return e.rows() == QStringList { "preset-row-60" }; }));
        QCOMPARE(e.stored(), "60");
        // The last remaining preset cannot be removed.
        QVERIFY(!e.enabled("preset-remove-60"));
        QVERIFY(tapKey(e.f.window(), "preset-reset"));
        QVERIFY(spinUntil([&] { return e.rows().size() == 3; }));
        QCOMPARE(e.rowTexts(), (QStringList { "30 min", "1 hour", "1 day" }));
        QCOMPARE(e.stored(), "30,60,1440");
        QVERIFY(!e.enabled("preset-reset"));
    }

    void theListShowsOnceTheReadArrives()
    {
        Editor e;
        // Closing the gate holds the store's read, so the sheet stays loading without its add
        // button until the gate opens.
        e.f.core.settingsValues->gate.close();
        QVERIFY(e.SheetHost::open(showValidityPresetsSheet, "editor-close"));
        QVERIFY(spinUntil([&] { return e.loading(); }));
        QVERIFY(!e.key("preset-add"));
        e.f.core.settingsValues->gate.open();
        QVERIFY(spinUntil([&] { return e.rows().size() == 3; }));
        QVERIFY(!e.loading());
    }

    void aFailedReadKeepsTheProgressIndicator()
    {
        Editor e;
        // The next read fails; the sheet keeps its progress indicator, shows no add button, and
        // can still be closed.
        e.f.core.settingsValues->failNext("read", "locked");
        QVERIFY(e.SheetHost::open(showValidityPresetsSheet, "editor-close"));
        QVERIFY(spinUntil([&] { return e.f.core.settingsValues->calls.contains("read " + storedKey); }));
        // The wait above ends once the read is logged, so pending events are handled first to let
        // the failure reach the sheet before loading is checked.
        QCoreApplication::processEvents();
        QVERIFY(e.loading());
        QVERIFY(!e.key("preset-add"));
        QVERIFY(e.close());
    }

    void aFailedWriteKeepsTheShownList()
    {
        Editor e;
        QVERIFY(e.open());
        // The next write fails but is still logged as one write. The add button comes back, the
        // amount is cleared, no error is shown, the stored value stays absent and the rows are
        // unchanged.
        e.f.core.settingsValues->failNext("write", "locked");
        QVERIFY(e.add("2", "days"));
        QVERIFY(spinUntil([&] { return e.writes() == 1 && e.enabled("preset-add"); }));
        QCOMPARE(e.rows(), rowKeys({ 30, 60, 1440 }));
        QCOMPARE(e.text("preset-amount"), QString());
        QVERIFY(!e.key("preset-error"));
        QVERIFY(!e.f.core.settingsValues->values.contains(storedKey));
    }

    void aWriteInProgressHoldsTheOtherChanges()
    {
        Editor e;
        QVERIFY(e.open());
        e.f.core.settingsValues->gate.close();
        QVERIFY(e.add("2", "days"));
        // While the held write is pending, add and removal are disabled; they come back once it
        // completes.
        QVERIFY(spinUntil([&] { return !e.enabled("preset-add"); }));
        QVERIFY(!e.enabled("preset-reset"));
        QVERIFY(!e.enabled("preset-remove-30"));
        e.f.core.settingsValues->gate.open();
        QVERIFY(spinUntil([&] { return e.rows().size() == 4; }));
        QVERIFY(e.enabled("preset-add"));
        QVERIFY(e.enabled("preset-remove-30"));
    }

    void aNewPageStartsAtDaysWithAnEmptyAmount()
    {
        Editor e;
        QVERIFY(e.open());
        QCOMPARE(e.text("preset-unit"), "days");
        QCOMPARE(e.text("preset-amount"), QString());
        QCOMPARE(qobject_cast<QLineEdit*>(e.key("preset-amount"))->placeholderText(), "e.g. 10");
        QVERIFY(e.choose("preset-unit", "minutes"));
        e.type("preset-amount", "12");
        // Each opening starts over at days with an empty amount, whatever was chosen or typed
        // before closing.
        QVERIFY(e.close());
        QVERIFY(e.open());
        QCOMPARE(e.text("preset-unit"), "days");
        QCOMPARE(e.text("preset-amount"), QString());
    }

    void screenshot()
    {
        Editor e;
        QVERIFY(e.open());
        // The grab is taken only after settled() reports true, and it must produce a non-empty
        // result.
        QVERIFY(e.settled());
        QVERIFY(!grabTo(e.f.window(), "validity-presets").isEmpty());
    }
};

QTEST_MAIN(ValidityPresetsSheetTest)
#include "tst_validity_presets_sheet.moc"
