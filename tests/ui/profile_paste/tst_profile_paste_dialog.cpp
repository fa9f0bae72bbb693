/*
 * Drives the dialog that adds a profile from a pasted share link. Dialog shows the fixture window,
 * starts showProfilePasteDialog over the frame content and keeps the pending result. The result's
 * done flag and optional value tell whether the dialog closed and with which share. The tests
 * check the dialog's texts, and that each kind of rejected link maps to one of three localized
 * messages while the dialog stays open. They also check that a valid link surrounded by
 * whitespace, whether set directly or pasted from the clipboard, yields the encoded share and
 * closes the dialog.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"

#include "ui/profile_paste/profile_paste_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace testsupport;

namespace {

// A share with one controller, used both to build valid links through encode and as the expected
// parse result.
ProfileShare lobbyShare()
{
    SharedController lobby;
    lobby.name = QStringLiteral("Lobby");
    lobby.host = QStringLiteral("lobby.example");
    lobby.apiKey = QStringLiteral("key-lobby");
    return ProfileShare { QStringLiteral("Front desk"), { lobby } };
}

struct Dialog {
    UiFixture f;
    std::shared_ptr<Pending<std::optional<ProfileShare>>> result;

    bool open()
    {
        if (!f.show(QSize(600, 500)))
            return false;
        // The window must be shown before the dialog starts. open reports success only once the
        // paste field exists.
        result = start(showProfilePasteDialog(f.frame()->content()));
        return waitForKey(f.window(), "paste-profile-field") != nullptr;
    }
    QLineEdit* field() const { return qobject_cast<QLineEdit*>(byKey(f.window(), "paste-profile-field")); }
    QString error() const
    {
        auto* label = qobject_cast<QLabel*>(byKey(f.window(), "paste-profile-error"));
        return label ? label->text() : QString();
    }
    bool press() { return tapKey(f.window(), "paste-profile-add"); }
};

} // namespace

class ProfilePasteDialogTest : public QObject {
    Q_OBJECT
private slots:
    void theDialogShowsItsFieldAndAction()
    {
        Dialog d;
        QVERIFY(d.open());
        const AppLocalizations l10n = d.f.context().l10n();
        QCOMPARE(d.field()->placeholderText(), l10n.profileImportPasteHint());
        QVERIFY(byText(d.f.window(), l10n.profileImportPasteTitle()));
        QVERIFY(byText(d.f.window(), l10n.profileImportAdd()));
        QVERIFY(!byKey(d.f.window(), "paste-profile-error"));
        QVERIFY(byKey(d.f.window(), "editor-close"));
    }

    void aRejectedLinkShowsItsMessageAndKeepsTheDialog_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("message");
        // controllers is everything after "&c=" in a valid encoded link. Reusing it means each
        // rejected row differs from a valid link only in scheme, host, version, name or controller
        // data.
        const QString controllers = lobbyShare().encode().section("&c=", 1);
        // Rows fall into three messages. "bad" covers an empty or blank field, another scheme or
        // host, and unreadable controller data. "new" covers a missing, non-numeric or above-2
        // version. "incomplete" covers a missing name or a controller list with no entries.
        QTest::newRow("empty field") << ""
                                     << "bad";
        QTest::newRow("only spaces") << "   "
                                     << "bad";
        QTest::newRow("another scheme") << "https://profile?v=2&n=Front&c=" + controllers << "bad";
        QTest::newRow("another host") << "kivora://voucher?v=2&n=Front&c=" + controllers << "bad";
        QTest::newRow("no version") << "kivora://profile?n=Front&c=" + controllers << "new";
        QTest::newRow("version not a number") << "kivora://profile?v=two&n=Front&c=" + controllers << "new";
        QTest::newRow("version above 2") << "kivora://profile?v=3&n=Front&c=" + controllers << "new";
        QTest::newRow("no name") << "kivora://profile?v=2&c=" + controllers << "incomplete";
        QTest::newRow("controllers decode to none") << "kivora://profile?v=2&n=Front&c=W10%3D"
                                                    << "incomplete";
        QTest::newRow("controllers unreadable") << "kivora://profile?v=2&n=Front&c=%%%"
                                                << "bad";
    }
    void aRejectedLinkShowsItsMessageAndKeepsTheDialog()
    {
        QFETCH(QString, link);
        QFETCH(QString, message);
        Dialog d;
        QVERIFY(d.open());
        const AppLocalizations l10n = d.f.context().l10n();
        // Maps the row's message tag to the localized text the error label must show.
        const QString expected = message == "bad" ? l10n.profileImportBadLink()
            : message == "new"                    ? l10n.profileImportTooNew()
                                                  : l10n.profileImportIncomplete();
        d.field()->setText(link);
        QVERIFY(d.press());
        QCOMPARE(d.error(), expected);
        // A rejected press leaves the result pending and the field text untouched.
        QVERIFY(!d.result->done);
        QCOMPARE(d.field()->text(), link);

        // Editing keeps the message until the next press.
        d.field()->setFocus();
        QTest::keyClicks(d.field(), "x");
        QCOMPARE(d.error(), expected);
        // Only the incomplete case is saved as a screenshot.
        if (message == "incomplete")
            grabTo(d.f.window(), "profile_paste_error");

        // Closing now gives no profile.
        QVERIFY(tapKey(d.f.window(), "editor-close"));
        QVERIFY(spinUntil([&] { return d.result->done; }));
        // Closing after a rejection completes the result with a value that holds no share.
        QVERIFY(d.result->value && !d.result->value->has_value());
    }

    void aValidLinkWithSpaceOrLineBreaksAroundItIsAccepted_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("set, spaces") << false << "   "
                                     << "  ";
        QTest::newRow("set, line breaks") << false << "\n"
                                          << "\r\n";
        QTest::newRow("pasted, spaces") << true << "  "
                                        << " ";
        QTest::newRow("pasted, line breaks") << true << "\n\n"
                                             << "\n";
    }
    void aValidLinkWithSpaceOrLineBreaksAroundItIsAccepted()
    {
        QFETCH(bool, pasted);
        QFETCH(QString, before);
        QFETCH(QString, after);
        Dialog d;
        QVERIFY(d.open());
        // Whitespace is added around a valid encoded link, so acceptance shows that the dialog
        // trims it.
        const QString link = before + lobbyShare().encode() + after;
        if (pasted) {
            QGuiApplication::clipboard()->setText(link);
            d.field()->setFocus();
            QTest::keySequence(d.field(), QKeySequence::Paste);
            // The pasted text is only required to contain the link, not to equal it. The clipboard
            // is cleared afterwards.
            QVERIFY(d.field()->text().contains(lobbyShare().encode()));
            QGuiApplication::clipboard()->clear();
        } else {
            d.field()->setText(link);
        }
        // A rejected press first: the message does not stop the next one.
        const QString text = d.field()->text();
        // A press with invalid text shows an error first. Restoring the text and pressing again
        // must still succeed, so a visible message does not block the next press.
        d.field()->setText("not a link");
        QVERIFY(d.press());
        QVERIFY(!d.error().isEmpty());
        d.field()->setText(text);
        QVERIFY(d.press());
        QVERIFY(spinUntil([&] { return d.result->done; }));
        QVERIFY(d.result->value && d.result->value->has_value());
        QCOMPARE(**d.result->value, lobbyShare());
        // Accepting closes the dialog, so its field is gone from the window.
        QVERIFY(!byKey(d.f.window(), "paste-profile-field"));
    }
};

QTEST_MAIN(ProfilePasteDialogTest)
#include "tst_profile_paste_dialog.moc"
