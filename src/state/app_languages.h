#pragma once

#include "l10n/app_locale.h"

#include <QList>
#include <QString>

#include <optional>

struct AppLanguage {
    QString code; // "pt-PT"
    QString name; // in the language itself
};

// The user-interface languages in the order lists show them; their codes are the only values
// accepted for the stored language choice.
const QList<AppLanguage>& appLanguages();
// Exactly one of the codes above (letter case counts).
bool isAppLanguageCode(const QString& code);

// "pt-PT" gives language pt with country PT, "de" gives de alone.
AppLocale appLocale(const QString& code);
