/*
 * Tests the profile share sheet, which offers a profile's controllers as a copyable link and, when
 * the link fits, shows it as a QR code. Sheet shows a 720 x 1000 window and starts
 * showProfileShareSheet with the fixture's registry and an optional warning. It then waits until
 * the sheet or an alert appears, or the task ends. Tests read labels, tap copy and check the fake
 * clipboard, the toast and what a scanner reads from the QR. They also cover a cloud profile, a
 * code too long for a QR and a failing credentials read.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/shell_profiles.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "support/ui/zbar_decode.h"

#include "models/profile_share_code.h"
#include "ui/profile_share_sheet/profile_share_sheet.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/toaster.h"

#include <QTest>

using namespace testsupport;

namespace {

// A profile of `count` made-up controllers.
Profile profileOf(int count, const QString& name = "Front desk")
{
    // Controllers are numbered from 1, so a count of 3 gives c1 to c3, and a count of 0 gives an
    // empty list.
    QList<SavedController> controllers;
    for (int i = 1; i <= count; ++i)
        controllers.append(savedController(
            QString("c%1").arg(i), QString("Controller %1").arg(i), QString("unifi-%1.example").arg(i)));
    return profileWith("p1", name, controllers);
}

struct Sheet {
    UiFixture f;
    std::shared_ptr<Pending<bool>> pending;

    // Opens the sheet; true once something of it, or the alert, is on screen or it ended.
    bool open(const Profile& profile, std::optional<QString> warning = std::nullopt)
    {
        if (!f.show(QSize(720, 1000)))
            return false;
        pending = startVoid(showProfileShareSheet(f.frame()->content(), f.registry, profile, std::move(warning)));
        // Any of three signs ends the wait: the task is done, the copy button is present, or the
        // navigator has a page to pop, as when an alert appears instead of the sheet.
        return spinUntil([&] {
            return pending->done || byKey(f.window(), "profile-share-copy") || f.context().navigator().canPop();
        });
    }
    QString text(const QString& key) const
    {
        auto* label = qobject_cast<QLabel*>(byKey(f.window(), key));
        // A missing label yields a marker that names the key instead of a null dereference, so a
        // failing QCOMPARE shows which label was absent.
        return label ? label->text() : QString("<missing %1>").arg(key);
    }
};

} // namespace

class ProfileShareSheetTest : public QObject {
    Q_OBJECT
private slots:
    void aCloudProfileShowsNothing()
    {
        Sheet s;
        Profile profile = profileOf(1);
        // With a cloud binding the sheet finishes at once and pushes no page.
        profile.cloud = std::make_shared<const CloudProfileBinding>();
        QVERIFY(s.open(profile));
        QVERIFY(s.pending->done);
        QVERIFY(!s.f.context().navigator().canPop());
    }

    void showsTheNameAndTheWarning_data()
    {
        QTest::addColumn<int>("controllers");
        QTest::addColumn<QString>("warning"); // empty: none given
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shownWarning");
        const QString standard = "This code contains the API keys of every controller in the profile. Anyone who "
                                 "sees it can manage their vouchers. Administrator passwords are not included.";
        // With one controller the name is shown alone. With three it gets a " · 3" suffix.
        QTest::newRow("one controller, the standard warning") << 1 << QString() << "Front desk" << standard;
        QTest::newRow("three controllers, a given warning") << 3 << "Only the Lobby controller."
                                                            << "Front desk · 3"
                                                            << "Only the Lobby controller.";
    }
    void showsTheNameAndTheWarning()
    {
        QFETCH(int, controllers);
        QFETCH(QString, warning);
        QFETCH(QString, name);
        QFETCH(QString, shownWarning);
        Sheet s;
        // An empty warning cell is passed as nullopt, not as an empty string, and so yields the
        // standard warning text.
        QVERIFY(s.open(profileOf(controllers), warning.isEmpty() ? std::nullopt : std::optional(warning)));
        QVERIFY(byText(s.f.window(), "Share profile"));
        QVERIFY(byText(s.f.window(), name));
        QCOMPARE(s.text("profile-share-warning"), shownWarning);
    }

    void theCopiedLinkIsWhatTheQrHolds()
    {
        Sheet s;
        const Profile profile = profileOf(2);
        QVERIFY(s.open(profile));
        QVERIFY(tapKey(s.f.window(), "profile-share-copy"));
        // The copy tap writes exactly one text, and that text parses back to the profile's 2
        // controllers.
        QCOMPARE(s.f.clipboard->texts.size(), 1);
        const QString copied = s.f.clipboard->texts.first();
        QCOMPARE(ProfileShare::parse(copied).controllers.size(), 2);
        QVERIFY(s.f.context().toaster().current());
        QCOMPARE(s.f.context().toaster().current()->toast().title, "Link copied");
        grabTo(s.f.window(), "profile-share");
        // Only the QR widget's own grab is decoded, and its content must equal the copied link.
        // decodeQrCodes returns nullopt when the scanner is unavailable, and the test is skipped
        // in that case.
        const std::optional<QStringList> decoded
            = decodeQrCodes(byKey(s.f.window(), "profile-share-qr")->grab().toImage());
        if (!decoded)
            QSKIP("zbarimg is not installed");
        QCOMPARE(*decoded, QStringList { copied });
    }

    void aCodeTooLongForAQrIsStillCopied()
    {
        Sheet s;
        const Profile profile = profileOf(60);
        QVERIFY(s.open(profile));
        // With 60 controllers the code is too long for a QR, so no QR widget exists, yet copying
        // still yields all 60.
        QVERIFY(!byKey(s.f.window(), "profile-share-qr"));
        QVERIFY(tapKey(s.f.window(), "profile-share-copy"));
        QCOMPARE(s.f.clipboard->texts.size(), 1);
        QCOMPARE(ProfileShare::parse(s.f.clipboard->texts.first()).controllers.size(), 60);
    }

    void aFailingWifiReadShowsTheAlertAndNoCode()
    {
        Sheet s;
        // failNext makes the next read of the Wi-Fi values fail, so the sheet must show the alert
        // and never offer the copy button.
        s.f.core.wifiValues->failNext("read", "store locked");
        QVERIFY(s.open(profileOf(1)));
        QVERIFY(spinUntil([&] {
            return byText(s.f.window(), "Credentials could not be loaded safely. Please try sharing again.") != nullptr;
        }));
        QVERIFY(byText(s.f.window(), "Credentials could not be loaded safely. Please try sharing again."));
        QVERIFY(!byKey(s.f.window(), "profile-share-copy"));
    }
};

QTEST_MAIN(ProfileShareSheetTest)
#include "tst_profile_share_sheet.moc"
