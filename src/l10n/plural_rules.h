#pragma once

#include "l10n/message_table.h"

#include <QString>

#include <optional>

namespace l10n {

// The CLDR plural category of a whole count in a locale ("en", "pt_PT", ...). Negative counts
// are "other": CLDR rules look at the absolute value, which would make -1 "one" in English.
// A locale without rules gives "other" for every count.
PluralCategory cldrPluralCategory(qint64 count, const QString& localeCode);

// Which of the supplied forms a count takes: 0 the zero form and 2 the two form when supplied,
// 1 the one form, otherwise the CLDR category with its fallbacks (two to few to other, the
// others to other). `supplied` is indexed by PluralCategory.
PluralCategory choosePluralForm(qint64 count, const QString& localeCode, const bool (&supplied)[6]);

} // namespace l10n

// The form for a count among those a text supplies (one and other always).
QString selectPluralForm(qint64 count, const QString& localeCode, const QString& one, const QString& other,
    const std::optional<QString>& zero = {}, const std::optional<QString>& two = {},
    const std::optional<QString>& few = {}, const std::optional<QString>& many = {});
