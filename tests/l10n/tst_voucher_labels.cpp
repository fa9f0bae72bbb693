/*
 * Checks how voucher data becomes English display text: the minute formatter, the VoucherLabels
 * duration, remaining-time and guest-usage labels, and the preset summary. Each check is
 * data-driven. A `_data` slot adds rows, and the matching slot fetches each row, builds a Voucher
 * or VoucherPreset from it, and compares the produced text. The localizations are looked up afresh
 * for every comparison. Remaining-time rows are placed relative to the fixed instant kNow, which
 * is also passed in as the clock. The std::optional columns let a row expect no label at all, as
 * an empty optional.
 */
#include "l10n/locale_lookup.h"
#include "l10n/voucher_labels.h"

#include <QTest>

namespace {

using Text = std::optional<QString>;
using Count = std::optional<qint64>;

// Looks up the "en" localizations on each call, so every expected text below is the English
// string; a change to the English wording must be matched here.
AppLocalizations english()
{
    return lookupAppLocalizations(AppLocale(QStringLiteral("en")));
}

// Fixed and given in UTC, so no row depends on the wall clock or on the machine's time zone.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'780'000'000'123, Qt::UTC);

// Places the expiry `ms` milliseconds after kNow (a negative value puts it in the past) and can
// set the expired flag as well; every other field keeps its default.
Voucher expiringIn(qint64 ms, bool flaggedExpired = false)
{
    Voucher voucher;
    voucher.expired = flaggedExpired;
    voucher.expiresAt = kNow.addMSecs(ms);
    return voucher;
}

} // namespace

// Registering both types as metatypes is what lets them serve as QTest data columns below.
Q_DECLARE_METATYPE(Voucher)
Q_DECLARE_METATYPE(VoucherPreset)

class VoucherLabelsTest : public QObject {
    Q_OBJECT
private slots:
    // The rows show the unit choice. Days are used when the count is a multiple of 1440, hours
    // when it is a multiple of 60, and minutes otherwise. For example, 1500 is 25 × 60 but not a
    // multiple of 1440, so it gives "25 hours", and 90 is not a multiple of 60, so it stays "90
    // min".
    void formatMinutesPicksTheLargestExactUnit_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("one minute") << qint64(1) << "1 min";
        QTest::newRow("one hour") << qint64(60) << "1 hour";
        QTest::newRow("hour and a half") << qint64(90) << "90 min";
        QTest::newRow("two hours") << qint64(120) << "2 hours";
        QTest::newRow("one day") << qint64(1440) << "1 day";
        QTest::newRow("a day and an hour") << qint64(1500) << "25 hours";
        QTest::newRow("a day and a half") << qint64(2160) << "36 hours";
        QTest::newRow("two days") << qint64(2880) << "2 days";
        // 1'000'000 / 60 leaves a remainder, so even a value this large stays in minutes.
        QTest::newRow("a million, no multiple of 60") << qint64(1'000'000) << "1000000 min";
        // 1'440'000 / 1440 = 1000, printed with no digit grouping.
        QTest::newRow("a thousand days, no grouping") << qint64(1'440'000) << "1000 days";
    }
    void formatMinutesPicksTheLargestExactUnit()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(formatMinutes(english(), minutes), text);
    }

    // A label exists only for a time limit that is set and above zero; absent, zero and negative
    // limits all expect an empty optional.
    void durationLabelNeedsATimeLimitAboveZero_data()
    {
        QTest::addColumn<Count>("limit");
        QTest::addColumn<Text>("text");
        QTest::newRow("absent") << Count() << Text();
        QTest::newRow("zero") << Count(0) << Text();
        QTest::newRow("negative") << Count(-60) << Text();
        QTest::newRow("one day") << Count(1440) << Text("1 day");
        QTest::newRow("90 min") << Count(90) << Text("90 min");
    }
    void durationLabelNeedsATimeLimitAboveZero()
    {
        QFETCH(Count, limit);
        QFETCH(Text, text);
        Voucher voucher;
        voucher.timeLimitMinutes = limit;
        QCOMPARE(VoucherLabels::durationLabel(voucher, english()), text);
    }

    // The expired flag wins over everything, even with an expiry ahead or no expiry at all.
    // Otherwise a past expiry reads "Expired", anything under one minute reads "<1m", and longer
    // spans are truncated to the largest whole unit. A voucher with no expiry gets no label.
    void remainingLabelShowsTheLargestWholeUnit_data()
    {
        QTest::addColumn<Voucher>("voucher");
        QTest::addColumn<Text>("text");
        // The unit constants are in milliseconds, matching expiringIn.
        constexpr qint64 s = 1000;
        constexpr qint64 min = 60 * s;
        constexpr qint64 h = 60 * min;
        constexpr qint64 d = 24 * h;
        QTest::newRow("flagged expired, expiry ahead") << expiringIn(3 * d, true) << Text("Expired");
        Voucher flaggedOnly;
        flaggedOnly.expired = true;
        QTest::newRow("flagged expired, no expiry") << flaggedOnly << Text("Expired");
        QTest::newRow("passed by one millisecond") << expiringIn(-1) << Text("Expired");
        QTest::newRow("passed by a year") << expiringIn(-365 * d) << Text("Expired");
        // Zero remaining time is not yet expired; it counts as under a minute.
        QTest::newRow("exactly now") << expiringIn(0) << Text("<1m left");
        QTest::newRow("30 s") << expiringIn(30 * s) << Text("<1m left");
        // One millisecond short of a minute still truncates to under a minute.
        QTest::newRow("one minute less a millisecond") << expiringIn(min - 1) << Text("<1m left");
        QTest::newRow("one minute") << expiringIn(min) << Text("1m left");
        QTest::newRow("59 min 59 s") << expiringIn(59 * min + 59 * s) << Text("59m left");
        QTest::newRow("one hour") << expiringIn(h) << Text("1h left");
        QTest::newRow("23 h 59 min") << expiringIn(23 * h + 59 * min) << Text("23h left");
        QTest::newRow("exactly 24 h") << expiringIn(d) << Text("1d left");
        // Truncation, not rounding: 1 d 23 h is still "1d", and only a full 24 h reaches the day
        // unit.
        QTest::newRow("1 d 23 h") << expiringIn(d + 23 * h) << Text("1d left");
        QTest::newRow("ten years") << expiringIn(3650 * d) << Text("3650d left");
        QTest::newRow("no expiry") << Voucher {} << Text();
    }
    void remainingLabelShowsTheLargestWholeUnit()
    {
        QFETCH(Voucher, voucher);
        QFETCH(Text, text);
        QCOMPARE(VoucherLabels::remainingLabel(voucher, english(), kNow), text);
    }

    // The span is measured between instants, so an expiry given in another zone counts the same.
    void remainingLabelComparesInstantsAcrossZones()
    {
        Voucher voucher;
        // The expiry is 2 h after kNow but expressed at UTC+5, while now is expressed in local
        // time. Both are the same instants, so the result must be exactly "2h left".
        voucher.expiresAt = kNow.addSecs(2 * 3600).toOffsetFromUtc(5 * 3600);
        QCOMPARE(VoucherLabels::remainingLabel(voucher, english(), kNow.toLocalTime()), Text("2h left"));
    }

    // The used count is required. With a limit the text reads "used / limit used", without one
    // just "used used"; a limit alone gives no label. A zero count is still shown.
    void guestUsageLabelNeedsAUsedCount_data()
    {
        QTest::addColumn<Count>("used");
        QTest::addColumn<Count>("limit");
        QTest::addColumn<Text>("text");
        QTest::newRow("limit without count") << Count() << Count(5) << Text();
        QTest::newRow("neither") << Count() << Count() << Text();
        QTest::newRow("none used, no limit") << Count(0) << Count() << Text("0 used");
        QTest::newRow("with limit") << Count(2) << Count(5) << Text("2 / 5 used");
        QTest::newRow("none used of one") << Count(0) << Count(1) << Text("0 / 1 used");
    }
    void guestUsageLabelNeedsAUsedCount()
    {
        QFETCH(Count, used);
        QFETCH(Count, limit);
        QFETCH(Text, text);
        Voucher voucher;
        voucher.authorizedGuestCount = used;
        voucher.authorizedGuestLimit = limit;
        QCOMPARE(VoucherLabels::guestUsageLabel(voucher, english()), text);
    }

    // As the rows show, the aggregate fields are name, minutes, guests, count. The duration comes
    // from the minute formatter. " · N guests" is added only for more than one guest, and " ·×N"
    // only for a count above one. For example, {60, 2, 5} gives "1 hour · 2 guests · ×5".
    void presetSummaryAddsGuestsAndCountAboveOne_data()
    {
        QTest::addColumn<VoucherPreset>("preset");
        QTest::addColumn<QString>("text");
        QTest::newRow("duration alone") << VoucherPreset { QStringLiteral("Day"), 1440, 1, 1 } << "1 day";
        QTest::newRow("all three") << VoucherPreset { QStringLiteral("Hour"), 60, 2, 5 }
                                   << "1 hour \u00B7 2 guests \u00B7 \u00D75";
        QTest::newRow("guests only") << VoucherPreset { QStringLiteral("Team"), 90, 3, 1 } << "90 min \u00B7 3 guests";
        QTest::newRow("count only") << VoucherPreset { QStringLiteral("Batch"), 2160, 1, 10 }
                                    << "36 hours \u00B7 \u00D710";
    }
    void presetSummaryAddsGuestsAndCountAboveOne()
    {
        QFETCH(VoucherPreset, preset);
        QFETCH(QString, text);
        QCOMPARE(VoucherPresetLabels::summary(preset, english()), text);
    }
};

// No widget application is created, since the labels need only QtCore.
QTEST_GUILESS_MAIN(VoucherLabelsTest)
#include "tst_voucher_labels.moc"
