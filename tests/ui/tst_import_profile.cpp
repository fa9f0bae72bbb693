/*
 * Drives the import of a shared profile through its paste dialog. A pasted link adds a profile,
 * selects it and connects to its host, while closing the dialog adds nothing. Started from the
 * console switcher, the paste dialog opens only after the switcher is gone. Each test connects the
 * fixture's first profile, fakes replies from the imported host where the import reaches it, and
 * waits on the running task until importProfile or showConsoleSwitcher finishes.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/shell_profiles.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"

#include "ui/profile_actions.h"
#include "ui/shell/console_switcher.h"
#include "ui/widgets/navigator.h"

#include <QLineEdit>
#include <QTest>

using namespace testsupport;

namespace {

const QString importedHost = QStringLiteral("import.example");

// Encodes a share named Hotel with one controller on importedHost, the link text the paste field
// receives.
QString importLink()
{
    SharedController shared;
    shared.name = QStringLiteral("Reception");
    shared.host = importedHost;
    shared.apiKey = QStringLiteral("key-import");
    return ProfileShare { QStringLiteral("Hotel"), { shared } }.encode();
}

void answerImportedHost(UiFixture& f)
{
    // The fake controller answers the imported host with one site, a, and an empty voucher list
    // for it, so connecting to that host has replies to read.
    f.core.controller.on(
        importedHost, "/sites", FakeController::Reply::json(200, R"({"data":[{"id":"a","name":"a"}]})"));
    f.core.controller.on(importedHost, vouchersPath("a"), FakeController::Reply::json(200, vouchersJson({})));
}

int pagesAlive(UiFixture& f)
{
    // Counts the DialogPage widgets still under the window, to see whether a dialog's page was
    // deleted once it finished.
    return int(f.window()->findChildren<DialogPage*>().size());
}

} // namespace

class ImportProfileTest : public QObject {
    Q_OBJECT
private slots:
    void aPastedLinkBecomesASelectedConnectedProfile()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        answerImportedHost(f);
        QVERIFY(f.show(QSize(600, 500)));
        auto running = startVoid(importProfile(f.frame()->content(), f.core.app));
        auto* field = qobject_cast<QLineEdit*>(waitForKey(f.window(), "paste-profile-field"));
        QVERIFY(field);
        field->setText(importLink());
        QVERIFY(tapKey(f.window(), "paste-profile-add"));
        QVERIFY(spinUntil([&] { return running->done; }));
        QVERIFY(!running->failure);

        const QList<Profile> stored = f.core.storedProfiles();
        // The imported profile is appended after those already stored, so the test reads it from
        // stored.last().
        QCOMPARE(stored.size(), 4);
        const Profile& imported = stored.last();
        QCOMPARE(imported.name, QString("Hotel"));
        QCOMPARE(imported.controllers.size(), 1);
        QCOMPARE(imported.controllers.first().host, importedHost);
        QCOMPARE(f.state().selectedProfileId, std::optional(imported.id));
        QCOMPARE(f.state().screen, AppScreen::home);
        QCOMPARE(f.state().host, importedHost);
        // The site list was fetched from the new host, which proves the import connected to it.
        QVERIFY(f.core.controller.requests.contains("GET import.example /sites"));
        // No dialog page is left once the import finishes.
        QCOMPARE(pagesAlive(f), 0);
    }

    void closingThePasteDialogImportsNothing()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        QVERIFY(f.show(QSize(600, 500)));
        const QList<Profile> before = f.core.storedProfiles();
        // Snapshots taken before the dialog opens, compared after closing to show that no profile,
        // selection or request changed.
        const QStringList requests = f.core.controller.requests;
        auto running = startVoid(importProfile(f.frame()->content(), f.core.app));
        auto* field = qobject_cast<QLineEdit*>(waitForKey(f.window(), "paste-profile-field"));
        QVERIFY(field);
        // Even with a valid link in the field: only the import button imports.
        field->setText(importLink());
        QVERIFY(tapKey(f.window(), "editor-close"));
        QVERIFY(spinUntil([&] { return running->done; }));
        QCOMPARE(f.core.storedProfiles(), before);
        QCOMPARE(f.state().selectedProfileId, std::optional<QString>("p1"));
        QCOMPARE(f.core.controller.requests, requests);
    }

    void fromTheSwitcherThePasteDialogOpensOnceTheSwitcherIsGone()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        answerImportedHost(f);
        QVERIFY(f.show(QSize(600, 900)));
        auto switcher = startVoid(showConsoleSwitcher(f.frame()->content()));
        QVERIFY(waitForKey(f.window(), "switcher-import-controller"));
        QVERIFY(tapKey(f.window(), "switcher-import-controller"));
        auto* field = qobject_cast<QLineEdit*>(waitForKey(f.window(), "paste-profile-field"));
        QVERIFY(field);
        // Exactly one page exists at this point, because the switcher's page is gone before the
        // paste dialog appears, as the next check confirms.
        QCOMPARE(pagesAlive(f), 1);
        QVERIFY(!byKey(f.window(), "switcher-import-controller"));

        field->setText(importLink());
        QVERIFY(tapKey(f.window(), "paste-profile-add"));
        // The switcher's task finishes only after the import it started is done.
        QVERIFY(spinUntil([&] { return switcher->done; }));
        QCOMPARE(f.core.storedProfiles().last().name, QString("Hotel"));
        QCOMPARE(f.state().host, importedHost);
    }
};

QTEST_MAIN(ImportProfileTest)
#include "tst_import_profile.moc"
