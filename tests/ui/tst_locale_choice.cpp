/*
 * Checks how the app's locale is chosen. The choice goes first to a language imposed by a managing
 * proxy or by a shared profile's synced settings, then to the user's stored choice, then to the
 * first supported system language, and falls back to English. The first test drives `chooseLocale`
 * directly from table rows built by `stateWith`. The later tests mount the root view through
 * `UiFixture`. They check that the frame follows each step as the stored setting is read and a
 * proxy connects, and that it chooses again when the system languages change.
 */
#include "models/cloud_profile_binding.h"
#include "state/app_providers.h"
#include "state/app_state.h"
#include "state/language_controller.h"
#include "support/spin_until.h"
#include "support/ui/test_screens.h"
#include "support/ui/ui_fixture.h"
#include "ui/root/locale_choice.h"
#include "ui/root/ovandrel.h"

#include <QTest>

using namespace testsupport;

// QTest data columns can only hold registered metatypes, so both types must be declared before
// `addColumn` uses them.
Q_DECLARE_METATYPE(AppState)
Q_DECLARE_METATYPE(std::optional<AppLocale>)

namespace {

// A state whose proxy configuration imposes `managed`, or whose selected profile is shared
// through the cloud with these synced settings.
AppState stateWith(const std::optional<QString>& managed, const std::optional<Json>& sharedSettings)
{
    AppState state;
    // With neither argument given, the result equals a default `AppState`, which the user and
    // system rows rely on.
    if (managed) {
        ProxyConfiguration configuration;
        ManagedClientProfile profile;
        profile.language = managed;
        configuration.profile = profile;
        state.proxyConfiguration = configuration;
    }
    if (sharedSettings) {
        auto binding = std::make_shared<CloudProfileBinding>();
        binding->owner = false;
        binding->settings = *sharedSettings;
        const Profile shared = Profile::create("Shared").copyWith({ .cloud = binding });
        state.profiles = { shared };
        // Selecting the shared profile makes its synced settings the ones the choice reads.
        state.selectedProfileId = shared.id;
    }
    return state;
}

} // namespace

class LocaleChoiceTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the state, the stored user choice, the system language list, and the expected
    // `toString()` of the chosen locale.
    void choosesByProfileThenUserThenSystem_data()
    {
        QTest::addColumn<AppState>("state");
        QTest::addColumn<std::optional<AppLocale>>("user");
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QString>("expected");
        const std::optional<AppLocale> french = AppLocale("fr");
        const std::optional<AppLocale> none;
        const QStringList english { "en-US" };
        QTest::newRow("managed before the user") << stateWith("de", {}) << french << english << "de";
        // A country in the imposed tag survives: "pt-PT" is expected as "pt_PT", with an
        // underscore.
        QTest::newRow("managed with a country") << stateWith("pt-PT", {}) << french << english << "pt_PT";
        // An imposed language the catalogue lacks ends in English, not in the user's choice.
        QTest::newRow("shared, unsupported")
            << stateWith({}, Json { { "language", "ja" } }) << french << english << "en";
        QTest::newRow("shared") << stateWith({}, Json { { "language", "el" } }) << french << english << "el";
        // Synced settings that have no usable "language" text (missing here, a number in the next
        // row) impose nothing, so the user's French wins.
        QTest::newRow("shared without a language") << stateWith({}, Json::object()) << french << english << "fr";
        QTest::newRow("shared, not a text") << stateWith({}, Json { { "language", 7 } }) << french << english << "fr";
        QTest::newRow("the user") << AppState() << french << english << "fr";
        // The system rows show that country variants are kept only sometimes: pt-PT stays "pt_PT",
        // while pt-BR becomes "pt" and de-CH becomes "de".
        QTest::newRow("system pt-PT") << AppState() << none << QStringList { "pt-PT" } << "pt_PT";
        QTest::newRow("system pt-BR") << AppState() << none << QStringList { "pt-BR" } << "pt";
        QTest::newRow("system de-CH") << AppState() << none << QStringList { "de-CH" } << "de";
        QTest::newRow("system ja-JP") << AppState() << none << QStringList { "ja-JP" } << "en";
        // The list is scanned in order: ja-JP has no match, so sv-SE decides and gives "sv".
        QTest::newRow("system, first supported") << AppState() << none << QStringList { "ja-JP", "sv-SE" } << "sv";
        QTest::newRow("system, none supported") << AppState() << none << QStringList { "ja-JP", "zh-CN" } << "en";
        QTest::newRow("system, empty") << AppState() << none << QStringList() << "en";
    }
    void choosesByProfileThenUserThenSystem()
    {
        QFETCH(AppState, state);
        QFETCH(std::optional<AppLocale>, user);
        QFETCH(QStringList, system);
        QFETCH(QString, expected);
        QCOMPARE(chooseLocale(state, user, system).toString(), expected);
    }

    void theRootViewFollowsEveryStepAndUsesNotoSansForGreek()
    {
        UiFixture f;
        TestScreens screens;
        f.systemLocales->languages = { "el-GR" };
        // The German choice is stored before the settings gate closes, so it is what the delayed
        // read later returns.
        runTask(f.core.settings->setLanguage(QStringLiteral("de")));
        // Closing the gate holds the stored-setting read pending, so only the system's el-GR can
        // decide at mount.
        f.core.settingsValues->gate.close();
        auto* root = new Ovandrel(*f.frame(), screens.factory());
        f.frame()->setContent(root);
        // The system decides while the stored choice is read, then the choice does.
        QCOMPARE(f.localization.locale().toString(), QStringLiteral("el"));
        // Greek uses Noto Sans, and the font switches away again once German applies.
        QCOMPARE(f.frame()->font().families().value(0), QStringLiteral("Noto Sans"));
        f.core.settingsValues->gate.open();
        QVERIFY(spinUntil([&] { return f.localization.locale().toString() == "de"; }));
        QVERIFY(f.frame()->font().families().value(0) != QStringLiteral("Noto Sans"));

        // A managing proxy's language comes first.
        QByteArray configuration = proxyConfigurationJson({ "s1" }, { "vouchers:read" }, QStringLiteral("s1"));
        // The proxy JSON is patched so that its null language becomes Greek, which makes the proxy
        // impose "el".
        configuration.replace("\"language\":null", "\"language\":\"el\"");
        QVERIFY(f.connectProxy(configuration));
        QCOMPARE(f.localization.locale().toString(), QStringLiteral("el"));
        QCOMPARE(f.frame()->font().families().value(0), QStringLiteral("Noto Sans"));
        // Once the proxy disconnects, nothing is imposed any more and the stored "de" applies
        // again.
        f.app().disconnect();
        QCOMPARE(f.localization.locale().toString(), QStringLiteral("de"));
    }

    void aLocaleChangeEventMakesTheRootChooseAgain()
    {
        UiFixture f;
        TestScreens screens;
        f.systemLocales->languages = { "fr-FR" };
        auto* root = new Ovandrel(*f.frame(), screens.factory());
        f.frame()->setContent(root);
        // Waiting for the language provider to finish ensures no stored choice is pending, so the
        // system list alone decides.
        QVERIFY(spinUntil([&] { return !f.registry.read(languageProvider)->isLoading(); }));
        QCOMPARE(f.localization.locale().toString(), QStringLiteral("fr"));
        // The check comes straight after `change` with no spin, so the new choice must be made
        // synchronously; "pt-PT" is first in the list and gives "pt_PT".
        f.systemLocales->change({ "pt-PT", "en-GB" });
        QCOMPARE(f.localization.locale().toString(), QStringLiteral("pt_PT"));
    }
};

QTEST_MAIN(LocaleChoiceTest)
#include "tst_locale_choice.moc"
