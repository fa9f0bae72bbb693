#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/share/share_actions.h"
#include "ui/voucher_csv/voucher_csv.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/run_guarded.h"
#include "ui/widgets/scaffold_dialog.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

// A page like the voucher dialog, whose buttons share and save; handed back through `body`.
std::shared_ptr<Pending<std::optional<bool>>> openPage(UiFixture& f, QWidget** body)
{
    // The builder sets `body` as the dialog is built, so the caller gets the widget to pass to
    // runGuarded; the returned Pending stays not done while the dialog is open.
    return start(showScaffoldDialog<bool>(f.frame()->content(), [body](const DialogHandle<bool>&) -> QWidget* {
        EditorScaffoldOptions options;
        options.title = "Voucher";
        *body = new QWidget;
        (*body)->setObjectName("voucher-dialog-body");
        (*body)->setMinimumSize(200, 200);
        options.body = *body;
        return new EditorScaffold(std::move(options));
    }));
}

QCoro::Task<void> failWith(std::exception_ptr failure)
{
    // The trailing co_return makes this a coroutine, so the rethrown exception is stored in the
    // task and comes out where the task is awaited, not at the call.
    std::rethrow_exception(failure);
    co_return;
}

WifiNetwork withPassword(QString password)
{
    WifiNetwork network;
    network.id = "w";
    network.name = "Guest";
    network.password = std::move(password);
    return network;
}

} // namespace

class RunGuardedTest : public QObject {
    Q_OBJECT
private slots:
    void aFailureIsLoggedOnceAndShowsNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        // Each pattern is anchored at the ignoreMessage call, so it must match the whole warning;
        // "voucher-dialog-body" is the body widget's object name.
        QTest::newRow("failing save dialog") << "dialog"
                                             << "saving the vouchers failed \\(voucher-dialog-body\\): .+";
        QTest::newRow("failed write, the system's reason")
            << "write"
            << "saving the vouchers failed \\(voucher-dialog-body\\): The file could not be saved: .+";
        QTest::newRow("card over capacity") << "card"
                                            << "saving the WiFi card failed \\(voucher-dialog-body\\): .+";
    }
    void aFailureIsLoggedOnceAndShowsNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        UiFixture f;
        QVERIFY(f.show());
        QWidget* body = nullptr;
        auto page = openPage(f, &body);
        QVERIFY(waitForKey(f.window(), "voucher-dialog-body"));
        QTemporaryDir dir;
        // 3000 characters is more than any QR code can hold, so the WiFi card fails; the third row
        // also checks that no warning carries this password.
        const QString secret = QString("p").repeated(3000);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::anchoredPattern(line)));
        if (kind == "dialog") {
            f.saveDialog->answers = { FakeSaveDialog::fail() };
            runTask(runGuarded(body, exportVouchersCsv(body, {}), "saving the vouchers"));
        } else if (kind == "write") {
            f.saveDialog->answers = { FakeSaveDialog::path(dir.filePath("missing-folder/v.csv")) };
            runTask(runGuarded(body, exportVouchersCsv(body, {}), "saving the vouchers"));
        } else {
            // Any warning that contains the first 100 characters of the password fails the test,
            // so the log line must not include the card's content.
            QTest::failOnWarning(QRegularExpression(QRegularExpression::escape(secret.left(100))));
            runTask(runGuarded(body, shareWifiImage(body, withPassword(secret)), "saving the WiFi card"));
        }
        // The page stays open, and neither an alert nor a toast shows.
        QVERIFY(!page->done);
        QVERIFY(byKey(f.window(), "voucher-dialog-body"));
        QVERIFY(!f.frame()->toastLayer()->isWanted());
        // Exactly one EditorScaffold in the page layer means no second dialog was opened over the
        // voucher page.
        QCOMPARE(f.frame()->pageLayer()->findChildren<EditorScaffold*>().size(), 1);
    }

    void aCancelledSaveLogsNothing()
    {
        UiFixture f;
        QVERIFY(f.show());
        // Every warning fails this test, so a cancel must be silent; the single suggested name
        // shows the save dialog was still asked once.
        QTest::failOnWarning(QRegularExpression(".*"));
        f.saveDialog->answers = { FakeSaveDialog::cancel() };
        runTask(runGuarded(f.frame()->content(), exportVouchersCsv(f.frame()->content(), {}), "saving the vouchers"));
        QCOMPARE(f.saveDialog->suggestedNames.size(), 1);
    }

    void anyFailureIsCaught()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("copying failed \\(closed view\\).*"));
        // With a null widget the warning names "closed view" in place of an object name; the
        // thrown int is not a std::exception, so the guard must catch any type.
        runTask(runGuarded(nullptr, failWith(std::make_exception_ptr(42)), "copying"));
    }
};

QTEST_MAIN(RunGuardedTest)
#include "tst_run_guarded.moc"
