/*
 * Normalises locale codes through ICU. The constructor canonicalises the given codes, converts
 * them to a language tag, and sorts the tag's subtags back into language, script and country by
 * their shape. fromTag splits a tag the same way before handing the codes to the constructor, and
 * toString and toTag join the codes with underscores or hyphens.
 */
#include "l10n/app_locale.h"

#include <unicode/uloc.h>

#include <QStringList>

namespace {

// ICU's language-tag conversion knows the deprecated codes (plain canonicalisation does not
// map "mo" or "iw"); the tag is then split back into its codes.
QStringList canonicalTagParts(const QString& language, const QString& script, const QString& country)
{
    QStringList parts { language };
    if (!script.isEmpty())
        parts << script;
    if (!country.isEmpty())
        parts << country;
    const QByteArray id = parts.join(u'_').toLatin1();
    char canonical[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    uloc_canonicalize(id.constData(), canonical, sizeof canonical, &status);
    // When ICU fails, or its result fills the buffer with no room for a terminator, the codes are
    // used as given.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING)
        return parts;
    char tag[ULOC_FULLNAME_CAPACITY];
    status = U_ZERO_ERROR;
    uloc_toLanguageTag(canonical, tag, sizeof tag, false, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING)
        return parts;
    // A language tag separates its subtags with hyphens, language first.
    return QString::fromLatin1(tag).split(u'-');
}

} // namespace

AppLocale::AppLocale(const QString& language, const QString& country, const QString& script)
{
    if (language.isEmpty())
        return;
    const QStringList parts = canonicalTagParts(language, script, country);
    language_ = parts.value(0).toLower();
    // ICU writes "und" when it has no usable language; the caller's own code, lowercased, is kept
    // instead.
    if (language_ == u"und")
        language_ = language.toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // Shape decides each part: four letters is a script, taken only before any country; two
        // letters, or three starting with a digit such as "419", is a country. Anything else is
        // dropped, so "sr-Latn-RS" gives script "Latn" and country "RS".
        if (part.size() == 4 && script_.isEmpty() && country_.isEmpty())
            script_ = part.left(1).toUpper() + part.mid(1).toLower();
        else if ((part.size() == 2 || (part.size() == 3 && part[0].isDigit())) && country_.isEmpty())
            country_ = part.toUpper();
    }
}

AppLocale AppLocale::fromTag(const QString& tag)
{
    // Underscores are read as hyphens and empty parts are skipped, so "pt__PT" reads as "pt-PT".
    const QStringList parts = QString(tag).replace(u'_', u'-').split(u'-', Qt::SkipEmptyParts);
    QString script;
    QString country;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.size() == 4 && script.isEmpty() && country.isEmpty())
            script = part;
        else if ((part.size() == 2 || (part.size() == 3 && part[0].isDigit())) && country.isEmpty())
            country = part;
    }
    return AppLocale(parts.value(0), country, script);
}

QString AppLocale::toString() const
{
    QStringList parts { language_ };
    if (!script_.isEmpty())
        parts << script_;
    if (!country_.isEmpty())
        parts << country_;
    return parts.join(u'_');
}

QString AppLocale::toTag() const
{
    return toString().replace(u'_', u'-');
}
