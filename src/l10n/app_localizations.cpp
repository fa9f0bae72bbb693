/*
 * Turns a message key and its arguments into text through the catalogue's shared table.
 */
#include "l10n/app_localizations.h"

AppLocalizations::AppLocalizations(QString localeCode, std::shared_ptr<const l10n::MessageTable> table)
    : localeCode_(std::move(localeCode))
    , table_(std::move(table))
{
}

QString AppLocalizations::render(int key, std::initializer_list<l10n::MessageArg> args) const
{
    // Without a table, every key renders as an empty string.
    return table_ ? table_->render(key, localeCode_, std::span(args.begin(), args.size())) : QString();
}
