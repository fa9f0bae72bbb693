#pragma once

#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"

#include <QObject>

#include <optional>

// Holds the catalogue of the window's current locale. Views read it through
// AppLocalizations::of and retranslate on `changed`; the root view sets the locale.
class LocalizationScope : public QObject {
    Q_OBJECT
public:
    explicit LocalizationScope(QObject* parent = nullptr);

    // Loads the catalogue of a locale; announces `changed` only when the locale differs from
    // the current one. Throws UnsupportedLocaleError as the lookup does.
    void setLocale(const AppLocale& locale);

    bool hasCatalogue() const { return catalogue_.has_value(); }
    const AppLocale& locale() const { return locale_; }
    // Throws std::logic_error before a locale was set.
    const AppLocalizations& catalogue() const;

signals:
    void changed();

private:
    AppLocale locale_;
    std::optional<AppLocalizations> catalogue_;
};
