/*
 * Checks l10n::cldrPluralCategory against a hand-written table of whole-number plural categories
 * for each catalogue locale, over the counts 0 to 1199 and a set of large counts near one million
 * and one trillion. A second test expects Other for negative counts and for a locale that has no
 * rules. A third test drives selectPluralForm with only some of the optional forms supplied, and
 * checks which form it returns, including explicit counts and fallbacks. The anonymous-namespace
 * helpers serve only the first test: one gives the expected category and the other labels a
 * mismatch.
 */
#include "l10n/plural_rules.h"

#include <QtTest>

using l10n::PluralCategory;

namespace {

// The whole-number categories of each catalogue locale, written out from the CLDR rules.
PluralCategory expectedCategory(const QString& locale, qint64 n)
{
    using enum PluralCategory;
    // These are the last digit and the last two digits, so 1000021 gives n10 = 1 and n100 = 21.
    // The loop passes only non-negative counts here, so neither remainder is ever negative.
    const qint64 n10 = n % 10;
    const qint64 n100 = n % 100;
    // True only for non-zero multiples of 1000000, so 2000000 counts and 1000001 does not.
    const bool million = n != 0 && n % 1000000 == 0;
    // This tests the last two digits, so 111 and 1000011 count as teens as well as 11 to 19.
    const bool teen = n100 >= 11 && n100 <= 19;
    if (locale == u"cs" || locale == u"sk")
        return n == 1 ? One : (n >= 2 && n <= 4) ? Few : Other;
    if (locale == u"es" || locale == u"it" || locale == u"pt_PT")
        return n == 1 ? One : million ? Many : Other;
    if (locale == u"fr" || locale == u"pt")
        return (n == 0 || n == 1) ? One : million ? Many : Other;
    if (locale == u"ga")
        return n == 1 ? One : n == 2 ? Two : (n >= 3 && n <= 6) ? Few : (n >= 7 && n <= 10) ? Many : Other;
    if (locale == u"hr")
        return (n10 == 1 && n100 != 11) ? One : (n10 >= 2 && n10 <= 4 && !(n100 >= 12 && n100 <= 14)) ? Few : Other;
    if (locale == u"lt")
        return (n10 == 1 && !teen) ? One : (n10 >= 2 && !teen) ? Few : Other;
    if (locale == u"lv")
        return (n10 == 0 || teen) ? Zero : (n10 == 1 && n100 != 11) ? One : Other;
    if (locale == u"mt")
        return n == 1 ? One : n == 2 ? Two : (n == 0 || (n100 >= 3 && n100 <= 10)) ? Few : teen ? Many : Other;
    if (locale == u"pl")
        return n == 1 ? One : (n10 >= 2 && n10 <= 4 && !(n100 >= 12 && n100 <= 14)) ? Few : Many;
    if (locale == u"ro")
        return n == 1 ? One : (n == 0 || (n100 >= 1 && n100 <= 19)) ? Few : Other;
    if (locale == u"sl")
        return n100 == 1 ? One : n100 == 2 ? Two : (n100 == 3 || n100 == 4) ? Few : Other;
    return n == 1 ? One : Other; // bg da de el en et fi hu nl sv
}

// This indexes the array by the enumerator's integer value, so the labels are right only while
// PluralCategory runs from 0 to 5 in this order.
const char* name(PluralCategory c)
{
    static const char* const names[] = { "zero", "one", "two", "few", "many", "other" };
    return names[int(c)];
}

} // namespace

class TestPluralRules : public QObject {
    Q_OBJECT

private slots:
    // Pins the rules that ICU's data gives against the categories the translations rely on.
    void categoriesOfEveryCatalogueLocale_data()
    {
        QTest::addColumn<QString>("locale");
        // Each locale becomes its own row, named by its tag, so a failure reports which locale
        // broke.
        for (const char* locale : { "en", "bg", "cs", "da", "de", "el", "es", "et", "fi", "fr", "ga", "hr", "hu", "it",
                 "lt", "lv", "mt", "nl", "pl", "pt", "pt_PT", "ro", "sk", "sl", "sv" })
            QTest::newRow(locale) << QString::fromLatin1(locale);
    }

    void categoriesOfEveryCatalogueLocale()
    {
        QFETCH(QString, locale);
        QList<qint64> counts;
        // The range 0 to 1199 covers every pair of last two digits, both below and above 100. The
        // large counts below check the million rule and the modulo rules far outside that range.
        for (qint64 n = 0; n < 1200; ++n)
            counts << n;
        counts << 1000000 << 1000001 << 1000002 << 1000011 << 1000021 << 1000101 << 2000000 << 10000000 << 100000000
               << 1000000000000LL << 1000000000001LL;
        for (qint64 n : counts) {
            const PluralCategory actual = l10n::cldrPluralCategory(n, locale);
            const PluralCategory expected = expectedCategory(locale, n);
            // QFAIL stops the row at its first mismatch and prints the locale, the count and both
            // category names.
            if (actual != expected)
                QFAIL(qPrintable(QStringLiteral("%1 %2: %3, expected %4")
                                     .arg(locale)
                                     .arg(n)
                                     .arg(QLatin1String(name(actual)), QLatin1String(name(expected)))));
        }
    }

    void negativeAndUnknownLocalesAreOther_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("count");
        // The negative rows use locales whose rules for the matching positive count would give a
        // category other than Other. The "xx" row is a locale with no rules.
        QTest::newRow("en -1") << "en" << qint64(-1);
        QTest::newRow("fr -1") << "fr" << qint64(-1);
        QTest::newRow("pl -2") << "pl" << qint64(-2);
        QTest::newRow("sl -101") << "sl" << qint64(-101);
        QTest::newRow("no rules 1") << "xx" << qint64(5);
    }

    void negativeAndUnknownLocalesAreOther()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, count);
        QCOMPARE(l10n::cldrPluralCategory(count, locale), PluralCategory::Other);
    }

    // The explicit counts 0, 1 and 2 and the fallbacks to the forms a text supplies.
    void formChosenAmongSuppliedForms_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("count");
        // This column is a space-separated list of the optional forms the text supplies; the one
        // and other forms are always supplied.
        QTest::addColumn<QString>("forms");
        QTest::addColumn<QString>("expected");
        // For en, the category of 0 is Other, so a supplied zero form must win over the category
        // for the explicit count 0. The next row shows the other form without it.
        QTest::newRow("en 0 zero form") << "en" << qint64(0) << "zero one other"
                                        << "zero";
        QTest::newRow("en 0") << "en" << qint64(0) << "one other"
                              << "other";
        QTest::newRow("en 2 two form") << "en" << qint64(2) << "one two other"
                                       << "two";
        QTest::newRow("en -1") << "en" << qint64(-1) << "one other"
                               << "other";
        QTest::newRow("fr 0") << "fr" << qint64(0) << "one other"
                              << "one";
        QTest::newRow("es million") << "es" << qint64(1000000) << "one other"
                                    << "other";
        // The category of 2 for mt is Two, but no two form is given, so the choice falls back to
        // few.
        QTest::newRow("mt 2 no two form") << "mt" << qint64(2) << "one few many other"
                                          << "few";
        QTest::newRow("mt 0") << "mt" << qint64(0) << "one few many other"
                              << "few";
        QTest::newRow("mt 11") << "mt" << qint64(11) << "one few many other"
                               << "many";
        QTest::newRow("mt 20") << "mt" << qint64(20) << "one few many other"
                               << "other";
        // For sl, 2 is Two; with neither two nor few supplied, the result is other.
        QTest::newRow("sl 2 without two or few") << "sl" << qint64(2) << "one other"
                                                 << "other";
        QTest::newRow("sl 101") << "sl" << qint64(101) << "one two few other"
                                << "one";
        QTest::newRow("sl 102") << "sl" << qint64(102) << "one two few other"
                                << "two";
        QTest::newRow("lv 0") << "lv" << qint64(0) << "zero one other"
                              << "zero";
        QTest::newRow("lv 19") << "lv" << qint64(19) << "zero one other"
                               << "zero";
        QTest::newRow("lv 21") << "lv" << qint64(21) << "zero one other"
                               << "one";
        QTest::newRow("lv 25") << "lv" << qint64(25) << "zero one other"
                               << "other";
        QTest::newRow("pl 0") << "pl" << qint64(0) << "one few many other"
                              << "many";
        QTest::newRow("pl 22") << "pl" << qint64(22) << "one few many other"
                               << "few";
        // A negative count gives other, even though the many form is supplied.
        QTest::newRow("pl -5") << "pl" << qint64(-5) << "one few many other"
                               << "other";
        QTest::newRow("cs 22") << "cs" << qint64(22) << "one few other"
                               << "other";
        QTest::newRow("hr 21") << "hr" << qint64(21) << "one few other"
                               << "one";
        QTest::newRow("hr 111") << "hr" << qint64(111) << "one few other"
                                << "other";
        QTest::newRow("ga 7") << "ga" << qint64(7) << "one two few many other"
                              << "many";
    }

    void formChosenAmongSuppliedForms()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, count);
        QFETCH(QString, forms);
        QFETCH(QString, expected);
        const QStringList f = forms.split(u' ');
        // Each optional form's text is its own category name, so the returned string tells which
        // argument was chosen. A name not in the list is passed as nullopt.
        auto form = [&](const char* c) {
            return f.contains(QLatin1String(c)) ? std::optional<QString>(QLatin1String(c)) : std::nullopt;
        };
        // The arguments are the count, the locale, the one and other texts, and then the zero,
        // two, few and many forms in that order.
        QCOMPARE(selectPluralForm(count, locale, QStringLiteral("one"), QStringLiteral("other"), form("zero"),
                     form("two"), form("few"), form("many")),
            expected);
    }
};

// This runs the test object without a GUI application, since the tests need no widgets.
QTEST_GUILESS_MAIN(TestPluralRules)
#include "tst_plural_rules.moc"
