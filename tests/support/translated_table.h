#pragma once

#include "l10n/app_localizations.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace testsupport {

// One row of the English reference texts (tests/data/l10n/english_texts.json): a key, a set of
// sample arguments and the English text they give, written out by hand.
struct KeySample {
    QString name;
    const AppLocalizations::KeyEntry* key = nullptr; // null when the row names no catalogue key
    QVariantList args;
    QString english;
};

// Every row of the English reference texts; each key has one or more rows.
QList<KeySample> englishSamples();

// What is wrong with a translated table, one line per fault, empty when it is sound. Every key is
// rendered with each sample of the English reference texts: a key in `sameAsEnglish` must give the
// English text every time, every other key must read differently from English for at least one
// sample (a key left untranslated shows up here), and no text may be empty.
QStringList translationFaults(const AppLocalizations& table, const QSet<QString>& sameAsEnglish);

} // namespace testsupport
