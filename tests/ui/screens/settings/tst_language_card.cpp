/*
 * Tests the language card in settings. It checks which option shows as current, the order and
 * names of the options, when the select is disabled (loading, saving or managed by a proxy), and
 * the toast on a failed save. The Card rig writes any stored app_language value into the fake
 * settings store before constructing the card, then waits until the LanguageController from the
 * registry stops loading. Choices are made by tapping the select open and then the option keyed
 * "language-" plus its value. The settings store's gate holds reads and writes so the busy state
 * can be observed.
 */
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/ui/settings_rig.h"

#include "state/app_languages.h"
#include "state/app_providers.h"
#include "state/language_controller.h"
#include "ui/screens/settings/language_card.h"
#include "ui/widgets/kit_select.h"

#include <QTest>

using namespace testsupport;

namespace {

// The configuration of a managing proxy that sets the language.
QByteArray managedWithLanguage(const QString& language)
{
    // Starts from a proxy configuration and adds a profile language, which makes the proxy manage
    // the language.
    Json document
        = Json::parse(proxyConfigurationJson({ "a" }, { "vouchers:read" }, QStringLiteral("a")).toStdString());
    document["profile"]["language"] = language.toStdString();
    return QByteArray::fromStdString(document.dump());
}

struct Card : SettingsRig {
    LanguageCard* card = nullptr;

    // The stored choice goes in before the card opens; none follows the system.
    bool mount(const std::optional<QString>& stored = std::nullopt)
    {
        // With no stored value, the card follows the system language.
        if (stored)
            f.core.settingsValues->values.insert(QStringLiteral("app_language"), *stored);
        card = new LanguageCard(f.context());
        if (!open(card))
            return false;
        // The card's current value only means something once the controller has read the stored
        // choice.
        return spinUntil([&] { return !language()->isLoading(); });
    }
    std::shared_ptr<LanguageController> language() { return f.registry.read(languageProvider); }
    KitSelect* select() const { return card->select(); }
    // Opens the list and taps the option.
    bool choose(const QString& value)
    {
        if (!tap(select()))
            return false;
        // Options are keyed "language-" plus their value, for example "language-fr" or
        // "language-system".
        return tapKey(window(), QStringLiteral("language-") + value);
    }
};

} // namespace

class LanguageCardTest : public QObject {
    Q_OBJECT
private slots:
    void theCurrentValueGivesTheKey_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<std::optional<QString>>("proxyLanguage");
        QTest::addColumn<QString>("current");
        QTest::newRow("system") << std::optional<QString>() << std::optional<QString>() << "system";
        QTest::newRow("chosen tag") << std::optional<QString>("pt-PT") << std::optional<QString>() << "pt-PT";
        // A language set by the proxy wins over the stored choice; the select is then disabled and
        // the managed note is shown.
        QTest::newRow("proxy over the choice")
            << std::optional<QString>("pt-PT") << std::optional<QString>("de") << "de";
    }
    void theCurrentValueGivesTheKey()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(std::optional<QString>, proxyLanguage);
        QFETCH(QString, current);
        Card c;
        if (proxyLanguage)
            QVERIFY(c.f.connectProxy(managedWithLanguage(*proxyLanguage)));
        QVERIFY(c.mount(stored));
        QCOMPARE(c.card->currentValue(), current);
        // The select's object name carries the current value, for example
        // "settings-language-pt-PT".
        QCOMPARE(c.select()->objectName(), "settings-language-" + current);
        QCOMPARE(c.select()->value(), std::optional<QString>(current));
        const AppLocalizations l10n = c.f.context().l10n();
        QCOMPARE(c.select()->isEnabled(), !proxyLanguage.has_value());
        QVERIFY(byText(c.card, proxyLanguage ? l10n.proxyLanguageManaged() : l10n.settingsLanguageBody()));
    }

    void theOptionsComeInOrderWithTheirNativeNames()
    {
        Card c;
        QVERIFY(c.mount());
        QList<SelectOption> expected { { "system", "System language" } };
        for (const AppLanguage& language : appLanguages())
            expected.append({ language.code, language.name });
        QCOMPARE(c.select()->options(), expected);
        // 26 is the system entry plus the 25 languages from appLanguages.
        QCOMPARE(expected.size(), 26);
        // Pins the order: the value at index 7 must be pt-PT.
        QCOMPARE(expected.at(7).value, QStringLiteral("pt-PT"));
        QVERIFY(tap(c.select()));
        QVERIFY(spinUntil([&] { return c.select()->isOpen(); }));
        QStringList keys;
        for (KitButton* option : c.select()->popup()->options())
            keys << option->objectName();
        QCOMPARE(keys.first(), QStringLiteral("language-system"));
        QCOMPARE(keys.at(2), QStringLiteral("language-de"));
        QCOMPARE(keys.size(), 26);
    }

    void theSelectWaitsWhileTheValueLoads()
    {
        Card c;
        // The closed gate holds the read, so the controller stays loading and the select stays
        // disabled.
        c.f.core.settingsValues->gate.close();
        c.card = new LanguageCard(c.f.context());
        QVERIFY(c.open(c.card));
        QVERIFY(c.language()->isLoading());
        QVERIFY(!c.select()->isEnabled());
        // While loading, the name falls back to the system option.
        QCOMPARE(c.select()->objectName(), QStringLiteral("settings-language-system"));
        c.f.core.settingsValues->gate.open();
        QVERIFY(spinUntil([&] { return c.select()->isEnabled(); }));
    }

    void aChoiceSelectsTheLanguage_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<std::optional<QString>>("selected");
        QTest::newRow("a code") << std::optional<QString>() << "fr" << std::optional<QString>("fr");
        // Choosing system clears the stored value and leaves no locale.
        QTest::newRow("system") << std::optional<QString>("de") << "system" << std::optional<QString>();
    }
    void aChoiceSelectsTheLanguage()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, chosen);
        QFETCH(std::optional<QString>, selected);
        Card c;
        QVERIFY(c.mount(stored));
        QVERIFY(c.choose(chosen));
        QVERIFY(spinUntil([&] { return c.card->currentValue() == chosen; }));
        QCOMPARE(c.language()->locale().has_value(), selected.has_value());
        if (selected)
            QCOMPARE(c.language()->locale()->toTag(), *selected);
        // Choosing system must leave the stored value empty; a missing key also reads back as an
        // empty string.
        QCOMPARE(c.f.core.settingsValues->values.value("app_language"), selected.value_or(QString()));
        QCOMPARE(c.select()->objectName(), "settings-language-" + chosen);
        QVERIFY(c.select()->isEnabled());
    }

    void aFailedSaveShowsTheToastAndKeepsTheSelectUsable()
    {
        Card c;
        QVERIFY(c.mount());
        // failNext fails only the next write, so the retry further down succeeds.
        c.f.core.settingsValues->failNext("write", "keystore refused");
        QVERIFY(c.choose("it"));
        QVERIFY(spinUntil([&] { return c.toast().has_value(); }));
        const AppLocalizations l10n = c.f.context().l10n();
        QCOMPARE(c.toast()->title, l10n.saveFailedTitle());
        QCOMPARE(c.toast()->body, std::optional<QString>(l10n.saveFailedBody()));
        QCOMPARE(c.toast()->variant, ToastVariant::destructive);
        // The failed choice is not kept; the card is back on the system option.
        QCOMPARE(c.card->currentValue(), QStringLiteral("system"));
        QVERIFY(spinUntil([&] { return c.select()->isEnabled(); }));
        QVERIFY(c.choose("it"));
        QVERIFY(spinUntil([&] { return c.card->currentValue() == "it"; }));
    }

    void aSecondChoiceWhileBusyIsIgnored()
    {
        Card c;
        QVERIFY(c.mount());
        // Holds the write so the card stays busy after the first choice.
        c.f.core.settingsValues->gate.close();
        QVERIFY(c.choose("fi"));
        QVERIFY(spinUntil([&] { return !c.select()->isEnabled(); }));
        // The select no longer opens; a choice that still arrives changes nothing.
        emit c.select()->chosen(QStringLiteral("sv"));
        c.f.core.settingsValues->gate.open();
        QVERIFY(spinUntil([&] { return c.select()->isEnabled(); }));
        QCOMPARE(c.card->currentValue(), QStringLiteral("fi"));
        // Only the first choice reached the store.
        QCOMPARE(c.f.core.settingsValues->calls.filter("write").size(), 1);
    }
};

QTEST_MAIN(LanguageCardTest)
#include "tst_language_card.moc"
