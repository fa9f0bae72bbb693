/*
 * Picks plural forms for counts. rulesFor builds and caches ICU's cardinal rules and a number
 * formatter for each locale code. cldrPluralCategory formats the count and asks those rules for
 * its keyword. choosePluralForm puts fixed answers for 0, 1 and 2 ahead of that category and folds
 * unsupplied categories into supplied ones. selectPluralForm applies the same choice to a set of
 * strings.
 */
#include "l10n/plural_rules.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>

#include <map>
#include <memory>
#include <mutex>

namespace l10n {

namespace {

struct LocaleRules {
    std::unique_ptr<icu::PluralRules> rules;
    std::unique_ptr<icu::number::LocalizedNumberFormatter> formatter;
};

// ICU builds rules from its data files: build them once per locale.
const LocaleRules& rulesFor(const QString& localeCode)
{
    static std::mutex mutex;
    // Entries are never removed and map nodes do not move, so the returned reference stays valid
    // after the lock is released.
    static std::map<QString, LocaleRules> cache;
    std::lock_guard lock(mutex);
    auto found = cache.find(localeCode);
    if (found != cache.end())
        return found->second;
    LocaleRules entry;
    const icu::Locale locale(localeCode.toStdString().c_str());
    UErrorCode status = U_ZERO_ERROR;
    // forLocale falls back to the root rules ("other" for everything) for unknown locales.
    std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(locale, UPLURAL_TYPE_CARDINAL, status));
    // On failure the empty entry is still cached, and every count in that locale then reads
    // "other".
    if (U_SUCCESS(status) && rules) {
        entry.rules = std::move(rules);
        // Formatting keeps every digit of a 64-bit count, which a double would not.
        entry.formatter
            = std::make_unique<icu::number::LocalizedNumberFormatter>(icu::number::NumberFormatter::withLocale(locale));
    }
    return cache.emplace(localeCode, std::move(entry)).first->second;
}

// Any keyword not listed maps to Other.
PluralCategory categoryOf(const icu::UnicodeString& keyword)
{
    if (keyword == u"zero")
        return PluralCategory::Zero;
    if (keyword == u"one")
        return PluralCategory::One;
    if (keyword == u"two")
        return PluralCategory::Two;
    if (keyword == u"few")
        return PluralCategory::Few;
    if (keyword == u"many")
        return PluralCategory::Many;
    return PluralCategory::Other;
}

} // namespace

PluralCategory cldrPluralCategory(qint64 count, const QString& localeCode)
{
    if (count < 0)
        return PluralCategory::Other;
    const LocaleRules& entry = rulesFor(localeCode);
    if (!entry.rules)
        return PluralCategory::Other;
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::FormattedNumber number = entry.formatter->formatInt(count, status);
    if (U_FAILURE(status))
        return PluralCategory::Other;
    const icu::UnicodeString keyword = entry.rules->select(number, status);
    return U_SUCCESS(status) ? categoryOf(keyword) : PluralCategory::Other;
}

PluralCategory choosePluralForm(qint64 count, const QString& localeCode, const bool (&supplied)[6])
{
    auto has = [&](PluralCategory c) { return supplied[int(c)]; };
    // A zero form wins for 0 even where the rule puts 0 elsewhere, as English puts 0 in "other".
    if (count == 0 && has(PluralCategory::Zero))
        return PluralCategory::Zero;
    // One is always supplied, so 1 takes it in every locale.
    if (count == 1)
        return PluralCategory::One;
    if (count == 2 && has(PluralCategory::Two))
        return PluralCategory::Two;
    // Example: Czech puts 3 in "few"; without a few form, the Few case below returns Other.
    const PluralCategory category = cldrPluralCategory(count, localeCode);
    switch (category) {
    case PluralCategory::One:
        return PluralCategory::One;
    case PluralCategory::Two:
        if (has(PluralCategory::Two))
            return PluralCategory::Two;
        // A "two" count without a two form tries the few form before other.
        return has(PluralCategory::Few) ? PluralCategory::Few : PluralCategory::Other;
    case PluralCategory::Zero:
    case PluralCategory::Few:
    case PluralCategory::Many:
        return has(category) ? category : PluralCategory::Other;
    case PluralCategory::Other:
        break;
    }
    return PluralCategory::Other;
}

} // namespace l10n

// Every optional dereferenced below had its flag set, because choosePluralForm returns zero, two,
// few or many only when that form is supplied.
QString selectPluralForm(qint64 count, const QString& localeCode, const QString& one, const QString& other,
    const std::optional<QString>& zero, const std::optional<QString>& two, const std::optional<QString>& few,
    const std::optional<QString>& many)
{
    using l10n::PluralCategory;
    // Flags follow PluralCategory order; one and other are always present.
    const bool supplied[6] = { zero.has_value(), true, two.has_value(), few.has_value(), many.has_value(), true };
    switch (l10n::choosePluralForm(count, localeCode, supplied)) {
    case PluralCategory::Zero:
        return *zero;
    case PluralCategory::One:
        return one;
    case PluralCategory::Two:
        return *two;
    case PluralCategory::Few:
        return *few;
    case PluralCategory::Many:
        return *many;
    case PluralCategory::Other:
        break;
    }
    return other;
}
