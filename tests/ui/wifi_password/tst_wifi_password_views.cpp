/*
 * Tests three views through a UI fixture: the Wi-Fi password page, the password field with its
 * visibility and paste buttons, and the sheet that restores hidden networks. Views wraps the
 * fixture: it shows the window, finds widgets by key and reads the paste notice. It can also set a
 * bare password field as the window's content, or push the password page and return a pending
 * result. Page tests wait for a key, act through taps or key presses, spin until the pending task
 * is done, then compare its value. The fixture clipboard's pasteText, failRead, readGate and reads
 * let tests script reads, including reads held open to check the disabled button and late results.
 */
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"

#include "api/controller_url.h"
#include "ui/widgets/kit_button.h"
#include "ui/wifi_password/hidden_wifi_sheet.h"
#include "ui/wifi_password/wifi_password_field.h"
#include "ui/wifi_password/wifi_password_screen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace testsupport;

// Lets std::optional<QString> serve as a QTest data column for stored passwords, results and
// clipboard contents.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The three notice texts the paste tests compare exactly, both as label text and as accessible
// name.
const QString pasteEmpty = QStringLiteral("The clipboard contains no text.");
const QString pasteDone = QStringLiteral("Password pasted. You can review it before saving.");
const QString pasteFailed = QStringLiteral("Could not read the clipboard. Paste the password directly into the field.");

// The name holds markup and an entity, so the title check in thePageReturnsTheTextAsTyped can show
// that the title is displayed as plain text. The id is fixed at "w1" and the network is marked as
// a guest.
WifiNetwork network(std::optional<QString> password)
{
    WifiNetwork wifi;
    wifi.id = QStringLiteral("w1");
    wifi.name = QStringLiteral("Guest <b>&amp;</b>");
    wifi.password = std::move(password);
    wifi.guest = true;
    return wifi;
}

// The window with nothing open; the views under test are pushed over it or set as its content.
struct Views {
    UiFixture f;

    // Uses a 720 × 900 window. thePageFitsTheDefaultWindow calls f.show() with no size instead.
    bool show() { return f.show(QSize(720, 900)); }
    QWidget* window() const { return f.window(); }
    QWidget* key(const QString& k) const { return byKey(window(), k); }
    bool shown(const QString& k) const { return key(k) != nullptr; }
    QLineEdit* input(const QString& k) const { return qobject_cast<QLineEdit*>(key(k)); }
    // Returns nullopt whenever the notice label is not on screen, so nullopt means no notice is
    // shown; onlyTypingClearsTheNotice relies on this.
    std::optional<QString> notice() const
    {
        if (auto* label = qobject_cast<QLabel*>(key("wifi-paste-notice")))
            return label->text();
        return std::nullopt;
    }

    // A password field on an editor holding `content`, as the window's content.
    QLineEdit* field(const QString& content)
    {
        // The caller keeps this editor pointer. theInputIsMaskedUntilShown expects the field to
        // have named it "pw".
        auto* editor = new QLineEdit(content);
        f.frame()->setContent(new WifiPasswordField(f.context(), editor, QStringLiteral("pw")));
        return editor;
    }

    // The pending result holds done and the page's value: nullopt when the page is cancelled or
    // closed, otherwise the text.
    std::shared_ptr<Pending<std::optional<QString>>> openPage(std::optional<QString> password)
    {
        return start(showWifiPasswordScreen(f.frame(), network(std::move(password))));
    }
};

} // namespace

class WifiPasswordViewsTest : public QObject {
    Q_OBJECT
private slots:
    // typed is appended at the end of the input. Saving returns the text untouched, spaces
    // included (" pw" + " x " → " pw x "), and saving an empty input gives "" rather than nullopt.
    // Cancel or the frame's close button gives nullopt even after typing.
    void thePageReturnsTheTextAsTyped_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("typed"); // appended to what the input starts with
        QTest::addColumn<QString>("closeWith"); // a key, or "enter"
        QTest::addColumn<std::optional<QString>>("result");

        const std::optional<QString> none;
        QTest::newRow("no password, saved empty") << none << ""
                                                  << "wifi-setpass-save" << std::optional<QString>("");
        QTest::newRow("no password, cancelled") << none << "abc"
                                                << "wifi-setpass-cancel" << none;
        QTest::newRow("closed with the frame's button") << std::optional<QString>("pw") << "x"
                                                        << "editor-close" << none;
        QTest::newRow("saved untrimmed") << std::optional<QString>(" pw") << " x "
                                         << "wifi-setpass-save" << std::optional<QString>(" pw x ");
        QTest::newRow("Enter saves") << std::optional<QString>("pw") << "2"
                                     << "enter" << std::optional<QString>("pw2");
    }
    void thePageReturnsTheTextAsTyped()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, typed);
        QFETCH(QString, closeWith);
        QFETCH(std::optional<QString>, result);
        Views v;
        QVERIFY(v.show());
        auto page = v.openPage(stored);
        QVERIFY(waitForKey(v.window(), "wifi-setpass-input"));
        QLineEdit* input = v.input("wifi-setpass-input");
        // The input starts with the stored password, or empty when none is stored.
        QCOMPARE(input->text(), stored.value_or(QString()));
        // The SSID is the title, shown as it is.
        QVERIFY(byText(v.window(), "Guest <b>&amp;</b>"));
        input->setFocus();
        // Moves the cursor to the end without selecting, so the typed text is appended rather than
        // replacing the content.
        input->end(false);
        QTest::keyClicks(input, typed);
        if (closeWith == "enter")
            QTest::keyClick(input, Qt::Key_Return);
        else
            QVERIFY(tapKey(v.window(), closeWith));
        QVERIFY(spinUntil([&] { return page->done; }));
        QCOMPARE(page->value.value(), result);
        // Once the result is delivered, the page is gone from the window.
        QVERIFY(!v.shown("wifi-setpass-input"));
    }

    // The page holds a sentence and a field: at the default window nothing scrolls.
    void thePageFitsTheDefaultWindow()
    {
        Views v;
        QVERIFY(v.f.show());
        auto page = v.openPage(QStringLiteral("pw"));
        QVERIFY(waitForKey(v.window(), "wifi-setpass-input"));
        // Flushes pending layout requests so the scroll range reflects the final layout before its
        // maximum is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* scroll = qobject_cast<QScrollArea*>(v.key("editor-scroll"));
        QVERIFY(scroll);
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QVERIFY(tapKey(v.window(), "editor-close"));
        QVERIFY(spinUntil([&] { return page->done; }));
    }

    // The field masks the editor and marks it as sensitive with no predictive text. Each tap on
    // the visibility button toggles the echo mode and switches the tooltip between Show and Hide.
    // The paste button is 48 px high.
    void theInputIsMaskedUntilShown()
    {
        Views v;
        QLineEdit* editor = v.field("secret");
        QVERIFY(v.show());
        QCOMPARE(editor->objectName(), QStringLiteral("pw"));
        QCOMPARE(editor->echoMode(), QLineEdit::Password);
        QVERIFY(editor->inputMethodHints().testFlag(Qt::ImhSensitiveData));
        QVERIFY(editor->inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
        QCOMPARE(editor->placeholderText(), QStringLiteral("Password"));
        QWidget* visibility = v.key("wifi-password-visibility");
        QCOMPARE(visibility->toolTip(), QStringLiteral("Show password"));
        QVERIFY(tapKey(v.window(), "wifi-password-visibility"));
        QCOMPARE(editor->echoMode(), QLineEdit::Normal);
        QCOMPARE(visibility->toolTip(), QStringLiteral("Hide password"));
        QVERIFY(tapKey(v.window(), "wifi-password-visibility"));
        QCOMPARE(editor->echoMode(), QLineEdit::Password);
        QCOMPARE(v.key("wifi-paste-password")->height(), 48);
        QVERIFY(byText(v.window(),
            "Copy the Wi-Fi key from your password manager and paste it here. It is only saved "
            "when you confirm."));
    }

    // No text and empty text both keep "old" and show the empty notice. Clipboard text replaces
    // the whole content untrimmed, and a failing read shows the failure notice and keeps the
    // content.
    void paste_data()
    {
        QTest::addColumn<std::optional<QString>>("clipboard");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("content");

        const std::optional<QString> none;
        QTest::newRow("no text") << none << false << pasteEmpty << "old";
        QTest::newRow("empty text") << std::optional<QString>("") << false << pasteEmpty << "old";
        QTest::newRow("text replaces all, untrimmed")
            << std::optional<QString>(" new key ") << false << pasteDone << " new key ";
        QTest::newRow("a failing read") << none << true << pasteFailed << "old";
    }
    void paste()
    {
        QFETCH(std::optional<QString>, clipboard);
        QFETCH(bool, fails);
        QFETCH(QString, notice);
        QFETCH(QString, content);
        Views v;
        v.f.clipboard->pasteText = clipboard;
        v.f.clipboard->failRead = fails;
        QLineEdit* editor = v.field("old");
        QVERIFY(v.show());
        editor->setFocus();
        // Selecting everything first shows that a paste ends with the cursor at the end and no
        // selection left.
        editor->selectAll();
        QVERIFY(tapKey(v.window(), "wifi-paste-password"));
        QVERIFY(spinUntil([&] { return v.notice().has_value(); }));
        QCOMPARE(v.notice(), std::optional<QString>(notice));
        // What assistive technology reads out with the alert.
        QCOMPARE(v.key("wifi-paste-notice")->accessibleName(), notice);
        QCOMPARE(editor->text(), content);
        // The cursor and selection are checked only when text was actually pasted.
        if (clipboard && !clipboard->isEmpty()) {
            QCOMPARE(editor->cursorPosition(), int(content.size()));
            QVERIFY(!editor->hasSelectedText());
        }
        // The paste button is enabled again after every outcome, failure included.
        QVERIFY(v.key("wifi-paste-password")->isEnabled());
    }

    // Tapping the visibility button leaves the notice in place. Typing removes it and appends
    // after the pasted text.
    void onlyTypingClearsTheNotice()
    {
        Views v;
        v.f.clipboard->pasteText = QStringLiteral("pasted");
        QLineEdit* editor = v.field("");
        QVERIFY(v.show());
        QVERIFY(tapKey(v.window(), "wifi-paste-password"));
        QVERIFY(spinUntil([&] { return v.notice() == pasteDone; }));
        QVERIFY(tapKey(v.window(), "wifi-password-visibility"));
        QCOMPARE(v.notice(), std::optional<QString>(pasteDone));
        editor->setFocus();
        QTest::keyClicks(editor, "x");
        QCOMPARE(editor->text(), QStringLiteral("pastedx"));
        QCOMPARE(v.notice(), std::nullopt);
    }

    // Closing readGate holds the read open. After one tap exactly one read has started, the button
    // is disabled and the text is unchanged. Opening the gate re-enables the button and applies
    // the paste.
    void thePasteButtonWaitsForAHeldRead()
    {
        Views v;
        v.f.clipboard->pasteText = QStringLiteral("pasted");
        v.f.clipboard->readGate.close();
        QLineEdit* editor = v.field("old");
        QVERIFY(v.show());
        QVERIFY(tapKey(v.window(), "wifi-paste-password"));
        QCOMPARE(v.f.clipboard->reads, 1);
        QVERIFY(!v.key("wifi-paste-password")->isEnabled());
        QCOMPARE(editor->text(), QStringLiteral("old"));
        v.f.clipboard->readGate.open();
        QVERIFY(spinUntil([&] { return v.key("wifi-paste-password")->isEnabled(); }));
        QCOMPARE(editor->text(), QStringLiteral("pasted"));
    }

    // A paste is started and the page is cancelled while the read is still held. After the gate
    // opens and a short wait, the page's result is still nullopt, so the late text does not change
    // a result already delivered.
    void aReadThatEndsAfterThePageClosedIsDropped()
    {
        Views v;
        QVERIFY(v.show());
        v.f.clipboard->pasteText = QStringLiteral("late");
        v.f.clipboard->readGate.close();
        auto page = v.openPage(QStringLiteral("pw"));
        QVERIFY(waitForKey(v.window(), "wifi-paste-password"));
        QVERIFY(tapKey(v.window(), "wifi-paste-password"));
        QVERIFY(tapKey(v.window(), "wifi-setpass-cancel"));
        QVERIFY(spinUntil([&] { return page->done; }));
        v.f.clipboard->readGate.open();
        QTest::qWait(20);
        QCOMPARE(page->value.value(), std::nullopt);
    }

    // Three SSIDs are hidden in the store for controller c1 before connecting and then loaded into
    // the app state. The sheet lists them as "Zebra", "apple", "Äpfel", which is UTF-16 code unit
    // order: uppercase Z sorts before lowercase a, and Ä after both. Each restore tap removes its
    // row and clears the SSID from both state and store.
    void theHiddenSheetListsInCodeUnitOrderAndStaysOpen()
    {
        Views v;
        const QString scope = controllerIdFor(QStringLiteral("c1"));
        const QStringList hidden { "apple", "Zebra", "Äpfel" };
        for (const QString& ssid : hidden)
            runTask(v.f.core.wifi->setNetworkHidden(scope, ssid, true));
        QVERIFY(v.f.connectPlain());
        runTask(v.f.app().loadWifiNetworks());
        QCOMPARE(v.f.state().hiddenWifiSsids.size(), 3);
        QVERIFY(v.show());
        auto sheet = startVoid(showHiddenWifiSheet(v.f.frame()));
        QVERIFY(waitForKey(v.window(), "wifi-restore-apple"));
        QVERIFY(byText(v.window(), "Hidden WiFi networks"));
        QCOMPARE(keysOnScreen(v.window()).filter(QRegularExpression("^wifi-restore-")),
            (QStringList { "wifi-restore-Zebra", "wifi-restore-apple", "wifi-restore-Äpfel" }));

        for (const QString& ssid : hidden) {
            QVERIFY(tapKey(v.window(), "wifi-restore-" + ssid));
            QVERIFY(spinUntil([&] { return !v.shown("wifi-restore-" + ssid); }));
        }
        QVERIFY(v.f.state().hiddenWifiSsids.isEmpty());
        QVERIFY(runTask(v.f.core.wifi->hiddenNetworks(scope)).isEmpty());
        // A short wait gives any automatic close time to happen before checking that the sheet is
        // still open.
        QTest::qWait(20);
        QVERIFY(!sheet->done);
        QVERIFY(v.shown("editor-close"));
        QVERIFY(tapKey(v.window(), "editor-close"));
        QVERIFY(spinUntil([&] { return sheet->done; }));
    }

    void screenshot()
    {
        Views v;
        QVERIFY(v.show());
        v.f.clipboard->pasteText = QStringLiteral("pasted-key");
        auto page = v.openPage(std::nullopt);
        QVERIFY(waitForKey(v.window(), "wifi-paste-password"));
        QVERIFY(tapKey(v.window(), "wifi-paste-password"));
        QVERIFY(spinUntil([&] { return v.notice().has_value(); }));
        // The button, disabled while it pastes, hands its focus on; a tap rings nothing.
        for (const KitButton* button : v.window()->findChildren<KitButton*>())
            QVERIFY2(!button->focusRingShown(), qPrintable(button->objectName()));
        QVERIFY(!grabTo(v.window(), "wifi-password").isEmpty());
        QVERIFY(tapKey(v.window(), "editor-close"));
        QVERIFY(spinUntil([&] { return page->done; }));
    }
};

// Unlike the wizard-state test, these views need a full GUI application.
QTEST_MAIN(WifiPasswordViewsTest)
#include "tst_wifi_password_views.moc"
