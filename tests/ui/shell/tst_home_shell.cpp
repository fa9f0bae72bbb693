/*
 * Checks how HomeShell presents the home screen. The tests cover which tab body shows, the
 * no-access text when no tab is visible, when the tab view is rebuilt, the bottom navigation, the
 * desktop layout, and the cloud journal button with its pending-log notice. testShell installs a
 * HomeShell whose factory returns a KitLabel named "test-tab-<name>". shownTab reads the tab name
 * back from the keys on screen, and tabView returns the visible body's view so tests can compare
 * identities. QPointer holders detect when an old view or button has been deleted.
 */
#include "support/spin_until.h"
#include "support/ui/screenshots.h"
#include "support/ui/shell_profiles.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/cloud/journal/cloud_journal_button.h"
#include "ui/shell/bottom_nav.h"
#include "ui/shell/home_body.h"
#include "ui/shell/home_shell.h"
#include "ui/shell/tab_entries.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_switch.h"

#include <QPointer>
#include <QTest>

using namespace testsupport;

namespace {

// Builds the standard proxy configuration JSON and rewrites the interface value to "reception" by
// plain text replacement. If that exact serialized text is absent, replace leaves the JSON
// unchanged.
QByteArray receptionConfiguration(const QStringList& scopes)
{
    QByteArray json = proxyConfigurationJson({ "a" }, scopes, QStringLiteral("a"));
    json.replace(R"("interface":"standard")", R"("interface":"reception")");
    return json;
}

// A home shell whose tab views are test labels keyed "test-tab-<name>".
HomeShell* testShell(UiFixture& f)
{
    // The factory is called for each tab view the shell builds; the object name doubles as the
    // lookup key for the helpers below.
    auto* shell = new HomeShell(f.context(), [](HomeTab tab, UiContext&, QWidget*) -> QWidget* {
        auto* view = new KitLabel(tab_entries::name(tab));
        view->setObjectName(QStringLiteral("test-tab-") + tab_entries::name(tab));
        return view;
    });
    f.frame()->setContent(shell);
    return shell;
}

QString shownTab(UiFixture& f)
{
    // Returns the first matching key with its 9-character prefix cut off, e.g. "test-tab-vouchers"
    // gives "vouchers". Returns an empty string when no tab label is on screen.
    for (const QString& key : keysOnScreen(f.window())) {
        if (key.startsWith("test-tab-"))
            return key.mid(9);
    }
    return {};
}

QWidget* tabView(UiFixture& f)
{
    // Several HomeBody widgets may exist at once; only the visible one counts. Returns nullptr
    // when none is visible, as when the settings replace the body.
    for (HomeBody* body : f.window()->findChildren<HomeBody*>()) {
        if (body->isVisible())
            return body->tabView();
    }
    return nullptr;
}

} // namespace

class HomeShellTest : public QObject {
    Q_OBJECT
private slots:
    void theTabBodyFollowsTheVisibleTab()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        testShell(f);
        // At 899 wide the shell still uses the narrow layout, with the first visible tab, create,
        // selected.
        QVERIFY(f.show(QSize(899, 800)));
        QCOMPARE(shownTab(f), QString("create"));
        f.app().selectTab(HomeTab::vouchers);
        QCOMPARE(shownTab(f), QString("vouchers"));
        f.app().selectTab(HomeTab::controllers);
        QCOMPARE(shownTab(f), QString("controllers"));
        QVERIFY(!byKey(f.window(), "proxy-no-access"));
        grabTo(f.window(), "shell_narrow_899x800");
    }

    void withoutAVisibleTabOnlyTheNoAccessTextShows()
    {
        UiFixture f;
        // A reception configuration with no scopes grants no tab at all.
        QVERIFY(f.connectProxy(receptionConfiguration({})));
        QVERIFY(f.state().visibleTabs().isEmpty());
        testShell(f);
        QVERIFY(f.show(QSize(600, 800)));
        auto* text = qobject_cast<QLabel*>(byKey(f.window(), "proxy-no-access"));
        QVERIFY(text);
        QCOMPARE(text->text(), f.context().l10n().proxyNoAccess());
        // The no-access text is centred, and neither a tab body nor the bottom navigation is shown
        // with it.
        QVERIFY(text->alignment() & Qt::AlignCenter);
        QCOMPARE(shownTab(f), QString());
        QVERIFY(!byKey(f.window(), "bottom-nav"));
    }

    void theTabViewIsRebuiltOnlyWhenItsTabOrTheCreateFormsKeyChanges()
    {
        UiFixture f;
        QVERIFY(f.connectProxy(proxyConfigurationJson({ "a" }, allVoucherScopes)));
        testShell(f);
        QVERIFY(f.show(QSize(600, 800)));
        // QPointer becomes null once the widget is deleted, which lets later checks observe that a
        // view was destroyed.
        QPointer<QWidget> create = tabView(f);
        QCOMPARE(create->objectName(), QString("test-tab-create"));

        f.app().clearError();
        f.app().openSettings();
        // With the settings open no HomeBody is visible, so tabView returns nullptr.
        QVERIFY(!tabView(f)); // the settings replace the body
        f.app().closeSettings();
        // The view is fetched again after the settings close, and only from there is clearError
        // shown to keep it.
        create = tabView(f);
        f.app().clearError();
        QVERIFY(tabView(f) == create);

        // A refresh with the same revision keeps the form, a new revision resets it.
        runTask(f.app().refreshProxyConfiguration());
        QVERIFY(tabView(f) == create);
        // The fake controller now answers the config request with revision "r2", so the next
        // refresh carries a new revision.
        f.core.controller.on("c1", "/proxy/config",
            FakeController::Reply::json(
                200, proxyConfigurationJson({ "a" }, allVoucherScopes, std::nullopt, QStringLiteral("r2"))));
        runTask(f.app().refreshProxyConfiguration());
        QCOMPARE(f.state().proxyConfiguration->revision, QString("r2"));
        QVERIFY(tabView(f) && tabView(f) != create);
        create = tabView(f);

        // A new connection resets it too.
        runTask(f.app().connect("c1", "key-1", true, "Office"));
        QVERIFY(tabView(f) && tabView(f) != create);
        create = tabView(f);

        f.app().selectTab(HomeTab::vouchers);
        QPointer<QWidget> vouchers = tabView(f);
        QCOMPARE(vouchers->objectName(), QString("test-tab-vouchers"));
        // The replaced view may be deleted later rather than at once, so the test spins until the
        // pointer clears.
        QVERIFY(spinUntil([&] { return !create; }));
        f.app().clearError();
        QVERIFY(tabView(f) == vouchers);
        f.app().selectTab(HomeTab::create);
        QCOMPARE(tabView(f)->objectName(), QString("test-tab-create"));
        // Returning to create builds a fresh view, and the vouchers view is deleted in turn.
        QVERIFY(spinUntil([&] { return !vouchers; }));
    }

    void theBottomNavigationListsTheVisibleTabsEquallyWide()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        testShell(f);
        QVERIFY(f.show(QSize(600, 800)));
        QList<NavItem*> items = f.window()->findChild<BottomNav*>()->items();
        QStringList keys;
        for (NavItem* item : items)
            keys << item->objectName();
        // Items follow the visible tab order, each named "tab-" plus the tab name.
        QCOMPARE(keys, QStringList({ "tab-create", "tab-vouchers", "tab-wifi", "tab-controllers" }));
        for (NavItem* item : items) {
            QCOMPARE(item->width(), items.first()->width());
            const bool current = item->tab() == HomeTab::create;
            QCOMPARE(item->isCurrent(), current);
            // Only the current item is DemiBold with the "primary" tone; every other item is
            // Medium with "muted".
            QCOMPARE(item->label()->font().weight(), current ? QFont::DemiBold : QFont::Medium);
            QCOMPARE(item->label()->property("tone").toString(), current ? QString("primary") : QString("muted"));
            QCOMPARE(item->label()->text(), tab_entries::label(item->tab(), f.context().l10n()));
        }
        QVERIFY(tapKey(f.window(), "tab-vouchers"));
        QCOMPARE(f.state().tab, HomeTab::vouchers);
        QCOMPARE(shownTab(f), QString("vouchers"));
        auto* current = qobject_cast<NavItem*>(byKey(f.window(), "tab-vouchers"));
        QVERIFY(current->isCurrent());
    }

    void theBottomNavigationNeedsTwoVisibleTabsAndTheNarrowLayout_data()
    {
        QTest::addColumn<QStringList>("scopes");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shown");
        // One visible tab shows no navigation even in the narrow layout. The reception rows show
        // it at 600 and also at 1400.
        QTest::newRow("one tab") << QStringList { "vouchers:create" } << 600 << false;
        QTest::newRow("two tabs") << allVoucherScopes << 600 << true;
        QTest::newRow("reception at any width") << allVoucherScopes << 1400 << true;
    }
    void theBottomNavigationNeedsTwoVisibleTabsAndTheNarrowLayout()
    {
        QFETCH(QStringList, scopes);
        QFETCH(int, width);
        QFETCH(bool, shown);
        UiFixture f;
        QVERIFY(f.connectProxy(receptionConfiguration(scopes)));
        testShell(f);
        QVERIFY(f.show(QSize(width, 800)));
        QCOMPARE(bool(byKey(f.window(), "bottom-nav")), shown);
        // Only the wide reception row is captured as a screenshot.
        if (width == 1400)
            grabTo(f.window(), "shell_reception_1400x800");
    }

    void theDesktopHasNoBottomNavigation()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        testShell(f);
        // At 1400 wide a connected standard setup shows the desktop shell instead of the bottom
        // navigation.
        QVERIFY(f.show(QSize(1400, 900)));
        QVERIFY(byKey(f.window(), "desktop-shell"));
        QVERIFY(!byKey(f.window(), "bottom-nav"));
        QCOMPARE(shownTab(f), QString("create"));
    }

    void aLinkedProfileWithPendingLogsShowsTheNoticeAboveTheJournalButton()
    {
        UiFixture f;
        auto binding = std::make_shared<CloudProfileBinding>();
        binding->server = "https://cloud.example";
        binding->id = "3f2a6c1e-0000-4000-8000-000000000001";
        binding->owner = true;
        // Logs sync only with a linked profile that has syncLogs set; the first profile gets this
        // binding.
        binding->syncLogs = true;
        QList<Profile> profiles = threeProfiles();
        profiles[0].cloud = binding;
        QVERIFY(connectFirst(f, profiles));
        QVERIFY(f.state().cloudLinked());
        testShell(f);
        QVERIFY(f.show(QSize(600, 800)));
        // No notice is shown until a log is actually pending.
        QVERIFY(!byKey(f.window(), "cloud-log-pending-notice"));
        QVERIFY(byKey(f.window(), "cloud-journal"));

        // Setting recordFailure makes the fake vault fail to record, so loading vouchers leaves a
        // log pending.
        f.core.vault->recordFailure = QStringLiteral("offline");
        runTask(f.app().loadVouchers());
        QVERIFY(spinUntil([&] { return f.state().cloudLogPending; }));
        QWidget* notice = byKey(f.window(), "cloud-log-pending-notice");
        QWidget* journal = byKey(f.window(), "cloud-journal");
        QVERIFY(notice && journal);
        QCOMPARE(qobject_cast<QLabel*>(notice)->text(), f.context().l10n().cloudLogPendingBody());
        // The notice is compared with the journal button by window y position, so it must sit
        // above it.
        QVERIFY(notice->mapTo(f.window(), QPoint()).y() < journal->mapTo(f.window(), QPoint()).y());
        QVERIFY(journal->isEnabled());
        QCOMPARE(journal->height(), 56);
    }

    void theJournalButtonOpensTheJournalAndOutlivesItsBinding()
    {
        UiFixture f;
        auto binding = std::make_shared<CloudProfileBinding>();
        binding->server = "https://cloud.example";
        binding->id = "3f2a6c1e-0000-4000-8000-000000000001";
        binding->owner = true;
        binding->syncLogs = true;
        QList<Profile> profiles = threeProfiles();
        profiles[0].cloud = binding;
        QVERIFY(connectFirst(f, profiles));
        testShell(f);
        QVERIFY(f.show(QSize(600, 800)));
        // Held in a QPointer so the test can see when the home screen replaces this button.
        QPointer<QWidget> journal = byKey(f.window(), "cloud-journal");
        QVERIFY(journal && journal->isEnabled());
        QCOMPARE(qobject_cast<KitButton*>(journal.data())->caption(), QStringLiteral("Shared voucher journal"));

        QVERIFY(tap(journal));
        auto* toggle = qobject_cast<KitSwitch*>(waitForKey(f.window(), "cloud-journal-sync"));
        QVERIFY(toggle);
        QVERIFY(toggle->value());
        // The switch stores a new binding: the home screen makes a new button, the dialog stays.
        QVERIFY(tap(toggle));
        QVERIFY(spinUntil([&] { return !f.state().selectedProfile()->cloud->syncLogs; }));
        // The old button is deleted while the dialog's switch, now off, stays on screen.
        QVERIFY(spinUntil([&] { return journal.isNull(); }));
        QVERIFY(byKey(f.window(), "cloud-journal-sync"));
        QVERIFY(!qobject_cast<KitSwitch*>(byKey(f.window(), "cloud-journal-sync"))->value());
        auto* replaced = f.window()->findChild<CloudJournalButton*>(QStringLiteral("cloud-journal"));
        QVERIFY(replaced);
        // The new button holds the same binding object that the state now stores.
        QCOMPARE(replaced->binding(), f.state().selectedProfile()->cloud);

        // After the switch to German the caption follows l10n and no longer matches the English
        // text, so it is not a fixed string.
        f.localization.setLocale(AppLocale(QStringLiteral("de")));
        QCOMPARE(replaced->caption(), f.context().l10n().cloudJournal());
        QVERIFY(replaced->caption() != QStringLiteral("Shared voucher journal"));
    }
};

QTEST_MAIN(HomeShellTest)
#include "tst_home_shell.moc"
