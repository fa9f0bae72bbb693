#include "support/run_task.h"
#include "ui/platform/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>

using namespace testsupport;

class QtClipboardTest : public QObject {
    Q_OBJECT
private slots:
    void readsBackTheTextAndNothingForOtherData()
    {
        QtClipboard clipboard;
        clipboard.setText("ABCDE-12345");
        QCOMPARE(runTask(clipboard.readText()), std::optional<QString>("ABCDE-12345"));

        auto* image = new QMimeData;
        image->setImageData(QImage(4, 4, QImage::Format_ARGB32));
        QGuiApplication::clipboard()->setMimeData(image);
        QCOMPARE(runTask(clipboard.readText()), std::nullopt);
    }
};

QTEST_MAIN(QtClipboardTest)
#include "tst_qt_clipboard.moc"
