/*
 * Tests locale handling. The areas covered are the ordered list of catalogue locales, how
 * AppLocale rewrites deprecated or miscased codes, the mapping from a tag to a catalogue, the
 * error for an unsupported language, picking a catalogue from a preferred-locale list, uppercasing
 * that drops Greek tonos, the change signal of LocalizationScope, and switching Qt's own
 * translations with ToolkitTranslations. Of the catalogue locales, only Portuguese of Portugal has
 * a table of its own; other regions fall back to their language. Only the last two slots build
 * state across steps, and their later checks depend on the calls made before.
 */
#include "l10n/locale_lookup.h"
#include "l10n/localization_scope.h"
#include "l10n/toolkit_translations.h"
#include "l10n/uppercase.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtTest>

class TestLocaleLookup : public QObject {
    Q_OBJECT

private slots:
    void catalogueLocalesInOrder()
    {
        QStringList tags;
        for (const AppLocale& locale : catalogueLocales())
            tags << locale.toTag();
        // English comes first, then the other tags in alphabetical order, with pt-PT right after
        // pt. Tags use a hyphen where toString uses an underscore.
        QCOMPARE(tags.join(u' '),
            QStringLiteral("en bg cs da de el es et fi fr ga hr hu it lt lv mt nl pl pt pt-PT ro sk sl sv"));
    }

    void deprecatedCodesAreReplaced_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("expected");
        // Deprecated language codes are replaced, and the three-letter mol maps to ro as mo does.
        QTest::newRow("mo") << "mo"
                            << ""
                            << "ro";
        QTest::newRow("iw") << "iw"
                            << ""
                            << "he";
        QTest::newRow("in") << "in"
                            << ""
                            << "id";
        QTest::newRow("ji") << "ji"
                            << ""
                            << "yi";
        QTest::newRow("jw") << "jw"
                            << ""
                            << "jv";
        QTest::newRow("mol") << "mol"
                             << ""
                             << "ro";
        // Deprecated country codes are replaced too, for example DD becomes DE.
        QTest::newRow("DD") << "de"
                            << "DD"
                            << "de_DE";
        QTest::newRow("ZR") << "fr"
                            << "ZR"
                            << "fr_CD";
        QTest::newRow("BU") << "en"
                            << "BU"
                            << "en_MM";
        // Case is normalised: the language becomes lower case and the country upper case.
        QTest::newRow("upper case") << "PT"
                                    << "pt"
                                    << "pt_PT";
    }

    void deprecatedCodesAreReplaced()
    {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QString, expected);
        QCOMPARE(AppLocale(language, country).toString(), expected);
    }

    void lookupByLanguageAndPortugal_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("localeCode");
        QTest::newRow("pt-PT") << "pt-PT"
                               << "pt_PT";
        QTest::newRow("pt_PT") << "pt_PT"
                               << "pt_PT";
        QTest::newRow("pt-BR") << "pt-BR"
                               << "pt";
        QTest::newRow("pt-AO") << "pt-AO"
                               << "pt";
        QTest::newRow("pt") << "pt"
                            << "pt";
        QTest::newRow("de-CH") << "de-CH"
                               << "de";
        QTest::newRow("de-AT") << "de-AT"
                               << "de";
        QTest::newRow("en-US") << "en-US"
                               << "en";
        QTest::newRow("en-GB") << "en-GB"
                               << "en";
        QTest::newRow("mo") << "mo"
                            << "ro";
        // The script subtag is ignored, so hr-Latn-HR resolves to the hr catalogue.
        QTest::newRow("sr-Latn-RS script ignored") << "hr-Latn-HR"
                                                   << "hr";
        QTest::newRow("ga") << "ga-IE"
                            << "ga";
    }

    void lookupByLanguageAndPortugal()
    {
        QFETCH(QString, tag);
        QFETCH(QString, localeCode);
        const AppLocale locale = AppLocale::fromTag(tag);
        // A locale counts as supported when its language has a catalogue, even if its region has
        // no table of its own.
        QVERIFY(AppLocalizationsDelegate::isSupported(locale));
        const AppLocalizations catalogue = lookupAppLocalizations(locale);
        QCOMPARE(catalogue.localeCode(), localeCode);
        // Every lookup answers every key, also for a language whose table is not there yet.
        QCOMPARE(catalogue.headerAppName(), QStringLiteral("Tessevo"));
    }

    void unsupportedLanguageFailsWithItsMessage_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("shown");
        // shown is the locale as the error message writes it: normalised, with underscores, and iw
        // rewritten to he.
        QTest::newRow("zh") << "zh"
                            << "zh";
        QTest::newRow("zh-Hans-CN") << "zh-Hans-CN"
                                    << "zh_Hans_CN";
        QTest::newRow("iw-IL") << "iw-IL"
                               << "he_IL";
    }

    void unsupportedLanguageFailsWithItsMessage()
    {
        QFETCH(QString, tag);
        QFETCH(QString, shown);
        const AppLocale locale = AppLocale::fromTag(tag);
        QVERIFY(!AppLocalizationsDelegate::isSupported(locale));
        try {
            lookupAppLocalizations(locale);
            QFAIL("no error");
        } catch (const UnsupportedLocaleError& e) {
            const QString message = QString::fromUtf8(e.what());
            const QString head = QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                                                "This is likely an issue with the localizations generation tool. ")
                                     .arg(shown);
            QVERIFY2(message.startsWith(head), qPrintable(message));
            // At least ten more characters of message follow the fixed opening.
            QVERIFY(message.size() > head.size() + 10);
        }
    }

    void systemCatalogueFromPreferredLocales_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("localeCode");
        // English is the fallback when no preferred locale is supported or the list is empty.
        QTest::newRow("none supported") << QStringList { "ja-JP", "zh-CN" } << "en";
        QTest::newRow("empty") << QStringList {} << "en";
        // The list is tried in order: ja is skipped and fr-CA gives fr before de is reached.
        QTest::newRow("first supported wins") << QStringList { "ja", "fr-CA", "de" } << "fr";
        QTest::newRow("swiss german") << QStringList { "de-CH" } << "de";
        // The first entry, pt-PT, wins over the pt that follows it.
        QTest::newRow("portugal") << QStringList { "pt-PT", "pt" } << "pt_PT";
        QTest::newRow("brazil") << QStringList { "pt-BR" } << "pt";
        QTest::newRow("moldavian") << QStringList { "mo" } << "ro";
    }

    void systemCatalogueFromPreferredLocales()
    {
        QFETCH(QStringList, preferred);
        QFETCH(QString, localeCode);
        QCOMPARE(systemL10n(preferred).localeCode(), localeCode);
    }

    void uppercaseDropsOnlyGreekTonos_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Tonos is dropped when Greek is uppercased, whether the letter starts in upper or lower
        // case.
        QTest::newRow("settings") << "Ρυθμίσεις"
                                  << "ΡΥΘΜΙΣΕΙΣ";
        QTest::newRow("leave") << "Άδεια"
                               << "ΑΔΕΙΑ";
        QTest::newRow("all seven") << "ΆΈΉΊΌΎΏ"
                                   << "ΑΕΗΙΟΥΩ";
        QTest::newRow("small with tonos") << "άέήίόύώ"
                                          << "ΑΕΗΙΟΥΩ";
        QTest::newRow("köln") << "Köln"
                              << "KÖLN";
        // Uppercasing uses full case mapping, so ß becomes SS.
        QTest::newRow("straße") << "Straße"
                                << "STRASSE";
        // Dialytika is kept, so ϋ becomes Ϋ.
        QTest::newRow("dialytika kept") << "Ϊ ϋ"
                                        << "Ϊ Ϋ";
        QTest::newRow("czech") << "čeština"
                               << "ČEŠTINA";
    }

    void uppercaseDropsOnlyGreekTonos()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(uppercase(text), expected);
    }

    void scopeAnnouncesLocaleChanges()
    {
        LocalizationScope scope;
        // of() throws before any locale has been set on the scope, and also for a null scope.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, AppLocalizations::of(&scope));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, AppLocalizations::of(nullptr));
        QSignalSpy changed(&scope, &LocalizationScope::changed);
        // Swiss German resolves to the de catalogue and emits changed once.
        scope.setLocale(AppLocale(QStringLiteral("de"), QStringLiteral("CH")));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(AppLocalizations::of(&scope).localeCode(), QStringLiteral("de"));
        // Setting the same locale again emits nothing.
        scope.setLocale(AppLocale(QStringLiteral("de"), QStringLiteral("CH")));
        QCOMPARE(changed.size(), 1);
        // An unsupported locale throws, emits nothing, and leaves the de catalogue in place.
        QVERIFY_THROWS_EXCEPTION(UnsupportedLocaleError, scope.setLocale(AppLocale(QStringLiteral("zh"))));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(scope.catalogue().localeCode(), QStringLiteral("de"));
        // A real change emits again and resolves to the pt_PT table.
        scope.setLocale(AppLocale(QStringLiteral("pt"), QStringLiteral("PT")));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(AppLocalizations::of(&scope).localeCode(), QStringLiteral("pt_PT"));
    }

    // Qt's own texts follow the window's language where the system has Qt's translations for
    // it and stay English otherwise.
    void toolkitTextsTranslatedOrEnglish()
    {
        // Reads Qt's Cancel text anew on each call, so it reflects whatever translator is
        // installed at that moment.
        const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
        ToolkitTranslations toolkit;
        // apply returns true when Qt translations for the language were loaded.
        QVERIFY(toolkit.apply(AppLocale(QStringLiteral("de"))));
        QVERIFY(toolkit.translated());
        QCOMPARE(cancel(), QStringLiteral("Abbrechen"));
        // For mt apply returns false and the German texts are removed, so Qt's texts are English
        // again.
        QVERIFY(!toolkit.apply(AppLocale(QStringLiteral("mt"))));
        QCOMPARE(cancel(), QStringLiteral("Cancel"));
        // Austrian German loads the de translations.
        QVERIFY(toolkit.apply(AppLocale(QStringLiteral("de"), QStringLiteral("AT"))));
        QCOMPARE(cancel(), QStringLiteral("Abbrechen"));
        // English loads nothing and returns false, leaving Qt's built-in English.
        QVERIFY(!toolkit.apply(AppLocale(QStringLiteral("en"))));
        QCOMPARE(cancel(), QStringLiteral("Cancel"));
    }
};

QTEST_GUILESS_MAIN(TestLocaleLookup)
#include "tst_locale_lookup.moc"
