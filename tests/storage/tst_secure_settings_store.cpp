/*
 * Checks SecureSettingsStore against an in-memory FakeKeyValueStore. It covers both what the
 * getters return for given stored text and the exact sequence of writes and removes the setters
 * issue. Each test builds a fresh Fixture, seeds the fake's values directly, and runs the store's
 * asynchronous calls to completion with runTask. It then compares the result or the recorded call
 * log. Data-driven cases pair a _data function that adds rows with a body that QFETCHes them, and
 * failures injected into the fake must reach the caller as StateError.
 */
#include "storage/secure_settings_store.h"
#include "storage/store_errors.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"

#include <QTest>

using testsupport::FakeKeyValueStore;
using testsupport::runTask;

namespace {

using Minutes = QList<qint64>;

// The store and the test share ownership of the fake, so a test can inspect kv->values and
// kv->calls after the store acts. kv is declared before store, so it is initialised first and
// already exists when store is built from it.
struct Fixture {
    std::shared_ptr<FakeKeyValueStore> kv = std::make_shared<FakeKeyValueStore>();
    SecureSettingsStore store { kv };

    // Keeps every logged call that does not start with "read ", in order. Tests can then compare
    // only "write key=value" and "remove key" entries, however many reads the store makes along
    // the way.
    QStringList writes() const
    {
        QStringList result;
        for (const QString& call : kv->calls) {
            if (!call.startsWith(u"read "))
                result.append(call);
        }
        return result;
    }
};

// The expected day starts in the review tests are local midnights built with this helper, matching
// how the store writes them without a zone suffix.
QDateTime local(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

} // namespace

class SecureSettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    // The stored code must match a listed code exactly. "PT-pt" differs from "pt-PT" only by case
    // and is still rejected, and "en-GB" is rejected although "en" is accepted. Absent and
    // rejected values both read as nullopt.
    void languageAcceptsOnlyListedCodes_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("absent") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("en") << std::optional<QString>("en") << std::optional<QString>("en");
        QTest::newRow("pt-PT") << std::optional<QString>("pt-PT") << std::optional<QString>("pt-PT");
        QTest::newRow("other case") << std::optional<QString>("PT-pt") << std::optional<QString>();
        QTest::newRow("unlisted") << std::optional<QString>("zh") << std::optional<QString>();
        QTest::newRow("with region") << std::optional<QString>("en-GB") << std::optional<QString>();
    }
    void languageAcceptsOnlyListedCodes()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(std::optional<QString>, expected);
        Fixture f;
        // Only rows with a value are seeded, so the absent row exercises a missing key rather than
        // empty text.
        if (stored)
            f.kv->values.insert("app_language", *stored);
        QCOMPARE(runTask(f.store.getLanguage()), expected);
    }

    void languageOfNoneIsRemoved()
    {
        Fixture f;
        runTask(f.store.setLanguage(QString("de")));
        runTask(f.store.setLanguage(std::nullopt));
        // Setting nullopt removes the key instead of writing an empty value, so the log shows the
        // earlier write followed by a remove.
        QCOMPARE(f.writes(), (QStringList { "write app_language=de", "remove app_language" }));
    }

    void validityPresetsRead_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<Minutes>("expected");
        // These three durations are what the store returns whenever nothing usable is left after
        // parsing.
        const Minutes defaults { 30, 60, 1440 };
        QTest::newRow("absent") << std::optional<QString>() << defaults;
        QTest::newRow("empty") << std::optional<QString>("") << defaults;
        QTest::newRow("nothing usable") << std::optional<QString>("abc, 0,-3") << defaults;
        // " 90" is trimmed to 90, "abc" is dropped, the repeated 30 is kept once, and 0 and
        // 2000000 fall outside the range. The result is sorted ascending, giving {30, 90}.
        QTest::newRow("mixed pieces") << std::optional<QString>(" 90,abc,30,30,0,2000000") << Minutes { 30, 90 };
        // Both 1 and 1000000 are inclusive limits, while 1000001 is just outside and is dropped.
        QTest::newRow("bounds") << std::optional<QString>("1000000,1,1000001") << Minutes { 1, 1000000 };
        QTest::newRow("fraction is no integer") << std::optional<QString>("15.5,45") << Minutes { 45 };
        // After sorting, only the eight smallest values survive, so 90 is cut.
        QTest::newRow("nine values keep the eight smallest")
            << std::optional<QString>("90,80,70,60,50,40,30,20,10") << Minutes { 10, 20, 30, 40, 50, 60, 70, 80 };
    }
    void validityPresetsRead()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(Minutes, expected);
        Fixture f;
        if (stored)
            f.kv->values.insert("validity_presets_minutes", *stored);
        QCOMPARE(runTask(f.store.getValidityPresets()), expected);
    }

    void validityPresetsWrite_data()
    {
        QTest::addColumn<Minutes>("given");
        QTest::addColumn<QString>("stored");
        // Writing normalises the same way. Ten values become the eight smallest joined by commas
        // without spaces, and repeats, 0 and 1000001 are dropped to leave "15,60". The empty row
        // passes whether the key holds empty text or is absent, since value() returns an empty
        // QString for a missing key.
        QTest::newRow("ten values") << Minutes { 100, 90, 80, 70, 60, 50, 40, 30, 20, 10 } << "10,20,30,40,50,60,70,80";
        QTest::newRow("repeats and out of range") << Minutes { 60, 0, 60, 1000001, 15 } << "15,60";
        QTest::newRow("empty") << Minutes {} << "";
    }
    void validityPresetsWrite()
    {
        QFETCH(Minutes, given);
        QFETCH(QString, stored);
        Fixture f;
        runTask(f.store.setValidityPresets(given));
        QCOMPARE(f.kv->values.value("validity_presets_minutes"), stored);
        const Minutes readBack = runTask(f.store.getValidityPresets());
        // The round trip ties stored text to normalizeValidityPresets: an empty input reads back
        // as the defaults, anything else as its normalised form.
        QCOMPARE(readBack, (given.isEmpty() ? Minutes { 30, 60, 1440 } : normalizeValidityPresets(given)));
    }

    void flags_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("expected");
        const auto none = std::optional<QString>();
        // For these three flags only the exact text "true" is true. Absence, "True" and "1" all
        // read false.
        for (const char* key : { "biometric_lock_enabled", "onboarding_seen", "menu_bar_mode_enabled" }) {
            QTest::addRow("%s absent", key) << key << none << false;
            QTest::addRow("%s true", key) << key << std::optional<QString>("true") << true;
            QTest::addRow("%s True", key) << key << std::optional<QString>("True") << false;
            QTest::addRow("%s 1", key) << key << std::optional<QString>("1") << false;
        }
        // wifi_visible defaults the other way. Only the exact text "false" turns it off, so
        // "False", "no" and empty text all read true.
        QTest::newRow("wifi absent") << "wifi_visible" << none << true;
        QTest::newRow("wifi false") << "wifi_visible" << std::optional<QString>("false") << false;
        QTest::newRow("wifi False") << "wifi_visible" << std::optional<QString>("False") << true;
        QTest::newRow("wifi no") << "wifi_visible" << std::optional<QString>("no") << true;
        QTest::newRow("wifi empty") << "wifi_visible" << std::optional<QString>("") << true;
    }
    void flags()
    {
        QFETCH(QString, key);
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, expected);
        Fixture f;
        if (stored)
            f.kv->values.insert(key, *stored);
        bool read = false;
        // Picks the getter matching the row's key; every key not named here falls through to
        // getWifiVisible.
        if (key == "biometric_lock_enabled")
            read = runTask(f.store.getBiometricLock());
        else if (key == "onboarding_seen")
            read = runTask(f.store.getOnboardingSeen());
        else if (key == "menu_bar_mode_enabled")
            read = runTask(f.store.getMenuBarMode());
        else
            read = runTask(f.store.getWifiVisible());
        QCOMPARE(read, expected);
    }

    void flagWrites()
    {
        Fixture f;
        runTask(f.store.setBiometricLock(true));
        runTask(f.store.setMenuBarMode(false));
        runTask(f.store.setWifiVisible(false));
        runTask(f.store.setOnboardingSeen());
        // Booleans are written as lowercase "true"/"false", one write per call in call order.
        // setOnboardingSeen takes no argument and writes true.
        QCOMPARE(f.writes(),
            (QStringList { "write biometric_lock_enabled=true", "write menu_bar_mode_enabled=false",
                "write wifi_visible=false", "write onboarding_seen=true" }));
    }

    void lastCustomMinutes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<qint64>>("expected");
        // Only a positive integer text is accepted, with "1" the smallest. Zero, negatives,
        // non-numeric text, empty text and "2.5" all read nullopt.
        QTest::newRow("valid") << "45" << std::optional<qint64>(45);
        QTest::newRow("one") << "1" << std::optional<qint64>(1);
        QTest::newRow("zero") << "0" << std::optional<qint64>();
        QTest::newRow("negative") << "-5" << std::optional<qint64>();
        QTest::newRow("text") << "x" << std::optional<qint64>();
        QTest::newRow("empty") << "" << std::optional<qint64>();
        QTest::newRow("fraction") << "2.5" << std::optional<qint64>();
    }
    void lastCustomMinutes()
    {
        QFETCH(QString, stored);
        QFETCH(std::optional<qint64>, expected);
        Fixture f;
        f.kv->values.insert("last_custom_minutes", stored);
        QCOMPARE(runTask(f.store.getLastCustomMinutes()), expected);
    }

    void voucherPresets()
    {
        Fixture f;
        // A missing key and text that is not JSON both read as nullopt rather than throwing.
        QCOMPARE(runTask(f.store.getVoucherPresets()), std::nullopt);
        f.kv->values.insert("voucher_presets", "not json");
        QCOMPARE(runTask(f.store.getVoucherPresets()), std::nullopt);

        // The expected list and its encoding come from normalizeVoucherPresets and
        // encodeVoucherPresets. The test therefore checks that the store applies both on write and
        // decodes the same list back, not what normalising does to each entry.
        const QList<VoucherPreset> given { { " Day ", 1440, 2, 1 }, { "day", 60, 1, 1 }, { "Hour", 60, 1, 1 } };
        runTask(f.store.setVoucherPresets(given));
        const QList<VoucherPreset> expected = normalizeVoucherPresets(given);
        QCOMPARE(f.kv->values.value("voucher_presets"), encodeVoucherPresets(expected));
        QCOMPARE(runTask(f.store.getVoucherPresets()), std::optional(expected));

        // Nothing usable left after normalising removes the key.
        runTask(f.store.setVoucherPresets({ { "  ", 60, 1, 1 } }));
        QVERIFY(!f.kv->values.contains("voucher_presets"));
        // The last logged call is the remove, so no empty list was written first.
        QCOMPARE(f.kv->calls.last(), QString("remove voucher_presets"));
    }

    void reviewStatsReadLeniently()
    {
        Fixture f;
        f.kv->values.insert("review_vouchers_created", "12");
        f.kv->values.insert("review_active_days", "many");
        f.kv->values.insert("review_first_use", "yesterday");
        f.kv->values.insert("review_last_active_day", "");
        f.kv->values.insert("review_prompted_version", "2.1.0");
        f.kv->values.insert("review_prompted_at", "2025-04-01T10:00:00.000Z");
        const ReviewStats stats = runTask(f.store.getReviewStats());
        // Each field falls back on its own. "12" parses, "many" gives 0, and "yesterday" and empty
        // text give nullopt. The version stays as text, and the ISO time with milliseconds and "Z"
        // parses as UTC.
        QCOMPARE(stats.vouchersCreated, 12);
        QCOMPARE(stats.activeDays, 0);
        QCOMPARE(stats.firstUse, std::nullopt);
        QCOMPARE(stats.lastActiveDay, std::nullopt);
        QCOMPARE(stats.promptedVersion, std::optional<QString>("2.1.0"));
        QCOMPARE(stats.promptedAt, std::optional(QDateTime(QDate(2025, 4, 1), QTime(10, 0), Qt::UTC)));
    }

    void activeDaysAreCountedOncePerLocalDay()
    {
        Fixture f;
        // Recording into an empty store writes four keys in this order: the count 2, one active
        // day, then the local midnight of 10 March as both first use and last active day.
        const ReviewStats first = runTask(f.store.recordVouchersCreated(2, local(2025, 3, 10, 9, 30)));
        QCOMPARE(f.writes(),
            (QStringList { "write review_vouchers_created=2", "write review_active_days=1",
                "write review_first_use=2025-03-10T00:00:00.000",
                "write review_last_active_day=2025-03-10T00:00:00.000" }));
        QCOMPARE(first.activeDays, 1);
        QCOMPARE(first.firstUse, std::optional(local(2025, 3, 10, 0, 0)));

        // Same day, a minute before midnight: counts vouchers, not a day; the day keys are left alone.
        f.kv->calls.clear();
        // At 23:59 the local day is still the 10th. The count becomes 2+3=5, and active days is
        // rewritten unchanged at 1 while both day keys are skipped.
        const ReviewStats second = runTask(f.store.recordVouchersCreated(3, local(2025, 3, 10, 23, 59)));
        QCOMPARE(f.writes(), (QStringList { "write review_vouchers_created=5", "write review_active_days=1" }));
        QCOMPARE(second.vouchersCreated, 5);
        QCOMPARE(second.activeDays, 1);

        // Two minutes later it is the next day.
        f.kv->calls.clear();
        // At 00:01 on the 11th the count becomes 5+1=6 and active days 2. Only the last active day
        // moves, because first use is already set.
        const ReviewStats third = runTask(f.store.recordVouchersCreated(1, local(2025, 3, 11, 0, 1)));
        QCOMPARE(f.writes(),
            (QStringList { "write review_vouchers_created=6", "write review_active_days=2",
                "write review_last_active_day=2025-03-11T00:00:00.000" }));
        QCOMPARE(third.activeDays, 2);
        QCOMPARE(third.firstUse, std::optional(local(2025, 3, 10, 0, 0)));
        QCOMPARE(third.lastActiveDay, std::optional(local(2025, 3, 11, 0, 0)));
        // Reading back yields the same stats that recordVouchersCreated returned, so its result
        // reflects what it stored.
        QCOMPARE(runTask(f.store.getReviewStats()), third);
    }

    void unreadableFirstUseIsWrittenAgain()
    {
        Fixture f;
        // An unparseable first use is rewritten with the current day. The last active day already
        // equals that day, so active days stays at 4 and that key is not written. The count starts
        // from 0 and becomes 1.
        f.kv->values.insert("review_first_use", "not a date");
        f.kv->values.insert("review_last_active_day", "2025-03-10T00:00:00.000");
        f.kv->values.insert("review_active_days", "4");
        runTask(f.store.recordVouchersCreated(1, local(2025, 3, 10, 12, 0)));
        QCOMPARE(f.writes(),
            (QStringList { "write review_vouchers_created=1", "write review_active_days=4",
                "write review_first_use=2025-03-10T00:00:00.000" }));
    }

    void recordingStopsAtTheFirstFailedWrite()
    {
        Fixture f;
        f.kv->failNext("write", "disk full");
        QVERIFY_THROWS_EXCEPTION(StateError, runTask(f.store.recordVouchersCreated(1, local(2025, 3, 10, 12, 0))));
        // The failed write is logged but not stored, no later key is attempted, and the error
        // surfaces as StateError.
        QCOMPARE(f.writes(), QStringList { "write review_vouchers_created=1" });
        QVERIFY(f.kv->values.isEmpty());
    }

    void dayOfTakesTheDateInTheTimesOwnZone()
    {
        // 23:30 UTC on the 10th is the 10th, whatever the local zone.
        const QDateTime utcLate(QDate(2025, 3, 10), QTime(23, 30), Qt::UTC);
        // dayOf takes the calendar date in the time's own zone and returns local midnight of that
        // date.
        QCOMPARE(dayOf(utcLate), local(2025, 3, 10, 0, 0));
        QCOMPARE(dayOf(local(2025, 3, 11, 0, 0)), local(2025, 3, 11, 0, 0));
    }

    void reviewPromptWritesVersionThenTime()
    {
        Fixture f;
        runTask(f.store.setReviewPrompted(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 678), Qt::UTC), "3.0"));
        // The version is written before the time, and the time is serialised as ISO text with
        // milliseconds and a "Z" suffix.
        QCOMPARE(f.writes(),
            (QStringList { "write review_prompted_version=3.0", "write review_prompted_at=2025-01-02T03:04:05.678Z" }));
    }

    void storeFailuresReachTheCaller()
    {
        Fixture f;
        f.kv->failNext("read", "Unknown credential layout: x");
        // A failing read in the fake reaches the caller as StateError rather than reading as the
        // default.
        QVERIFY_THROWS_EXCEPTION(StateError, runTask(f.store.getWifiVisible()));
    }
};

QTEST_GUILESS_MAIN(SecureSettingsStoreTest)
#include "tst_secure_settings_store.moc"
