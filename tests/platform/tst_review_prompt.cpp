/*
 * Tests ReviewPrompt, which keeps voucher counts, active days and first use in a
 * SecureSettingsStore and asks a Reviewer once thresholds are met. The prompt reads the version
 * and the current time through lambdas over m_version and m_now. Each test therefore sets the
 * clock with create, which moves m_now and then calls onVouchersCreated. FakeKeyValueStore records
 * calls and can fail the next one, so store failures can be injected; FakeReviewer counts
 * requests.
 */
#include "platform/review_prompt.h"

#include "storage/secure_settings_store.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"

#include <QTest>

using testsupport::FakeKeyValueStore;
using testsupport::runTask;

namespace {

class FakeReviewer : public Reviewer {
public:
    // Reports the available flag, which tests switch off and on; request only counts calls.
    QCoro::Task<bool> isAvailable() override { co_return available; }
    QCoro::Task<> request() override
    {
        ++requests;
        co_return;
    }
    bool available = true;
    int requests = 0;
};

// One creation: days after the first one, at a local hour, with a count.
struct Creation {
    int day;
    int hour;
    qint64 count;
};

} // namespace

Q_DECLARE_METATYPE(QList<Creation>)

class ReviewPromptTest : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeKeyValueStore> m_values;
    std::shared_ptr<FakeReviewer> m_reviewer;
    std::unique_ptr<ReviewPrompt> m_prompt;
    QDateTime m_now;
    QString m_version;

    static QDateTime at(int day, int hour)
    {
        // Builds local times from day and hour offsets after a fixed date, so the offsets map
        // straight onto the prompt's clock.
        return QDateTime(QDate(2024, 6, 3).addDays(day), QTime(hour, 0), Qt::LocalTime);
    }
    bool create(int day, int hour, qint64 count)
    {
        m_now = at(day, hour);
        // runTask drives the coroutine to its end. The result tells whether a review was asked.
        return runTask(m_prompt->onVouchersCreated(count));
    }

private slots:
    void init()
    {
        m_values = std::make_shared<FakeKeyValueStore>();
        m_reviewer = std::make_shared<FakeReviewer>();
        m_version = "2.4.0";
        m_prompt = std::make_unique<ReviewPrompt>(
            std::make_shared<SecureSettingsStore>(m_values), m_reviewer, [this] { return m_version; },
            [this] { return m_now; });
    }

    // Every creation but the last must not ask; the last one asks or not.
    void theReviewIsAskedAtTheThresholds_data()
    {
        QTest::addColumn<QList<Creation>>("creations");
        QTest::addColumn<bool>("asked");
        QTest::newRow("5 vouchers, 3 days, 7 days")
            << QList<Creation> { { 0, 10, 2 }, { 1, 10, 2 }, { 7, 0, 1 } } << true;
        QTest::newRow("4 vouchers") << QList<Creation> { { 0, 10, 2 }, { 1, 10, 1 }, { 7, 10, 1 } } << false;
        QTest::newRow("2 active days") << QList<Creation> { { 0, 10, 2 }, { 0, 11, 2 }, { 7, 10, 1 } } << false;
        // Six days and 23 hours after the first creation falls short of seven whole days, though
        // the vouchers and active days would suffice.
        QTest::newRow("6 days and 23 hours") << QList<Creation> { { 0, 10, 2 }, { 1, 10, 2 }, { 6, 23, 1 } } << false;
        // Forty-two vouchers over three active days, nine days in, is asked. A single large count
        // reaches the voucher threshold.
        QTest::newRow("many vouchers in one go")
            << QList<Creation> { { 0, 10, 1 }, { 1, 10, 1 }, { 9, 10, 40 } } << true;
    }
    void theReviewIsAskedAtTheThresholds()
    {
        QFETCH(QList<Creation>, creations);
        QFETCH(bool, asked);
        for (qsizetype i = 0; i + 1 < creations.size(); ++i)
            QVERIFY(!create(creations[i].day, creations[i].hour, creations[i].count));
        QCOMPARE(create(creations.last().day, creations.last().hour, creations.last().count), asked);
        QCOMPARE(m_reviewer->requests, asked ? 1 : 0);
        // The prompted version is stored only when a review was asked.
        QCOMPARE(m_values->values.value("review_prompted_version"), asked ? m_version : QString());
    }

    void oncePerVersionAndNeverWithin120Days()
    {
        QVERIFY(!create(0, 10, 2));
        QVERIFY(!create(1, 10, 2));
        QVERIFY(create(7, 10, 1));
        QVERIFY(!create(8, 10, 5)); // same version
        m_version = "2.5.0";
        QVERIFY(!create(100, 10, 1)); // a new version, but only 93 days later
        QVERIFY(!create(126, 11, 1)); // 119 days and 25 hours are not 120 whole days
        // Day 127 at 10:00 is exactly 120 whole days after the prompt on day 7 at 10:00.
        QVERIFY(create(127, 10, 1));
        QCOMPARE(m_reviewer->requests, 2);
        QCOMPARE(m_values->values.value("review_prompted_version"), QStringLiteral("2.5.0"));
    }

    void withoutAReviewFacilityNothingIsAskedOrRecorded()
    {
        m_reviewer->available = false;
        QVERIFY(!create(0, 10, 2));
        QVERIFY(!create(1, 10, 2));
        QVERIFY(!create(7, 10, 1));
        QVERIFY(!m_values->values.contains("review_prompted_version"));
        // Counting goes on without a facility: the five vouchers are stored as the string 5.
        QCOMPARE(m_values->values.value("review_vouchers_created"), QStringLiteral("5"));
        // Once a facility appears the same user is asked.
        m_reviewer->available = true;
        QVERIFY(create(7, 11, 1));
    }

    void nothingIsCountedForNoVouchers_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("negative") << qint64(-3);
    }
    void nothingIsCountedForNoVouchers()
    {
        QFETCH(qint64, count);
        QVERIFY(!create(0, 10, count));
        // Zero or negative counts give false without a single call to the store.
        QVERIFY(m_values->calls.isEmpty());
    }

    void aStoreFailureGivesFalse()
    {
        // The failing read makes the first creation return false and record nothing.
        m_values->failNext("read", "Credential Manager unavailable");
        QVERIFY(!create(0, 10, 2));
        QVERIFY(!create(1, 10, 2));
        QVERIFY(!create(2, 10, 1)); // the failed call counted nothing: 3 vouchers so far
        m_values->failNext("write", "disk full");
        // Day 9 would meet every threshold with five vouchers over three days, but the failed
        // write gives false and no review is asked.
        QVERIFY(!create(9, 10, 2));
        QCOMPARE(m_reviewer->requests, 0);
    }

    void signalsCountWholeDays()
    {
        ReviewStats stats;
        stats.vouchersCreated = 7;
        stats.activeDays = 4;
        stats.firstUse = at(0, 0);
        stats.promptedVersion = "2.3.0";
        stats.promptedAt = at(1, 12);
        // Only whole days count. First use at day 0 midnight to day 8 at 11:00 gives 8. The prompt
        // at day 1 noon to day 8 at 11:00 is 6 days 23 hours, giving 6.
        const ReviewSignals review = ReviewSignals::of(stats, at(8, 11));
        QCOMPARE(review.daysSinceFirstUse, 8);
        QCOMPARE(review.daysSincePrompt, std::optional<qint64>(6));
        // Default stats give 0 days since first use and no value for days since a prompt.
        QCOMPARE(ReviewSignals::of(ReviewStats {}, at(8, 11)).daysSinceFirstUse, 0);
        QCOMPARE(ReviewSignals::of(ReviewStats {}, at(8, 11)).daysSincePrompt, std::nullopt);
    }
};

QTEST_GUILESS_MAIN(ReviewPromptTest)
#include "tst_review_prompt.moc"
