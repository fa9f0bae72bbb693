#pragma once

#include <QString>

// A locale as language, script and country codes, with deprecated codes replaced by their
// current ones ("mo" is read as "ro", "iw" as "he", region "DD" as "DE").
class AppLocale {
public:
    AppLocale() = default;
    explicit AppLocale(const QString& language, const QString& country = {}, const QString& script = {});

    // Reads "pt-PT", "pt_PT", "sr-Latn-RS" and the like.
    static AppLocale fromTag(const QString& tag);

    const QString& language() const { return language_; }
    const QString& script() const { return script_; }
    const QString& country() const { return country_; }

    // "pt_PT": the codes joined by underscores, as the locale is written in messages.
    QString toString() const;
    // "pt-PT": the language tag.
    QString toTag() const;

    bool operator==(const AppLocale&) const = default;

private:
    QString language_;
    QString script_;
    QString country_;
};
