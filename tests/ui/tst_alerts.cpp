/*
 * Exercises the alert dialogs: the error and message alerts, confirmation, and certificate
 * warning. Each test starts a dialog through start or startVoid, which return a Pending whose done
 * and value record the result. It then answers the dialog by a tap, a key or a navigator pop and
 * spins until done. Other checks cover plain-text display, fingerprint views, button kinds and
 * order, keyboard safety, absence of scrolling for short text, clipboard copies and themed
 * screenshots. Dialogs are looked up in the frame's page layer or by keys and text in the window.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/widgets/alerts.h"
#include "ui/widgets/confirm_alert.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/fingerprint_view.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/toaster.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace testsupport;

namespace {

// Two different fingerprint strings; the tests only compare them as displayed or copied text.
const QString expectedPrint = "5f1c0a5e6f0d6ad2b1c7a7b4e8e36d3f6c0c9e1b0f7a1a2b3c4d5e6f7a8b9c0d";
const QString presentedPrint = "aa11bb22cc33dd44ee55ff6600771188229933aa44bb55cc66dd77ee88ff9900";

// Dialogs are placed in the page layer, so fingerprint views are searched there only.
QList<FingerprintView*> fingerprints(UiFixture& f)
{
    return f.frame()->pageLayer()->findChildren<FingerprintView*>();
}

} // namespace

class AlertsTest : public QObject {
    Q_OBJECT
private slots:
    void theErrorAlertShowsTheMessageAsItIs()
    {
        UiFixture f;
        QVERIFY(f.show());
        // Markup characters in the message check that it is shown verbatim and never interpreted
        // as rich text.
        const QString message = "Server said: <b>quota</b> & limits";
        auto pending = startVoid(showErrorAlert(f.frame()->content(), message));
        QVERIFY(byText(f.window(), "Something went wrong"));
        auto* shown = qobject_cast<QLabel*>(byText(f.window(), message));
        QVERIFY(shown);
        QCOMPARE(shown->textFormat(), Qt::PlainText);
        QList<KitButton*> buttons;
        // The dialog's close control is excluded, which must leave exactly one button.
        for (KitButton* button : f.frame()->pageLayer()->findChildren<KitButton*>()) {
            if (button->objectName() != "editor-close")
                buttons << button;
        }
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->caption(), QStringLiteral("OK"));
        QVERIFY(buttons.first()->objectName().isEmpty());
        QCOMPARE(buttons.first()->kind(), ButtonKind::primary);
        QVERIFY(tap(buttons.first()));
        QVERIFY(spinUntil([&] { return pending->done; }));
        // After OK the dialog route is gone and the navigator has nothing left to pop.
        QVERIFY(!f.context().navigator().canPop());
    }

    void theCertificateDialogShowsHostAndFingerprints()
    {
        UiFixture f;
        QVERIFY(f.show());
        // Host with markup characters; the body must begin with it verbatim, with a blank line
        // separating the paragraphs.
        const QString host = "<gw> & lobby.local";
        // An empty presented fingerprint is shown as "(none)".
        auto pending = start(showCertificateWarning(f.frame()->content(), expectedPrint, host, QString()));
        QVERIFY(byText(f.window(), "This controller changed its certificate"));
        const QString body = f.context().l10n().certWarningBody(host);
        QVERIFY(body.contains("\n\n") && body.startsWith(host));
        QVERIFY(byText(f.window(), body));
        const QList<FingerprintView*> views = fingerprints(f);
        QCOMPARE(views.size(), 2);
        QCOMPARE(views[0]->label()->text(), QStringLiteral("Trusted"));
        QCOMPARE(views[0]->value()->text(), expectedPrint);
        QCOMPARE(views[1]->label()->text(), QStringLiteral("Presented now"));
        QCOMPARE(views[1]->value()->text(), QStringLiteral("(none)"));
        for (FingerprintView* view : views) {
            QCOMPARE(view->value()->font().family(), QStringLiteral("monospace"));
            QCOMPARE(view->value()->font().styleHint(), QFont::Monospace);
            QCOMPARE(view->value()->font().pixelSize(), 11);
            QCOMPARE(view->label()->font().pixelSize(), 11);
        }
        // Trust sits above cancel and uses the destructive kind, while cancel is outline.
        QVERIFY(byKey(f.window(), "cert-warning-trust")->y() < byKey(f.window(), "cert-warning-cancel")->y());
        QCOMPARE(qobject_cast<KitButton*>(byKey(f.window(), "cert-warning-trust"))->kind(), ButtonKind::destructive);
        QCOMPARE(qobject_cast<KitButton*>(byKey(f.window(), "cert-warning-cancel"))->kind(), ButtonKind::outline);
    }

    void theCertificateDialogAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("Trust anyway") << "cert-warning-trust" << true;
        QTest::newRow("Cancel") << "cert-warning-cancel" << false;
        QTest::newRow("the close control") << "editor-close" << false;
        // The "back" row pops the route through the navigator instead of tapping a control.
        QTest::newRow("a back request") << "back" << false;
    }
    void theCertificateDialogAnswers()
    {
        QFETCH(QString, how);
        QFETCH(bool, trusted);
        UiFixture f;
        QVERIFY(f.show());
        auto pending = start(showCertificateWarning(f.frame()->content(), expectedPrint, "gw", presentedPrint));
        if (how == "back")
            f.context().navigator().popRoute();
        else
            QVERIFY(tapKey(f.window(), how));
        QVERIFY(spinUntil([&] { return pending->done; }));
        // Only "Trust anyway" yields true; cancel, close and back all yield false rather than an
        // empty value.
        QCOMPARE(*pending->value, trusted);
    }

    void theKeyboardAnswersOnlyWhatIsSafe_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter presses OK") << "message" << int(Qt::Key_Return) << true;
        QTest::newRow("Esc closes a message") << "message" << int(Qt::Key_Escape) << true;
        QTest::newRow("Enter never confirms") << "confirm" << int(Qt::Key_Return) << false;
        QTest::newRow("Esc answers no to a confirmation") << "confirm" << int(Qt::Key_Escape) << true;
        QTest::newRow("Enter never trusts a certificate") << "certificate" << int(Qt::Key_Enter) << false;
        QTest::newRow("Esc answers no to a certificate") << "certificate" << int(Qt::Key_Escape) << true;
    }
    void theKeyboardAnswersOnlyWhatIsSafe()
    {
        QFETCH(QString, dialog);
        QFETCH(int, key);
        QFETCH(bool, closes);
        UiFixture f;
        QVERIFY(f.show());
        QWidget* context = f.frame()->content();
        std::shared_ptr<Pending<bool>> pending;
        if (dialog == "message")
            pending = startVoid(showMessageAlert(context, "Saved", "The file is stored."));
        else if (dialog == "confirm")
            pending = start(showConfirmAlert(context, "Delete?", "It is gone for good.", "confirm-delete", "Delete"));
        else
            pending = start(showCertificateWarning(context, expectedPrint, "gw", presentedPrint));
        // Wait until the dialog route is pushed before reading focus.
        QVERIFY(spinUntil([&] { return f.context().navigator().canPop(); }));
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        // The focused widget must belong to the topmost dialog page, so the key reaches that
        // dialog.
        QVERIFY(DialogPage::of(focused) == f.context().navigator().top());
        QTest::keyClick(focused, Qt::Key(key));
        // spinUntil returns false if done never arrives within the 300 limit passed to it. For the
        // Enter rows on confirm and certificate, that false means the dialog stayed open.
        QCOMPARE(spinUntil([&] { return pending->done; }, 300), closes);
        if (closes && dialog != "message")
            QCOMPARE(pending->value, std::optional<bool>(false));
    }

    // A sentence or two fits the dialog: no bar, nothing to scroll.
    void aShortAlertDoesNotScroll_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("error") << "error";
        QTest::newRow("message") << "message";
        QTest::newRow("confirmation") << "confirm";
    }
    void aShortAlertDoesNotScroll()
    {
        QFETCH(QString, dialog);
        UiFixture f;
        QVERIFY(f.show());
        QWidget* context = f.frame()->content();
        std::shared_ptr<Pending<bool>> pending;
        if (dialog == "error")
            pending = startVoid(showErrorAlert(context, "The controller refused the API key (401)."));
        else if (dialog == "message")
            pending = startVoid(showMessageAlert(context, "Saved", "The file is stored."));
        else
            pending = start(showConfirmAlert(context, "Delete?", "It is gone for good.", "confirm-delete", "Delete"));
        QVERIFY(spinUntil([&] { return f.context().navigator().canPop(); }));
        // Flushing pending layout requests lets the scroll bar range reflect the final dialog size
        // before it is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* scroll = qobject_cast<QScrollArea*>(byKey(f.window(), "editor-scroll"));
        QVERIFY(scroll);
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
    }

    void tappingAFingerprintCopiesExactlyIt()
    {
        UiFixture f;
        QVERIFY(f.show());
        // The trusted fingerprint is empty here, so tapping it tests copying an empty value.
        auto pending = start(showCertificateWarning(f.frame()->content(), QString(), "gw", presentedPrint));
        const QList<FingerprintView*> views = fingerprints(f);
        QCOMPARE(views.size(), 2);
        QVERIFY(tap(views[1]->value()));
        QVERIFY(tap(views[0]->value()));
        // Copies arrive in tap order, presented first and then the empty trusted one, with no
        // toast shown.
        QCOMPARE(f.clipboard->texts, (QStringList { presentedPrint, QString() }));
        QVERIFY(!f.context().toaster().current());
    }

    void screenshotsInBothThemes()
    {
        // Each theme gets a fresh fixture per dialog, and the pending dialog stays in scope until
        // its screenshot is taken.
        for (const bool dark : { false, true }) {
            const QString theme = dark ? "dark" : "light";
            {
                UiFixture f;
                f.context().theme().setTheme(dark ? Theme::dark() : Theme::light());
                QVERIFY(f.show(QSize(1000, 700)));
                auto pending = start(
                    showCertificateWarning(f.frame()->content(), expectedPrint, "unifi.lobby.local", presentedPrint));
                QVERIFY(QFile::exists(grabAsShown(f.window(), "certificate_dialog_" + theme)));
            }
            {
                UiFixture f;
                f.context().theme().setTheme(dark ? Theme::dark() : Theme::light());
                QVERIFY(f.show(QSize(1000, 700)));
                auto pending
                    = startVoid(showErrorAlert(f.frame()->content(), "The controller refused the API key (401)."));
                QVERIFY(QFile::exists(grabAsShown(f.window(), "error_alert_" + theme)));
            }
        }
    }
};

QTEST_MAIN(AlertsTest)
#include "tst_alerts.moc"
