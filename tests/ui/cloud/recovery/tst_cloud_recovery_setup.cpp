/*
 * UI tests for the cloud recovery setup dialog against the fake service in CloudUiRig. Each
 * Setting fixture owns a profile on this device, derives its recovery link from the cloud id and
 * server, and clears the request log. open() shows the window and starts the dialog with a
 * binding, by default the owned one, and an export that writes through the fake save dialog. The
 * tests cover the password length rule, generated passwords, removal, the QR code and its saved
 * image, a cancelled or failed image save, a held save, and refusal for a member binding. idle()
 * marks the end of an operation by the remove button being enabled again.
 */
#include "cloud/cloud_recovery.h"
#include "support/spin_until.h"
#include "support/ui/cloud_ui_rig.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/zbar_decode.h"
#include "ui/cloud/recovery/cloud_recovery_setup_dialog.h"
#include "ui/cloud/sharing/cloud_dialog.h"
#include "ui/cloud/sharing/cloud_export.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

// The PUT saves a recovery packet and the DELETE removes it. Tests count calls to both.
const QString putRoute = QStringLiteral("PUT /v1/profiles/{id}/recovery");
const QString deleteRoute = QStringLiteral("DELETE /v1/profiles/{id}/recovery");

// The unit may span several UTF-16 units or bytes, such as an emoji or a euro sign.
QString repeated(const QString& unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

struct Setting {
    Setting()
    {
        owned = rig.ownHere();
        // The link that the id label, the clipboard and the QR code are checked against.
        link = CloudRecoveryLink::of(owned.cloud->id, owned.cloud->server);
        rig.service.server().clearRequests();
    }

    bool open(std::shared_ptr<const CloudProfileBinding> binding = {})
    {
        if (!f.window()->isVisible() && !f.show(QSize(900, 1000)))
            return false;
        pending = startVoid(showCloudRecoverySetupDialog(
            f.frame()->content(), binding ? binding : owned.cloud, saveDialogExport(f.registry)));
        return waitForKey(f.window(), "cloud-recovery-password") != nullptr;
    }
    QLineEdit* field(const char* key) const { return qobject_cast<QLineEdit*>(byKey(f.window(), key)); }
    KitButton* button(const char* key) const { return qobject_cast<KitButton*>(byKey(f.window(), key)); }
    QString status() const
    {
        auto* label = qobject_cast<KitLabel*>(byKey(f.window(), "cloud-recovery-status"));
        return label ? label->text() : QString();
    }
    // Remove is disabled while an operation runs, so remove being present and enabled means the
    // dialog is idle again.
    bool idle() const { return button("cloud-recovery-remove") && button("cloud-recovery-remove")->isEnabled(); }
    bool packetStored() const
    {
        const auto stored = rig.service.profiles.constFind(owned.cloud->id);
        // True when the fake service holds the profile with a recovery packet.
        return stored != rig.service.profiles.constEnd() && stored->recovery.has_value();
    }

    CloudUiRig rig;
    UiFixture& f = rig.f;
    Profile owned;
    CloudRecoveryLink link;
    std::shared_ptr<Pending<bool>> pending;
};

QStringList messages;
// Collects every logged message so the tests can scan them for the password.
void keep(QtMsgType, const QMessageLogContext&, const QString& message)
{
    messages.append(message);
}

} // namespace

class CloudRecoverySetupTest : public QObject {
    Q_OBJECT
private slots:
    void thePasswordRule_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<bool>("saved");
        const QString emoji = QString::fromUcs4(U"\U0001F600");
        // The minimum counts characters, not UTF-16 units: 8 emoji are 16 units yet rejected,
        // while 16 emoji are accepted. There is also a byte cap: 1025 ASCII bytes fail, and 342
        // euro signs at 3 UTF-8 bytes each come to 1026 and fail.
        QTest::newRow("15 ASCII characters") << repeated("a", 15) << repeated("a", 15) << false;
        QTest::newRow("8 emoji, 16 UTF-16 units") << repeated(emoji, 8) << repeated(emoji, 8) << false;
        QTest::newRow("1025 bytes") << repeated("a", 1025) << repeated("a", 1025) << false;
        QTest::newRow("342 euro signs, 1026 bytes") << repeated("€", 342) << repeated("€", 342) << false;
        // Sixteen characters that do not match the repeat are rejected.
        QTest::newRow("a different repeat") << repeated("a", 16) << repeated("b", 16) << false;
        QTest::newRow("16 ASCII characters") << repeated("a", 16) << repeated("a", 16) << true;
        QTest::newRow("16 emoji, 64 bytes") << repeated(emoji, 16) << repeated(emoji, 16) << true;
    }
    void thePasswordRule()
    {
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(bool, saved);
        Setting s;
        QVERIFY(s.open());
        s.field("cloud-recovery-password")->setText(password);
        s.field("cloud-recovery-repeat")->setText(repeat);
        messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keep);
        QVERIFY(tapKey(s.f.window(), "cloud-recovery-save"));
        const AppLocalizations l10n = s.f.context().l10n();
        const QString expected = saved ? l10n.cloudRecoverySaved() : l10n.cloudRecoveryInvalid();
        QVERIFY(spinUntil([&] { return s.status() == expected && s.idle(); }, 20000));
        qInstallMessageHandler(previous);
        // A rejected password never reaches the service, and an accepted one is sent exactly once.
        QCOMPARE(s.rig.service.count(putRoute), saved ? 1 : 0);
        for (const QString& message : std::as_const(messages))
            QVERIFY2(!message.contains(password), qPrintable(message));
    }

    // A generated password is 32 URL-safe characters, written into both fields in clear text, and
    // each press makes a new one. Copying it goes only to the secret clipboard. After saving, both
    // fields are empty and undo cannot bring the password back. Another device can then recover
    // the owner with the link and that password.
    void aGeneratedPasswordIsSavedEmptiedAndRestoresElsewhere()
    {
        Setting s;
        QVERIFY(s.open());
        QLineEdit* password = s.field("cloud-recovery-password");
        QLineEdit* repeat = s.field("cloud-recovery-repeat");
        // Copy is disabled while the password field is empty.
        QVERIFY(!s.button("cloud-recovery-copy-password")->isEnabled());
        QVERIFY(tapKey(s.f.window(), "cloud-recovery-generate"));
        const QString first = password->text();
        QVERIFY(QRegularExpression("^[A-Za-z0-9_-]{32}$").match(first).hasMatch());
        QCOMPARE(repeat->text(), first);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QCOMPARE(repeat->echoMode(), QLineEdit::Normal);
        QVERIFY(tapKey(s.f.window(), "cloud-recovery-generate"));
        QVERIFY(password->text() != first);
        const QString generated = password->text();

        QVERIFY(tapKey(s.f.window(), "cloud-recovery-copy-password"));
        // The password goes to the secret clipboard and nothing to the ordinary one.
        QCOMPARE(s.f.clipboard->secretTexts, QStringList { generated });
        QVERIFY(s.f.clipboard->texts.isEmpty());

        grabTo(s.f.window(), QStringLiteral("cloud-recovery-setup"));
        QVERIFY(tapKey(s.f.window(), "cloud-recovery-save"));
        QVERIFY(spinUntil(
            [&] { return s.status() == s.f.context().l10n().cloudRecoverySaved() && s.idle(); }, 20000));
        for (QLineEdit* field : { password, repeat }) {
            QVERIFY(field->text().isEmpty());
            // Undo after the save still leaves the field empty, so the cleared password is not
            // kept in undo history.
            field->undo();
            QCOMPARE(field->text(), QString());
        }
        QVERIFY(s.packetStored());

        OtherDevice other(s.rig.service);
        const Profile recovered = runTask(other.vault->recoverOwner(s.link, generated));
        QCOMPARE(recovered.cloud->id, s.owned.cloud->id);
    }

    void removingNeedsNoPassword()
    {
        Setting s;
        // A packet is stored first, and removal then succeeds without any password typed.
        runTask(s.rig.vault->configureRecovery(s.owned.cloud, repeated("p", 20)));
        QVERIFY(s.packetStored());
        QVERIFY(s.open());
        QVERIFY(tapKey(s.f.window(), "cloud-recovery-remove"));
        QVERIFY(spinUntil([&] { return s.status() == s.f.context().l10n().cloudRecoveryRemoved() && s.idle(); }));
        QCOMPARE(s.rig.service.count(deleteRoute), 1);
        QVERIFY(!s.packetStored());
    }

    void theQrCodeAndItsImageHoldTheLink()
    {
        Setting s;
        QVERIFY(s.open());
        // The id label shows the link's id, and copying it uses the ordinary clipboard.
        QCOMPARE(qobject_cast<KitLabel*>(byKey(s.f.window(), "cloud-recovery-uuid"))->text(), s.link.id);
        QVERIFY(tapKey(s.f.window(), "cloud-recovery-copy-id"));
        QCOMPARE(s.f.clipboard->texts, QStringList { s.link.id });
        QTemporaryDir folder;
        const QString path = folder.filePath("saved.png");
        // The fake save dialog answers with this path, so the image lands in the temporary folder.
        s.f.saveDialog->answers = { FakeSaveDialog::path(path) };
        QVERIFY(tapKey(s.f.window(), "cloud-recovery-share-qr"));
        QVERIFY(spinUntil([&] { return QFile::exists(path) && s.idle(); }));
        QCOMPARE(s.f.saveDialog->suggestedNames, QStringList { "kivora-recovery-profile.png" });
        const QImage image(path);
        // The saved image is 512 by 512 pixels.
        QCOMPARE(image.size(), QSize(512, 512));
        const std::optional<QStringList> grabbed
            = decodeQrCodes(byKey(s.f.window(), "cloud-recovery-qr")->grab().toImage());
        // decodeQrCodes gives no value when zbarimg is missing, so the decoding checks are skipped
        // then.
        if (!grabbed)
            QSKIP("zbarimg is not installed");
        QCOMPARE(*grabbed, QStringList { s.link.encode() });
        QCOMPARE(decodeQrCodes(image), std::optional<QStringList>(QStringList { s.link.encode() }));
        QVERIFY(!s.link.encode().contains("password"));
        // Both the on-screen code and the saved image hold the encoded link. The link contains no
        // "password" and has exactly three query items.
        QCOMPARE(QUrlQuery(QUrl(s.link.encode())).queryItems().size(), 3);
    }

    void savingTheImage_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("cancelled") << false;
        QTest::newRow("the save dialog fails") << true;
    }
    // A short password sets the invalid status first. A cancelled save leaves that status as it
    // is, while a failing save dialog replaces it with the failure text.
    void savingTheImage()
    {
        QFETCH(bool, fails);
        Setting s;
        QVERIFY(s.open());
        s.field("cloud-recovery-password")->setText("short");
        QVERIFY(tapKey(s.f.window(), "cloud-recovery-save"));
        const AppLocalizations l10n = s.f.context().l10n();
        QCOMPARE(s.status(), l10n.cloudRecoveryInvalid());
        s.f.saveDialog->answers = { fails ? FakeSaveDialog::fail() : FakeSaveDialog::cancel() };
        QVERIFY(tapKey(s.f.window(), "cloud-recovery-share-qr"));
        QVERIFY(spinUntil([&] { return s.f.saveDialog->suggestedNames.size() == 1 && s.idle(); }));
        QCOMPARE(s.status(), fails ? l10n.cloudRecoveryFailed() : l10n.cloudRecoveryInvalid());
    }

    // While the PUT is held, every input and action is disabled except copying the id, and
    // progress is shown. Cancel closes the dialog and finishes the pending task, yet the held save
    // still stores the packet once it is released. The short wait lets late events settle.
    void aHeldSaveDisablesTheDialogButCancelCloses()
    {
        Setting s;
        QVERIFY(s.open());
        s.field("cloud-recovery-password")->setText(repeated("a", 16));
        s.field("cloud-recovery-repeat")->setText(repeated("a", 16));
        s.rig.service.hold(putRoute);
        QVERIFY(tapKey(s.f.window(), "cloud-recovery-save"));
        QVERIFY(spinUntil([&] { return s.rig.service.count(putRoute) == 1; }, 20000));
        for (const char* key : { "cloud-recovery-password", "cloud-recovery-repeat", "cloud-recovery-generate",
                 "cloud-recovery-show", "cloud-recovery-copy-password", "cloud-recovery-remove",
                 "cloud-recovery-share-qr", "cloud-recovery-save" })
            QVERIFY2(!byKey(s.f.window(), key)->isEnabled(), key);
        QVERIFY(s.button("cloud-recovery-copy-id")->isEnabled());
        QVERIFY(byKey(s.f.window(), "cloud-recovery-progress"));
        auto* actions = qobject_cast<CloudDialogActions*>(s.button("cloud-recovery-save")->parentWidget());
        QVERIFY(tap(actions->secondary()));
        QVERIFY(spinUntil([&] { return s.pending->done; }));
        s.rig.service.release(putRoute);
        QVERIFY(spinUntil([&] { return s.packetStored(); }));
        QTest::qWait(50);
    }

    // A profile joined through another device's grant code is a member binding. Saving for it
    // fails inside the dialog, and no request reaches the service.
    void aMemberBindingCannotSetRecovery()
    {
        Setting s;
        OtherDevice other(s.rig.service);
        const QString code = other.grant();
        const CloudJoin joined = runTask(s.rig.vault->join(s.rig.service.url(), code));
        // Cleared after the join so the count covers only the dialog.
        s.rig.service.server().clearRequests();
        QVERIFY(s.open(joined.profile.cloud));
        s.field("cloud-recovery-password")->setText(repeated("a", 16));
        s.field("cloud-recovery-repeat")->setText(repeated("a", 16));
        QVERIFY(tapKey(s.f.window(), "cloud-recovery-save"));
        QVERIFY(spinUntil([&] { return s.status() == s.f.context().l10n().cloudRecoveryFailed() && s.idle(); }));
        QCOMPARE(s.rig.requests(), 0);
    }
};

QTEST_MAIN(CloudRecoverySetupTest)
#include "tst_cloud_recovery_setup.moc"
