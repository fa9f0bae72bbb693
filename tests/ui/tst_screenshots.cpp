/*
 * Checks that grabTo lays out pending changes before it takes the picture: the button starts at
 * its hint width, its text then grows past that width, and after grabTo the button has its new
 * hint width and the image file exists.
 */
#include "support/ui/screenshots.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace testsupport;

class ScreenshotsTest : public QObject {
    Q_OBJECT
private slots:
    // A picture shows what the window would paint: a caption changed just before is laid out.
    void grabShowsSettledLayouts()
    {
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* button = new QPushButton(QStringLiteral("A"), &window);
        row->addWidget(button);
        // The stretch after the button holds it at its hint width inside the 600 px window.
        row->addStretch();
        window.resize(600, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(button->width(), button->sizeHint().width());

        button->setText(QStringLiteral("A caption that needs far more room"));
        QVERIFY(button->sizeHint().width() > button->width());
        const QString path = grabTo(&window, QStringLiteral("screenshots-settled"));
        QCOMPARE(button->width(), button->sizeHint().width());
        QVERIFY(QFile::exists(path));
    }
};

QTEST_MAIN(ScreenshotsTest)
#include "tst_screenshots.moc"
