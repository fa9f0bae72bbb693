/*
 * Checks renameProfile on a shown fixture that holds three stored profiles. Rename loads them,
 * opens the rename dialog for profile p2 with Bar passed in, and waits for its text field. Tests
 * edit the field, press save, Enter or close, and then compare the pending result and p2's name in
 * the app state. Only a save with a non-blank name renames.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/shell_profiles.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"

#include "state/app_controller.h"
#include "ui/profile_actions.h"
#include "ui/widgets/navigator.h"

#include <QLineEdit>
#include <QTest>

using namespace testsupport;

namespace {

struct Rename {
    UiFixture f;
    std::shared_ptr<Pending<bool>> pending;

    bool open()
    {
        // Profiles are stored and loaded before the window shows, so the state already holds p2
        // when the dialog opens.
        f.storeProfiles(threeProfiles());
        f.loadProfiles();
        if (!f.show(QSize(720, 800)))
            return false;
        pending = startVoid(renameProfile(f.frame()->content(), f.core.app, "p2", "Bar"));
        return waitForKey(f.window(), "rename-profile-field") != nullptr;
    }
    QLineEdit* field() const { return qobject_cast<QLineEdit*>(byKey(f.window(), "rename-profile-field")); }
    // Select-all followed by Backspace clears the field first, so text replaces the name rather
    // than being added to it.
    void type(const QString& text) const
    {
        field()->selectAll();
        QTest::keyClick(field(), Qt::Key_Backspace);
        QTest::keyClicks(field(), text);
    }
    // Returns an empty string when no profile p2 exists.
    QString nameInState() const
    {
        for (const Profile& profile : f.state().profiles)
            if (profile.id == "p2")
                return profile.name;
        return {};
    }
};

} // namespace

class ProfileActionsTest : public QObject {
    Q_OBJECT
private slots:
    void theFieldStartsWithTheNameAndTheFocus()
    {
        Rename r;
        QVERIFY(r.open());
        QCOMPARE(r.field()->text(), "Bar");
        QCOMPARE(r.field()->placeholderText(), "e.g. Müller GmbH");
        QVERIFY(spinUntil([&] { return r.field()->hasFocus(); }));
    }

    void savesTheTrimmedName()
    {
        Rename r;
        QVERIFY(r.open());
        r.type(" Reception ");
        QVERIFY(tapKey(r.f.window(), "rename-profile-confirm"));
        QVERIFY(spinUntil([&] { return r.pending->done; }));
        QCOMPARE(r.nameInState(), "Reception");
        // The rename must also reach the stored profiles value, where the new name appears in
        // quotes.
        QVERIFY(r.f.core.profileValues->values.value("profiles").contains("\"Reception\""));
    }

    // None of these renames: the dialog stays open or closes without a name.
    void leavesTheNameAlone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("only spaces, save pressed") << "spaces";
        QTest::newRow("enter in the field") << "enter";
        QTest::newRow("closed") << "close";
    }
    void leavesTheNameAlone()
    {
        QFETCH(QString, how);
        Rename r;
        QVERIFY(r.open());
        if (how == "spaces") {
            r.type("   ");
            QVERIFY(tapKey(r.f.window(), "rename-profile-confirm"));
        } else if (how == "enter") {
            r.type("Reception");
            QTest::keyClick(r.field(), Qt::Key_Return);
        } else {
            r.type("Reception");
            QVERIFY(tapKey(r.f.window(), "editor-close"));
            QVERIFY(spinUntil([&] { return r.pending->done; }));
        }
        QTest::qWait(20);
        // Only closing ends the dialog; blank input and Enter leave it open. In none of the three
        // cases does p2's name change from Bar.
        QCOMPARE(r.pending->done, how == "close");
        QCOMPARE(r.nameInState(), "Bar");
    }
};

QTEST_MAIN(ProfileActionsTest)
#include "tst_profile_actions.moc"
