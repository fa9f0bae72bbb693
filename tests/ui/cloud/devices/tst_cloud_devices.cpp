/*
 * Drives the cloud devices dialog against a fake cloud service. It covers listing a profile's
 * grants, the add form with its name, device-count and validity chips, showing a new code as text
 * and QR, revoking behind a confirmation, and how held or failed requests disable or hide
 * controls. Each test builds a Devices rig that owns a profile here and clears the service's
 * request log. It may seed grants through the vault, then opens the dialog and waits on widgets
 * found by key. A message handler keeps every log line, and cleanup fails the test if any line
 * contains a code collected in codes.
 */
#include "cloud/cloud_invite.h"
#include "support/spin_until.h"
#include "support/ui/cloud_ui_rig.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/zbar_decode.h"
#include "ui/cloud/devices/cloud_devices_dialog.h"
#include "ui/cloud/sharing/cloud_dialog.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/ui_context.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <ctime>

using namespace testsupport;

namespace {

// Route keys by which the fake service counts, holds and fails requests; {id} and {hash} stay as
// written.
const QString listRoute = QStringLiteral("GET /v1/profiles/{id}/grants");
const QString createRoute = QStringLiteral("POST /v1/profiles/{id}/shares");
const QString revokeRoute = QStringLiteral("DELETE /v1/profiles/{id}/grants/{hash}");

// Every sharing code a test made or saw; no log line may hold one.
QStringList codes;
// Every message logged since the last cleanup, filled by keep.
QStringList messages;
QtMessageHandler previousHandler = nullptr;
// Records the message, then passes it to the handler that was installed before, so the earlier
// handling still happens.
void keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    messages.append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// Appends unit times over; zero or fewer times gives an empty string.
QString repeated(const QString& unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

// One key event per character, as a keyboard or an input method delivers it: an emoji arrives
// as one text of two UTF-16 units.
void typeInto(QWidget* field, const QString& text)
{
    // toUcs4 yields whole code points, so a character outside the BMP is never split into two
    // events.
    for (const char32_t point : text.toUcs4()) {
        const QString one = QString::fromUcs4(&point, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        // sendEvent delivers synchronously, so the field has taken each character before the next
        // one is sent.
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(field, &release);
    }
}

// Per-test rig: a shown UI with a profile owned on this device, the dialog opened on demand, and
// lookups of the dialog's widgets by key.
struct Devices {
    Devices()
    {
        owned = rig.ownHere();
        // Clearing after ownHere makes the request counts the tests compare, such as a single
        // listing, count only what the dialog sends.
        rig.service.server().clearRequests();
    }

    // A grant made through this device's vault; its hash is the service's newest.
    QString grant(const QString& label, bool singleDevice, std::optional<int> days = std::nullopt)
    {
        // No days leaves validity empty, a grant with no end; days are converted to milliseconds
        // for grantAccess.
        std::optional<std::chrono::milliseconds> validity;
        if (days)
            validity = std::chrono::days(*days);
        // The code is kept in codes so that cleanup can check no log line holds it.
        const QString code = runTask(rig.vault->grantAccess(owned.cloud, label, singleDevice, validity));
        codes.append(code);
        // grantAccess gives back the code, not the hash, so the hash is read from the service as
        // the newest grant.
        return newestHash();
    }
    QString newestHash() const
    {
        QString hash;
        // -1 lets any grant with an order of zero or more replace it; with no grants the hash
        // stays empty.
        qint64 order = -1;
        for (auto it = rig.service.grants.constBegin(); it != rig.service.grants.constEnd(); ++it) {
            if (it->order > order) {
                order = it->order;
                hash = it.key();
            }
        }
        return hash;
    }
    // The code of a grant as its note tells the owner.
    QString codeOf(const QString& hash)
    {
        // Reads the listing through the vault, as the dialog sees it; a hash that is not listed,
        // or listed without a code, gives an empty string.
        const QList<CloudAccess> listed = runTask(rig.vault->accesses(owned.cloud));
        for (const CloudAccess& access : listed) {
            if (access.hash == hash)
                return access.code.value_or(QString());
        }
        return {};
    }

    bool open()
    {
        // The window is shown only if it is not visible yet, and a failed show returns false
        // before the dialog starts.
        if (!f.window()->isVisible() && !f.show(QSize(900, 1000)))
            return false;
        // Started without waiting; pending lets tests see when the dialog has finished.
        pending = startVoid(showCloudDevicesDialog(f.frame()->content(), owned.cloud));
        // The add button is the key waited for because it exists while loading as well as when
        // idle.
        return waitForKey(f.window(), "cloud-device-add") != nullptr;
    }
    bool openIdle()
    {
        return open() && spinUntil([&] { return idle(); });
    }
    // Idle means no progress bar; the bar shows during the first listing and while a create is
    // held.
    bool idle() const { return !byKey(f.window(), "cloud-devices-progress"); }
    QWidget* widget(const QString& key) const { return byKey(f.window(), key); }
    KitButton* button(const QString& key) const { return qobject_cast<KitButton*>(widget(key)); }
    QLineEdit* name() const { return qobject_cast<QLineEdit*>(widget("cloud-device-name")); }
    QString text(const QString& key) const
    {
        auto* label = qobject_cast<QLabel*>(widget(key));
        return label ? label->text() : QString();
    }
    CloudDialogActions* actions() const { return f.window()->findChild<CloudDialogActions*>(); }
    // False when the chip is missing, so checking an absent chip fails instead of dereferencing
    // null.
    bool chosen(const QString& key) const { return button(key) && button(key)->isChecked(); }

    CloudUiRig rig;
    // Declared after rig so that rig is constructed before the reference binds to its member.
    UiFixture& f = rig.f;
    Profile owned;
    std::shared_ptr<Pending<bool>> pending;
};

} // namespace

class CloudDevicesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The end dates are local short dates: fixed, so the machine's zone does not matter.
        qputenv("TZ", "UTC");
        tzset();
        // Installed once for the whole class; cleanupTestCase restores the previous handler.
        previousHandler = qInstallMessageHandler(keep);
    }
    void cleanup()
    {
        // Runs after every test, so each code a test saw is checked against each message it
        // caused; then both lists start empty.
        for (const QString& code : std::as_const(codes)) {
            for (const QString& message : std::as_const(messages))
                QVERIFY2(!message.contains(code), qPrintable(message));
        }
        codes.clear();
        messages.clear();
    }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    // The listing is held to inspect the loading state: only the bar, no empty text, failure text
    // or form, and a disabled add button. Releasing the listing ends in the empty text.
    void theFirstListingShowsOnlyTheBarThenTheEmptyText()
    {
        Devices d;
        d.rig.service.hold(listRoute);
        QVERIFY(d.open());
        // Waiting for the held request makes sure the dialog has sent its read before the loading
        // state is checked.
        QVERIFY(spinUntil([&] { return d.rig.service.heldCount(listRoute) == 1; }));
        QVERIFY(d.widget("cloud-devices-progress"));
        for (const char* key : { "cloud-devices-empty", "cloud-devices-failed", "cloud-device-name" })
            QVERIFY2(!d.widget(key), key);
        QVERIFY(!d.button("cloud-device-add")->isEnabled());
        d.rig.service.release(listRoute);
        QVERIFY(spinUntil([&] { return d.widget("cloud-devices-empty") != nullptr; }));
        QVERIFY(d.idle());
        QVERIFY(d.button("cloud-device-add")->isEnabled());
        // Once idle, the title is the devices title, not the add form's.
        QCOMPARE(d.text("cloud-dialog-title"), d.f.context().l10n().cloudDevices());
    }

    // The code shows for a single-device grant not yet redeemed and for a several-device grant
    // even after a redemption. A redeemed single grant, an expired grant and a grant with an
    // unreadable note show none.
    void aGrantsRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("showsCode");
        QTest::newRow("one device, not redeemed yet") << "single waiting" << true;
        QTest::newRow("several devices after a redemption") << "several redeemed" << true;
        QTest::newRow("one device, redeemed") << "single redeemed" << false;
        QTest::newRow("expired") << "expired" << false;
        QTest::newRow("a note that cannot be read") << "unreadable" << false;
    }
    void aGrantsRow()
    {
        QFETCH(QString, kind);
        QFETCH(bool, showsCode);
        Devices d;
        // The expired kind is a one-day single-device grant, so only the clock step makes it
        // expired.
        const bool single = kind.startsWith("single") || kind == "expired";
        const QString hash
            = d.grant(QStringLiteral("Desk"), single, kind == "expired" ? std::optional(1) : std::nullopt);
        const QString code = d.codeOf(hash);
        // Both single redeemed and several redeemed end in "redeemed", so another device joins
        // with the code in both cases.
        if (kind.endsWith("redeemed")) {
            OtherDevice other(d.rig.service);
            runTask(other.vault->join(d.rig.service.url(), code));
        }
        if (kind == "expired")
            d.rig.service.now += 2 * 86400;
        if (kind == "unreadable")
            d.rig.service.grants[hash].note = Json::object();
        QVERIFY(d.openIdle());
        const AppLocalizations l10n = d.f.context().l10n();
        QVERIFY(d.widget("cloud-device-" + hash));
        QVERIFY(d.button("cloud-device-revoke-" + hash));
        QCOMPARE(d.widget("cloud-device-code-" + hash) != nullptr, showsCode);
        if (kind == "expired")
            QCOMPARE(d.text("cloud-device-status-" + hash), l10n.cloudDeviceExpired());
        QCOMPARE(d.text("cloud-device-label-" + hash), kind == "unreadable" ? l10n.cloudDeviceUnnamed() : "Desk");
        if (!showsCode)
            return;
        // Tapping the code opens the share view with that same code and the service's address.
        QVERIFY(tapKey(d.f.window(), "cloud-device-code-" + hash));
        QVERIFY(waitForKey(d.f.window(), "cloud-share-code"));
        QCOMPARE(d.text("cloud-share-code"), code);
        QCOMPARE(d.text("cloud-share-server"), d.rig.service.url());
    }

    // Moves the add form from its defaults, one device and no end, to several devices for 30 days.
    // It then checks the stored grant, the shown code and the QR, and that a second add starts
    // fresh.
    void creatingACodeForSeveralDevicesFor30Days()
    {
        Devices d;
        QVERIFY(d.openIdle());
        QVERIFY(tapKey(d.f.window(), "cloud-device-add"));
        QCOMPARE(d.text("cloud-dialog-title"), d.f.context().l10n().cloudDeviceAdd());
        QVERIFY(d.chosen("cloud-device-single-true"));
        QVERIFY(d.chosen("cloud-device-days-null"));
        typeInto(d.name(), "Reception");
        QVERIFY(tapKey(d.f.window(), "cloud-device-single-false"));
        QVERIFY(tapKey(d.f.window(), "cloud-device-days-30"));
        QVERIFY(d.chosen("cloud-device-single-false") && !d.chosen("cloud-device-single-true"));
        QVERIFY(d.chosen("cloud-device-days-30") && !d.chosen("cloud-device-days-null"));
        // Choosing the chosen chip keeps it.
        QVERIFY(tapKey(d.f.window(), "cloud-device-days-30"));
        QVERIFY(d.chosen("cloud-device-days-30"));
        QVERIFY(tapKey(d.f.window(), "cloud-device-create"));

        // The last argument is the wait limit in milliseconds; the share view appears only after
        // the create has gone through the vault and the service.
        QVERIFY(waitForKey(d.f.window(), "cloud-share-qr", 10000));
        QCOMPARE(d.rig.service.grants.size(), 1);
        const FakeCloudService::Grant grant = d.rig.service.grants.begin().value();
        QVERIFY(!grant.singleDevice);
        // 30 days in seconds past the service's clock: 30 × 86400 = 2,592,000.
        QCOMPARE(grant.expiresAt, std::optional<qint64>(d.rig.service.now + 2'592'000));
        const QString code = d.text("cloud-share-code");
        codes.append(code);
        QCOMPARE(code, d.codeOf(d.newestHash()));
        // The QR must hold the invite link built from the service address and the code, not the
        // bare code.
        const QString link = CloudInvite { d.rig.service.url(), code }.encode();
        const std::optional<QStringList> decoded = decodeQrCodes(d.widget("cloud-share-qr")->grab().toImage());
        // Without zbarimg, decoded is empty; only the QR comparison is left out and the remaining
        // checks still run.
        if (decoded)
            QCOMPARE(*decoded, QStringList { link });

        QVERIFY(tapKey(d.f.window(), "cloud-share-close"));
        // After the share view closes, the list is back and shows the new grant's row.
        QVERIFY(spinUntil([&] { return !d.widget("cloud-share-qr") && d.idle(); }));
        QVERIFY(d.widget("cloud-device-" + d.newestHash()));
        QVERIFY(tapKey(d.f.window(), "cloud-device-add"));
        // A successful create resets the form to an empty name and default chips, unlike a cancel,
        // which keeps the name.
        QCOMPARE(d.name()->text(), QString());
        QVERIFY(d.chosen("cloud-device-single-true") && !d.chosen("cloud-device-single-false"));
        QVERIFY(d.chosen("cloud-device-days-null") && !d.chosen("cloud-device-days-30"));
        // Skipping at the end keeps every earlier check in force when zbarimg is missing.
        if (!decoded)
            QSKIP("zbarimg is not installed");
    }

    void theNameField()
    {
        Devices d;
        QVERIFY(d.openIdle());
        QVERIFY(tapKey(d.f.window(), "cloud-device-add"));
        QLineEdit* name = d.name();
        // The form focuses the name field when it opens, so typing needs no click first.
        QVERIFY(name->hasFocus());
        // A name of spaces only counts as empty: the button stays disabled and Return sends no
        // create request.
        typeInto(name, "   ");
        QVERIFY(!d.button("cloud-device-create")->isEnabled());
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(d.rig.service.count(createRoute), 0);

        name->setText(QString());
        // Typing stops at 40 characters, so the 41st key is dropped.
        typeInto(name, repeated("a", 41));
        QCOMPARE(name->text(), repeated("a", 40));
        QVERIFY(d.button("cloud-device-create")->isEnabled());
        // A paste that would pass the limit is refused whole.
        name->setText(QString());
        // insert delivers all 41 characters in one edit, unlike typing, which let the first 40
        // through.
        name->insert(repeated("b", 41));
        QCOMPARE(name->text(), QString());

        const QString emoji = QString::fromUcs4(U"\U0001F600");
        // The limit counts characters, not UTF-16 units: 40 emoji are 80 units and are kept, and
        // the 41st is dropped.
        typeInto(name, repeated(emoji, 41));
        QCOMPARE(name->text(), repeated(emoji, 40));
        // Enter in the field creates, as the button does.
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(waitForKey(d.f.window(), "cloud-share-code", 10000));
        codes.append(d.text("cloud-share-code"));
        const QList<CloudAccess> listed = runTask(d.rig.vault->accesses(d.owned.cloud));
        QCOMPARE(listed.size(), 1);
        // The label reaches the vault as typed, every surrogate pair intact.
        QCOMPARE(listed.first().label, std::optional<QString>(repeated(emoji, 40)));
    }

    // Cancelling the form goes back to the list, leaves the dialog open, keeps the typed name for
    // the next add and sends no create.
    void theFormsCancelKeepsTheName()
    {
        Devices d;
        QVERIFY(d.openIdle());
        QVERIFY(tapKey(d.f.window(), "cloud-device-add"));
        typeInto(d.name(), "Desk");
        QVERIFY(tapKey(d.f.window(), "cloud-device-days-7"));
        // The secondary action reads Cancel while the form shows and Close on the list.
        QCOMPARE(d.actions()->secondary()->caption(), d.f.context().l10n().commonCancel());
        QVERIFY(tap(d.actions()->secondary()));
        QVERIFY(!d.widget("cloud-device-name"));
        QVERIFY(d.widget("cloud-devices-empty"));
        QCOMPARE(d.actions()->secondary()->caption(), d.f.context().toolkitTexts().close());
        // pending is not done, so the cancel removed only the form, not the dialog.
        QVERIFY(!d.pending->done);
        QVERIFY(tapKey(d.f.window(), "cloud-device-add"));
        QCOMPARE(d.name()->text(), QString("Desk"));
        QCOMPARE(d.rig.service.count(createRoute), 0);
    }

    void revokingAsksFirst()
    {
        Devices d;
        const QString hash = d.grant(QStringLiteral("Desk"), true);
        QVERIFY(d.openIdle());
        // The devices page is kept so the test can check that the confirmation sits on a page
        // pushed above it.
        DialogPage* devices = d.f.context().navigator().top();
        QVERIFY(tapKey(d.f.window(), "cloud-device-revoke-" + hash));
        QVERIFY(waitForKey(d.f.window(), "cloud-device-revoke-confirm"));
        QVERIFY(d.f.context().navigator().top() != devices);
        QCOMPARE(DialogPage::of(d.widget("cloud-device-revoke-confirm")), d.f.context().navigator().top());
        QVERIFY(tapKey(d.f.window(), "confirm-cancel"));
        QVERIFY(spinUntil([&] { return d.f.context().navigator().top() == devices; }));
        // A short wait lets a late request show up in the counts, so a count of zero means
        // something.
        QTest::qWait(50);
        QCOMPARE(d.rig.service.count(revokeRoute), 0);
        // Only the opening read: cancelling the confirmation does not read the list again.
        QCOMPARE(d.rig.service.count(listRoute), 1);

        QVERIFY(tapKey(d.f.window(), "cloud-device-revoke-" + hash));
        QVERIFY(waitForKey(d.f.window(), "cloud-device-revoke-confirm"));
        QVERIFY(tapKey(d.f.window(), "cloud-device-revoke-confirm"));
        QVERIFY(spinUntil([&] { return d.idle() && d.widget("cloud-devices-empty"); }));
        QCOMPARE(d.rig.service.count(revokeRoute), 1);
        QVERIFY(!d.widget("cloud-device-" + hash));
        // The service keeps the grant and marks it revoked, while the dialog drops its row.
        QVERIFY(d.rig.service.grants.value(hash).revoked);
    }

    void aHeldOperationDisablesAllButTheSecondary()
    {
        Devices d;
        const QString hash = d.grant(QStringLiteral("Desk"), true);
        QVERIFY(d.openIdle());
        QVERIFY(tapKey(d.f.window(), "cloud-device-add"));
        typeInto(d.name(), "Bar");
        // Holding the create keeps it pending, so every form control can be checked disabled.
        d.rig.service.hold(createRoute);
        QVERIFY(tapKey(d.f.window(), "cloud-device-create"));
        QVERIFY(spinUntil([&] { return d.rig.service.heldCount(createRoute) == 1; }));
        for (const char* key : { "cloud-device-name", "cloud-device-create", "cloud-device-single-true",
                 "cloud-device-single-false", "cloud-device-days-null", "cloud-device-days-1", "cloud-device-days-7",
                 "cloud-device-days-30", "cloud-device-days-365" })
            QVERIFY2(!d.widget(key)->isEnabled(), key);
        QVERIFY(d.widget("cloud-devices-progress"));
        // The secondary hides the form; the rows show, disabled while the grant is on its way.
        QVERIFY(tap(d.actions()->secondary()));
        QVERIFY(!d.widget("cloud-device-name"));
        // The existing row's code and revoke buttons are disabled as well; only the secondary
        // stays usable.
        for (const QString& key : { "cloud-device-code-" + hash, "cloud-device-revoke-" + hash })
            QVERIFY2(!d.widget(key)->isEnabled(), qPrintable(key));
        QVERIFY(!d.button("cloud-device-add")->isEnabled());
        QVERIFY(d.actions()->secondary()->isEnabled());
        d.rig.service.release(createRoute);
        // The dialog is still open, so the new code shows, the form hidden already.
        QVERIFY(waitForKey(d.f.window(), "cloud-share-code", 10000));
        codes.append(d.text("cloud-share-code"));
        // Two grants: the seeded one and the one just created.
        QCOMPARE(d.rig.service.grants.size(), 2);
        QVERIFY(tapKey(d.f.window(), "cloud-share-close"));
        QVERIFY(spinUntil([&] { return !d.widget("cloud-share-code") && d.idle(); }));
        QVERIFY(d.widget("cloud-device-" + d.newestHash()));

        // Revoke is held next: while it waits, the row and add buttons are disabled and the
        // secondary closes the dialog.
        d.rig.service.hold(revokeRoute);
        QVERIFY(tapKey(d.f.window(), "cloud-device-revoke-" + hash));
        QVERIFY(tapKey(d.f.window(), "cloud-device-revoke-confirm"));
        QVERIFY(spinUntil([&] { return d.rig.service.heldCount(revokeRoute) == 1; }));
        QVERIFY(!d.button("cloud-device-revoke-" + hash)->isEnabled());
        QVERIFY(!d.button("cloud-device-add")->isEnabled());
        QVERIFY(tap(d.actions()->secondary()));
        // The dialog finishes before the revoke answers, and releasing the revoke shows the
        // request still completes at the service.
        QVERIFY(spinUntil([&] { return d.pending->done; }));
        d.rig.service.release(revokeRoute);
        QVERIFY(spinUntil([&] { return d.rig.service.grants.value(hash).revoked; }));
        // Gives work that follows the late answer time to run within this test.
        QTest::qWait(50);
    }

    void aFailedListingShowsTheFailureUntilTheNextOperation()
    {
        Devices d;
        // The first listing answers with status 500, so the dialog opens on the failure text
        // instead of the empty text.
        d.rig.service.fail(listRoute, FakeCloudService::status(500), 1);
        QVERIFY(d.openIdle());
        QVERIFY(d.widget("cloud-devices-failed"));
        QCOMPARE(d.text("cloud-devices-failed"), d.f.context().l10n().cloudFailure());
        QVERIFY(!d.widget("cloud-devices-empty"));
        QVERIFY(tapKey(d.f.window(), "cloud-device-add"));
        typeInto(d.name(), "Desk");
        d.rig.service.hold(createRoute);
        QVERIFY(tapKey(d.f.window(), "cloud-device-create"));
        QVERIFY(spinUntil([&] { return d.rig.service.heldCount(createRoute) == 1; }));
        // The failure text goes as soon as the create starts, not only when it succeeds.
        QVERIFY(!d.widget("cloud-devices-failed"));
        d.rig.service.release(createRoute);
        QVERIFY(waitForKey(d.f.window(), "cloud-share-code", 10000));
        codes.append(d.text("cloud-share-code"));
        QVERIFY(!d.widget("cloud-devices-failed"));
    }

    // A refused create keeps the form as it was, name and chip alike, shows the failure text, and
    // leaves no grant at the service.
    void aFailedCreateKeepsTheForm()
    {
        Devices d;
        QVERIFY(d.openIdle());
        QVERIFY(tapKey(d.f.window(), "cloud-device-add"));
        typeInto(d.name(), "Desk");
        QVERIFY(tapKey(d.f.window(), "cloud-device-single-false"));
        d.rig.service.fail(createRoute, FakeCloudService::status(500), 1);
        QVERIFY(tapKey(d.f.window(), "cloud-device-create"));
        QVERIFY(spinUntil([&] { return d.idle() && d.widget("cloud-devices-failed"); }));
        QCOMPARE(d.name()->text(), QString("Desk"));
        QVERIFY(d.chosen("cloud-device-single-false"));
        QVERIFY(!d.widget("cloud-share-code"));
        QVERIFY(d.rig.service.grants.isEmpty());
    }

    void aCreateHeldWhileTheDialogClosesStillReachesTheService()
    {
        Devices d;
        QVERIFY(d.openIdle());
        QVERIFY(tapKey(d.f.window(), "cloud-device-add"));
        typeInto(d.name(), "Desk");
        d.rig.service.hold(createRoute);
        QVERIFY(tapKey(d.f.window(), "cloud-device-create"));
        QVERIFY(spinUntil([&] { return d.rig.service.heldCount(createRoute) == 1; }));
        // Popping the route closes the dialog while the create is still held.
        d.f.context().navigator().popRoute();
        QVERIFY(spinUntil([&] { return d.pending->done; }));
        d.rig.service.release(createRoute);
        QVERIFY(spinUntil([&] { return d.rig.service.grants.size() == 1; }));
        // Gives the late answer time to arrive, so a share view it might open would be caught by
        // the checks below.
        QTest::qWait(100);
        QVERIFY(!d.f.context().navigator().canPop());
        QVERIFY(!d.widget("cloud-share-code"));
    }

    // Four grants cover the row states: a 30-day single grant still valid after the two-day step,
    // several devices with no end, a long-named single grant redeemed by another device, and a
    // one-day single grant that the step expires.
    void screenshot()
    {
        Devices d;
        d.grant(QStringLiteral("Reception tablet"), true, 30);
        const QString bar = d.grant(QStringLiteral("Bar"), false);
        const QString laptop
            = d.grant(QStringLiteral("Front desk laptop in the back office next to the printer, shared by the night "
                                     "shift and the weekend staff on the first floor"),
                true);
        d.grant(QStringLiteral("Old kiosk"), true, 1);
        OtherDevice other(d.rig.service);
        runTask(other.vault->join(d.rig.service.url(), d.codeOf(laptop)));
        d.rig.service.now += 2 * 86400;
        QVERIFY(d.openIdle());
        QCOMPARE(d.text("cloud-device-status-" + bar), QString("For several devices · no end date"));
        auto* label = qobject_cast<ElidingLabel*>(d.widget("cloud-device-label-" + laptop));
        QVERIFY(label);
        // The long label wraps to exactly two lines, one newline, and is elided after that.
        QCOMPARE(label->shownText().count(QLatin1Char(0x0a)), 1);
        QVERIFY(label->isElided());
        grabTo(d.f.window(), QStringLiteral("cloud-devices"));
    }
};

QTEST_MAIN(CloudDevicesTest)
#include "tst_cloud_devices.moc"
