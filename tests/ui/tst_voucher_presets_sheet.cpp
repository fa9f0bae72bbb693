/*
 * Tests the voucher preset editor sheet, driving it by widget keys through SheetHost. Editor can
 * seed the stored settings value before the page opens, records every list the sheet publishes,
 * and counts the writes logged by the fake settings store. The tests cover the order of the
 * validation checks and their messages, how an added preset is stored, plain-text labels, clearing
 * the error, removal and reset, defaults that follow the language, and a read that is held back or
 * fails. They also cover a failed write, a page that starts fresh each time, the public entry
 * point and a screenshot. Rows are found by keys of the form "vpreset-row-" plus the label, so
 * their order on screen can be compared directly.
 */
#include "support/ui/screenshots.h"
#include "support/ui/sheet_host.h"

#include "l10n/default_voucher_presets.h"
#include "l10n/voucher_labels.h"
#include "ui/voucher_presets_sheet/voucher_presets_sheet.h"
#include "ui/voucher_presets_sheet/voucher_presets_view.h"

#include <QTest>

using namespace testsupport;

namespace {

// The settings key the sheet reads and writes; tests seed it and decode it to see what was saved.
const QString storedKey = QStringLiteral("voucher_presets");
// Row keys of the English defaults in order, shown when nothing is stored.
const QStringList defaultRows { "vpreset-row-1-hour guest", "vpreset-row-Day pass", "vpreset-row-Week pass",
    "vpreset-row-Conference · 5" };

// Defaults are one hour, one guest and one voucher.
VoucherPreset preset(const QString& label, qint64 minutes = 60, qint64 guests = 1, qint64 count = 1)
{
    VoucherPreset p;
    p.label = label;
    p.minutes = minutes;
    p.guests = guests;
    p.count = count;
    return p;
}

struct Editor : SheetHost {
    // Every list the editor published, in order.
    QList<QList<VoucherPreset>> published;

    // The stored list goes in before the page opens, so its read finds it.
    void store(const QList<VoucherPreset>& presets)
    {
        // Inserted straight into the fake store, not through a write, so writes() counts only the
        // sheet's own writes.
        f.core.settingsValues->values.insert(storedKey, encodeVoucherPresets(presets));
    }
    bool open(const QString& readyKey = QStringLiteral("vpreset-add"))
    {
        // The ready key defaults to the add button, which only appears once the stored list has
        // been read.
        return SheetHost::open(
            [this](QWidget* context) {
                // Each published list is recorded in order, and the callback finishes at once.
                return showVoucherPresetsSheet(context, [this](QList<VoucherPreset> presets) -> QCoro::Task<> {
                    published.append(presets);
                    co_return;
                });
            },
            readyKey);
    }
    std::optional<QList<VoucherPreset>> stored() const
    {
        // Decodes whatever is stored under the key; after a failed write with nothing seeded it is
        // empty.
        return decodeVoucherPresets(f.core.settingsValues->values.value(storedKey));
    }
    // Counts the fake store's logged calls that start with "write ".
    int writes() const { return int(f.core.settingsValues->calls.filter(QRegularExpression("^write ")).size()); }
    QStringList rows() const { return keys(QStringLiteral("vpreset-row-")); }
    bool add(const QString& label, const QString& amount, const QString& unit, const QString& guests = "1",
        const QString& count = "1")
    {
        type("vpreset-label", label);
        type("vpreset-amount", amount);
        type("vpreset-guests", guests);
        type("vpreset-count", count);
        // The unit is chosen only when it differs from the current one; false is returned if it
        // cannot be chosen. The result of the tap says only that the button was pressed, not that
        // the preset was accepted.
        if (text("vpreset-unit") != unit && !choose("vpreset-unit", unit))
            return false;
        return tapKey(f.window(), "vpreset-add");
    }
};

// Six presets reach the limit; each is 60·i minutes long so they differ.
QList<VoucherPreset> sixPresets()
{
    QList<VoucherPreset> presets;
    for (int i = 1; i <= 6; ++i)
        presets.append(preset(QStringLiteral("Preset %1").arg(i), 60 * i));
    return presets;
}

} // namespace

class VoucherPresetsSheetTest : public QObject {
    Q_OBJECT
private slots:
    void addingChecksInOrder_data()
    {
        QTest::addColumn<QList<VoucherPreset>>("stored");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("guests");
        QTest::addColumn<QString>("count");
        // Empty when the preset is accepted.
        QTest::addColumn<QString>("error");

        const QString needName = "Give the preset a name.";
        const QString needValidity = "Enter a validity greater than zero.";
        const QString tooLong = "Longer than a voucher can be valid.";
        const QString needPositive = "Guests and count must be at least one.";
        // An empty list means nothing is seeded (see the isEmpty check below), so the English
        // defaults load.
        const QList<VoucherPreset> defaults;
        // The name is checked first: amount and guests are also bad here, but only the name
        // message shows.
        QTest::newRow("label of spaces") << defaults << "   "
                                         << ""
                                         << "days"
                                         << "0"
                                         << "0" << needName;
        // Amount is checked before guests, so guests 0 is not reported.
        QTest::newRow("no amount") << defaults << "Lobby"
                                   << ""
                                   << "days"
                                   << "0"
                                   << "1" << needValidity;
        QTest::newRow("amount not a number") << defaults << "Lobby"
                                             << "abc"
                                             << "days"
                                             << "1"
                                             << "1" << needValidity;
        QTest::newRow("amount zero") << defaults << "Lobby"
                                     << "0"
                                     << "hours"
                                     << "1"
                                     << "1" << needValidity;
        // 695 days is 1,000,800 minutes, which is rejected as longer than a voucher can be valid.
        QTest::newRow("695 days") << defaults << "Lobby"
                                  << "695"
                                  << "days"
                                  << "0"
                                  << "1" << tooLong;
        // 12810238940076078 days × 1440 = 18,446,744,073,709,552,320 minutes, which is 704 more
        // than 2^64, so a wrapping multiply would give a valid-looking 704 minutes; it must still
        // be rejected as too long.
        QTest::newRow("days whose minutes wrap") << defaults << "Lobby"
                                                 << "12810238940076078"
                                                 << "days"
                                                 << "1"
                                                 << "1" << tooLong;
        // A number too big for 64 bits is reported as too long, not as invalid.
        QTest::newRow("amount beyond 64 bits") << defaults << "Lobby"
                                               << "99999999999999999999"
                                               << "minutes"
                                               << "1"
                                               << "1" << tooLong;
        QTest::newRow("no guests") << defaults << "Lobby"
                                   << "2"
                                   << "hours"
                                   << "0"
                                   << "1" << needPositive;
        QTest::newRow("no vouchers") << defaults << "Lobby"
                                     << "2"
                                     << "hours"
                                     << "1"
                                     << "0" << needPositive;
        // A negative number too big for 64 bits falls under the guests-and-count rule.
        QTest::newRow("guests below 64 bits") << defaults << "Lobby"
                                              << "2"
                                              << "hours"
                                              << "-99999999999999999999"
                                              << "1" << needPositive;
        // Empty or non-numeric guests and count are taken as one; the accepted preset is checked
        // as 1 guest and 1 voucher.
        QTest::newRow("empty and letters count as one") << defaults << "Lobby"
                                                        << "2"
                                                        << "hours"
                                                        << ""
                                                        << "x"
                                                        << "";
        // Duplicates are found regardless of case, and the message quotes the label as typed.
        QTest::newRow("duplicate ignoring case") << QList<VoucherPreset> { preset("day pass", 1440) } << "Day pass"
                                                 << "1"
                                                 << "days"
                                                 << "1"
                                                 << "1"
                                                 << "There is already a preset called “Day pass”.";
        QTest::newRow("six is the limit") << sixPresets() << "Lobby"
                                          << "1"
                                          << "days"
                                          << "1"
                                          << "1"
                                          << "Remove one first — 6 is the limit.";
        // The duplicate check comes before the limit check; the label is trimmed before comparing
        // and in the message.
        QTest::newRow("duplicate before the limit") << sixPresets() << " preset 3 "
                                                    << "1"
                                                    << "days"
                                                    << "1"
                                                    << "1"
                                                    << "There is already a preset called “preset 3”.";
    }
    void addingChecksInOrder()
    {
        QFETCH(QList<VoucherPreset>, stored);
        QFETCH(QString, label);
        QFETCH(QString, amount);
        QFETCH(QString, unit);
        QFETCH(QString, guests);
        QFETCH(QString, count);
        QFETCH(QString, error);
        Editor e;
        // Seeding only non-empty lists keeps "nothing stored" possible for the default cases.
        if (!stored.isEmpty())
            e.store(stored);
        QVERIFY(e.open());
        const QStringList before = e.rows();
        // Passes for rejected presets too, since add() reports only the tap.
        QVERIFY(e.add(label, amount, unit, guests, count));
        if (error.isEmpty()) {
            QVERIFY(spinUntil([&] { return e.rows().size() == before.size() + 1; }));
            // An accepted preset causes exactly one write.
            QCOMPARE(e.writes(), 1);
            QVERIFY(!e.key("vpreset-error"));
            // Every accepted case asks for 2 hours, stored as 120 minutes, with the trimmed label.
            QCOMPARE(e.stored()->last(), preset(label.trimmed(), 120, 1, 1));
        } else {
            QCOMPARE(e.text("vpreset-error"), error);
            QCOMPARE(e.writes(), 0);
            QCOMPARE(e.rows(), before);
            // A rejected preset leaves the typed label and amount in place for correction.
            QCOMPARE(e.text("vpreset-label"), label);
            QCOMPARE(e.text("vpreset-amount"), amount);
        }
        // The unit stays as chosen whether the preset is accepted or rejected.
        QCOMPARE(e.text("vpreset-unit"), unit);
    }

    void anAddedPresetIsStoredTrimmedInMinutesAtTheEnd()
    {
        Editor e;
        QVERIFY(e.open());
        QVERIFY(e.add(" Weekend ", "3", "days", "2", "3"));
        // Four defaults plus the new one.
        QVERIFY(spinUntil([&] { return e.rows().size() == 5; }));
        QCOMPARE(e.rows().last(), "vpreset-row-Weekend");
        // 3 days are stored as 4320 minutes; the label is stored trimmed.
        const VoucherPreset weekend = preset("Weekend", 4320, 2, 3);
        QCOMPARE(e.stored()->last(), weekend);
        // The row shows the label and a localized summary of the preset.
        QCOMPARE(e.labels("vpreset-row-Weekend"),
            (QStringList { "Weekend", VoucherPresetLabels::summary(weekend, e.f.context().l10n()) }));
        QCOMPARE(e.published.size(), 1);
        // The single published list is the one that was stored.
        QCOMPARE(e.published.last(), *e.stored());
        // The inputs are ready for the next one; the unit stays.
        QCOMPARE(e.text("vpreset-label"), QString());
        QCOMPARE(e.text("vpreset-amount"), QString());
        QCOMPARE(e.text("vpreset-guests"), "1");
        QCOMPARE(e.text("vpreset-count"), "1");
        QCOMPARE(e.text("vpreset-unit"), "days");
    }

    void aSyncedLabelShowsAsItIs()
    {
        // Labels may come from another device through the synced settings.
        Editor e;
        // Markup in a label coming from elsewhere must show as literal text.
        const QString label = "<b>Bar</b> & grill";
        e.store({ preset(label), preset("Day pass", 1440) });
        QVERIFY(e.open());
        auto* name = qobject_cast<QLabel*>(byText(e.key("vpreset-row-" + label), label));
        QVERIFY(name);
        QCOMPARE(name->textFormat(), Qt::PlainText);
        // With two presets the remove button is enabled.
        QVERIFY(e.enabled("vpreset-remove-" + label));
    }

    void editingAnyInputClearsTheError_data()
    {
        QTest::addColumn<QString>("input");
        for (const char* input : { "vpreset-label", "vpreset-amount", "vpreset-guests", "vpreset-count" })
            QTest::newRow(input) << input;
    }
    void editingAnyInputClearsTheError()
    {
        QFETCH(QString, input);
        Editor e;
        QVERIFY(e.open());
        // Amount 0 raises the validity error, giving each row an error to clear.
        QVERIFY(e.add("Lobby", "0", "days"));
        QVERIFY(e.key("vpreset-error"));
        // One keystroke in any of the four inputs removes the error.
        QTest::keyClick(e.key(input), Qt::Key_7);
        QVERIFY(!e.key("vpreset-error"));
    }

    void removingGoesByPositionAndResetRestoresTheDefaults()
    {
        Editor e;
        QVERIFY(e.open());
        QCOMPARE(e.rows(), defaultRows);
        // Reset is disabled while the list matches the defaults.
        QVERIFY(!e.enabled("vpreset-reset"));
        // Removing the second default keeps the others in their order.
        QVERIFY(tapKey(e.f.window(), "vpreset-remove-Day pass"));
        QVERIFY(spinUntil([&] { return e.rows().size() == 3; }));
        QCOMPARE(e.rows(), (QStringList { defaultRows[0], defaultRows[2], defaultRows[3] }));
        QVERIFY(e.enabled("vpreset-reset"));
        for (const QString label : { "1-hour guest", "Week pass" }) {
            QVERIFY(tapKey(e.f.window(), "vpreset-remove-" + label));
            QVERIFY(spinUntil([&] { return !e.rows().contains("vpreset-row-" + label); }));
        }
        QCOMPARE(e.rows(), QStringList { defaultRows[3] });
        // The last remaining preset cannot be removed.
        QVERIFY(!e.enabled("vpreset-remove-Conference · 5"));
        QVERIFY(tapKey(e.f.window(), "vpreset-reset"));
        QVERIFY(spinUntil([&] { return e.rows() == defaultRows; }));
        const QList<VoucherPreset> defaults = defaultVoucherPresets(e.f.context().l10n());
        QCOMPARE(*e.stored(), defaults);
        QVERIFY(!e.enabled("vpreset-reset"));
        // Every write was published, the last one with the defaults.
        QCOMPARE(e.published.size(), 4);
        QCOMPARE(e.published.last(), defaults);
    }

    void theDefaultsFollowTheLanguage()
    {
        Editor e;
        // The stored list is seeded with the English defaults.
        e.store(defaultVoucherPresets(e.f.context().l10n()));
        QVERIFY(e.open());
        QVERIFY(!e.enabled("vpreset-reset"));
        // After switching to German, the stored English labels no longer match the defaults, so
        // reset becomes enabled and the texts are shown in German.
        e.f.localization.setLocale(AppLocale(QStringLiteral("de")));
        const AppLocalizations german = e.f.context().l10n();
        // The stored English labels are no longer this language's defaults.
        QVERIFY(e.enabled("vpreset-reset"));
        QVERIFY(byText(e.f.window(), german.vpresetsTitle()));
        QVERIFY(byText(e.f.window(), german.presetsReset()));
        QVERIFY(tapKey(e.f.window(), "vpreset-reset"));
        QVERIFY(spinUntil([&] { return e.rows().contains("vpreset-row-" + german.presetDayPass()); }));
        // Reset stores the German defaults.
        QCOMPARE(*e.stored(), defaultVoucherPresets(german));
    }

    void theListShowsOnceTheReadArrives()
    {
        Editor e;
        // Closing the gate holds back the settings read, so the page opens with no add button;
        // readiness is taken from the close key instead.
        e.f.core.settingsValues->gate.close();
        QVERIFY(e.open("editor-close"));
        QVERIFY(spinUntil([&] { return e.loading(); }));
        QVERIFY(!e.key("vpreset-add"));
        e.f.core.settingsValues->gate.open();
        QVERIFY(spinUntil([&] { return e.rows() == defaultRows; }));
        QVERIFY(!e.loading());
    }

    void aFailedReadKeepsTheProgressIndicator()
    {
        Editor e;
        // The next read fails, so the test waits for the read to be logged and then lets events
        // run so the failure is handled.
        e.f.core.settingsValues->failNext("read", "locked");
        QVERIFY(e.open("editor-close"));
        QVERIFY(spinUntil([&] { return e.f.core.settingsValues->calls.contains("read " + storedKey); }));
        QCoreApplication::processEvents();
        // After a failed read the indicator stays up and no editing is offered.
        QVERIFY(e.loading());
        QVERIFY(!e.key("vpreset-add"));
        QVERIFY(e.close());
    }

    void aFailedWriteKeepsTheShownListAndPublishesNothing()
    {
        Editor e;
        QVERIFY(e.open());
        // The write fails: the shown list stays as it was, no error is shown, and nothing is
        // published or stored.
        e.f.core.settingsValues->failNext("write", "locked");
        QVERIFY(e.add("Lobby", "2", "hours", "4", "5"));
        QVERIFY(spinUntil([&] { return e.writes() == 1 && e.enabled("vpreset-add"); }));
        QCOMPARE(e.rows(), defaultRows);
        QVERIFY(!e.key("vpreset-error"));
        // The inputs are reset even though the write failed.
        QCOMPARE(e.text("vpreset-label"), QString());
        QCOMPARE(e.text("vpreset-guests"), "1");
        QVERIFY(e.published.isEmpty());
        QVERIFY(!e.stored());
    }

    // Unit and inputs changed on one page do not carry over to a newly opened one.
    void aNewPageStartsAtDaysWithEmptyInputs()
    {
        Editor e;
        QVERIFY(e.open());
        QVERIFY(e.choose("vpreset-unit", "hours"));
        e.type("vpreset-label", "Half");
        e.type("vpreset-guests", "3");
        QVERIFY(e.close());
        QVERIFY(e.open());
        QCOMPARE(e.text("vpreset-unit"), "days");
        QCOMPARE(e.text("vpreset-label"), QString());
        QCOMPARE(e.text("vpreset-amount"), QString());
        QCOMPARE(e.text("vpreset-guests"), "1");
        QCOMPARE(e.text("vpreset-count"), "1");
    }

    void thePublicEntryOpensTheSameEditor()
    {
        Editor e;
        // The cast picks the one-argument overload, which takes no publish callback.
        QVERIFY(
            e.SheetHost::open(static_cast<QCoro::Task<void> (*)(QWidget*)>(showVoucherPresetsSheet), "vpreset-add"));
        QCOMPARE(e.rows(), defaultRows);
        QVERIFY(byText(e.f.window(), "Quick-create presets"));
        QVERIFY(byText(e.f.window(), "One-tap templates on the create form."));
        QVERIFY(e.close());
    }

    void screenshot()
    {
        Editor e;
        QVERIFY(e.open());
        // The page is allowed to settle before it is grabbed.
        QVERIFY(e.settled());
        QVERIFY(!grabTo(e.f.window(), "voucher-presets").isEmpty());
    }
};

QTEST_MAIN(VoucherPresetsSheetTest)
#include "tst_voucher_presets_sheet.moc"
