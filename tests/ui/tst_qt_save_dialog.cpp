/*
 * Checks QtSaveDialog::ask, which opens a save-file dialog parented to the window its callback
 * returns. It completes with the chosen path, or with none when the user cancels or the window
 * goes away. openDialog finds the visible QFileDialog among the top-level widgets, so each test
 * can drive the dialog while ask is still pending.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "ui/platform/qt_save_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

// Returns null when no file dialog is visible; the tests use this to wait for the dialog to open
// and to close.
QFileDialog* openDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class QtSaveDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test, so each test gets a dialog that openDialog can find.
    void init()
    {
        // The widget dialog, whose parts a test can reach; the system's own behaves alike.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    void asksWithTheSuggestedNameWithoutBlocking_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void asksWithTheSuggestedNameWithoutBlocking()
    {
        QFETCH(bool, accept);
        QMainWindow window;
        window.show();
        QTemporaryDir dir;
        QtSaveDialog saveDialog([&] { return &window; });
        auto asked = start(saveDialog.ask("vouchers-2025-03-07.csv"));
        // The call is waiting for the user, and the event loop runs meanwhile.
        QVERIFY(spinUntil([] { return openDialog() != nullptr; }));
        // The pending is not done while the dialog is visible, which shows that ask returns
        // without waiting in a modal loop.
        QVERIFY(!asked->done);
        QFileDialog* dialog = openDialog();
        QCOMPARE(dialog->parentWidget(), &window);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The suggested name arrives as the preselected file.
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), "vouchers-2025-03-07.csv");
        if (accept) {
            dialog->setDirectory(dir.path());
            dialog->selectFile(dir.filePath("chosen.csv"));
            // QFileDialog's accept override is protected. Calling it through QDialog's public
            // accept still dispatches to that override.
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
        QVERIFY(spinUntil([&] { return asked->done; }));
        QVERIFY(!asked->failure);
        // Saving yields the selected path and cancelling yields an empty optional; neither counts
        // as a failure.
        QCOMPARE(asked->value->has_value(), accept);
        if (accept)
            QCOMPARE(**asked->value, dir.filePath("chosen.csv"));
        QVERIFY(spinUntil([] { return openDialog() == nullptr; }));
    }

    void aWindowClosedUnderTheDialogAnswersCancel()
    {
        auto* window = new QMainWindow;
        window->show();
        QtSaveDialog saveDialog([&] { return window; });
        auto asked = start(saveDialog.ask("wifi-lobby.png"));
        QVERIFY(spinUntil([] { return openDialog() != nullptr; }));
        // Deleting the parent window also deletes the dialog it owns. ask must then answer with
        // nullopt rather than fail.
        delete window;
        QVERIFY(spinUntil([&] { return asked->done; }));
        QVERIFY(!asked->failure);
        QCOMPARE(*asked->value, std::nullopt);
    }
};

QTEST_MAIN(QtSaveDialogTest)
#include "tst_qt_save_dialog.moc"
