#pragma once

// Header only: the sanitizer suites compile every source of tests/support without the
// catalogue, which only this helper needs.
#include "l10n/app_localizations.h"
#include "support/test_paths.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <nlohmann/json.hpp>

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
inline QList<KeySample> englishSamples()
{
    QFile file(dataPath(QStringLiteral("l10n/english_texts.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const auto rows = nlohmann::json::parse(bytes.begin(), bytes.end());
    QHash<QString, const AppLocalizations::KeyEntry*> byName;
    for (const auto& key : AppLocalizations::keys())
        byName.insert(QString::fromLatin1(key.name), &key);
    QList<KeySample> samples;
    for (const auto& row : rows) {
        KeySample sample;
        sample.name = QString::fromStdString(row["key"].get<std::string>());
        sample.key = byName.value(sample.name);
        for (const auto& arg : row["args"]) {
            if (arg.is_number_integer())
                sample.args << QVariant::fromValue(arg.get<qint64>());
            else
                sample.args << QString::fromStdString(arg.get<std::string>());
        }
        sample.english = QString::fromStdString(row["text"].get<std::string>());
        samples << sample;
    }
    return samples;
}

// What is wrong with a translated table, one line per fault, empty when it is sound. Every key is
// rendered with each sample of the English reference texts: a key in `sameAsEnglish` must give the
// English text every time, every other key must read differently from English for at least one
// sample (a key left untranslated shows up here), and no text may be empty.
inline QStringList translationFaults(const AppLocalizations& table, const QSet<QString>& sameAsEnglish)
{
    QStringList faults;
    // Per key: one of its samples reads differently from English, and the first sample's text.
    QHash<QString, bool> differs;
    QHash<QString, QString> firstText;
    for (const KeySample& sample : englishSamples()) {
        if (!sample.key) {
            faults << sample.name + QStringLiteral(": not a catalogue key");
            continue;
        }
        const QString text = sample.key->call(table, sample.args);
        if (!firstText.contains(sample.name))
            firstText.insert(sample.name, text);
        if (text.trimmed().isEmpty())
            faults << sample.name + QStringLiteral(": empty");
        else if (sameAsEnglish.contains(sample.name) && text != sample.english)
            faults << sample.name + QStringLiteral(": “") + text + QStringLiteral("” is not the English “")
                    + sample.english + QStringLiteral("”");
        differs[sample.name] = differs.value(sample.name) || text != sample.english;
    }
    // A key reads as English when no sample tells it apart; a form or two may coincide (the
    // Danish "1 controller"), a key left untranslated coincides everywhere.
    for (auto it = differs.cbegin(); it != differs.cend(); ++it) {
        if (!it.value() && !sameAsEnglish.contains(it.key()))
            faults << it.key() + QStringLiteral(": still English: “") + firstText.value(it.key()) + QStringLiteral("”");
    }
    for (const QString& name : sameAsEnglish) {
        if (!differs.contains(name))
            faults << name + QStringLiteral(": no such key");
    }
    if (differs.size() != AppLocalizations::keyCount)
        faults << QStringLiteral("the reference texts cover %1 of %2 keys")
                      .arg(differs.size())
                      .arg(AppLocalizations::keyCount);
    faults.sort();
    return faults;
}

} // namespace testsupport
