/*
 * Checks QtClipboard against the system clipboard. Plain text reads back and non-text data reads
 * as nothing. Secret text carries the KDE password-manager hint and the Windows clipboard-history
 * flag, and a FakeTimers tick after the given 60 s clears it, unless other text was copied in the
 * meantime.
 */
#include "support/fake_timers.h"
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
        // A clipboard that holds only an image reads as nullopt, not as an empty string.
        QCOMPARE(runTask(clipboard.readText()), std::nullopt);
    }

    void aSecretIsMarkedAndGoesAfterTheTick()
    {
        FakeTimers timers;
        QtClipboard clipboard(std::chrono::seconds(60), timers.factory());
        clipboard.setSecretText("recovery secret text");
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), QStringLiteral("recovery secret text"));
        QCOMPARE(data->data("x-kde-passwordManagerHint"), QByteArray("secret"));
        // A four-byte zero under CanIncludeInClipboardHistory asks Windows to leave the text out
        // of clipboard history.
        QCOMPARE(data->data(R"(application/x-qt-windows-mime;value="CanIncludeInClipboardHistory")"),
            QByteArray(4, '\0'));
        // Exactly one timer runs, with a period of 60 000 ms. Its tick clears the secret text and
        // stops the timer.
        QCOMPARE(timers.running().size(), 1);
        QCOMPARE(timers.running().first()->period, std::chrono::milliseconds(60000));
        timers.running().first()->tick();
        QCOMPARE(runTask(clipboard.readText()), std::nullopt);
        QVERIFY(timers.running().isEmpty());

        // What someone copied before the tick stays.
        clipboard.setSecretText("recovery secret text");
        QGuiApplication::clipboard()->setText("copied since");
        timers.running().first()->tick();
        QCOMPARE(runTask(clipboard.readText()), std::optional<QString>("copied since"));
    }
};

QTEST_MAIN(QtClipboardTest)
#include "tst_qt_clipboard.moc"
