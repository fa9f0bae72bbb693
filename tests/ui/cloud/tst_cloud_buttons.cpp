/*
 * Checks that the cloud join and restore buttons appear with their expected key, kind, caption,
 * height, width and enabled state, and that their captions change when the locale becomes German.
 * Placed builds a page with both buttons in a vertical layout and sets it as the fixture frame's
 * content. The layout test shows the window before measuring the buttons. The language test never
 * shows the window and only reads the captions.
 */
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/cloud/cloud_buttons.h"

#include <QTest>
#include <QVBoxLayout>

using namespace testsupport;

namespace {

// join and restore point into the page given to the frame, so they are used only while the fixture
// f is alive.
struct Placed {
    explicit Placed(UiFixture& f, bool enabled, int joinHeight, int restoreHeight)
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        join = new CloudJoinButton(f.context(), enabled, joinHeight);
        restore = new CloudRestoreButton(f.context(), enabled, restoreHeight);
        layout->addWidget(join);
        layout->addWidget(restore);
        // The stretch takes the leftover height of the 500 px window, so each button can be
        // compared with the height it was built with.
        layout->addStretch();
        f.frame()->setContent(page);
    }
    CloudJoinButton* join;
    CloudRestoreButton* restore;
};

} // namespace

class CloudButtonsTest : public QObject {
    Q_OBJECT
private slots:
    void theButtonsTakeTheirPlace_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("joinHeight");
        QTest::addColumn<int>("restoreHeight");
        // The compact row gives the two buttons different heights, so a swap of joinHeight and
        // restoreHeight would fail the height checks.
        QTest::newRow("offered, 56 px") << true << 56 << 56;
        QTest::newRow("offered, compact") << true << 48 << 44;
        QTest::newRow("not offered") << false << 56 << 56;
    }
    void theButtonsTakeTheirPlace()
    {
        QFETCH(bool, enabled);
        QFETCH(int, joinHeight);
        QFETCH(int, restoreHeight);
        UiFixture f;
        Placed placed(f, enabled, joinHeight, restoreHeight);
        QVERIFY(f.show(QSize(600, 500)));

        QCOMPARE(byKey(f.window(), "cloud-join"), placed.join);
        QCOMPARE(placed.join->kind(), ButtonKind::outline);
        QCOMPARE(placed.join->caption(), QStringLiteral("Connect with sharing code"));
        QCOMPARE(placed.join->height(), joinHeight);

        QCOMPARE(byKey(f.window(), "cloud-restore"), placed.restore);
        QCOMPARE(placed.restore->kind(), ButtonKind::ghost);
        QCOMPARE(placed.restore->caption(), QStringLiteral("Restore owner access"));
        QCOMPARE(placed.restore->height(), restoreHeight);

        // Both span the page's width.
        const int pageWidth = placed.join->parentWidget()->contentsRect().width();
        // The expected width is the page's contents width minus the layout's left and right
        // margins. For example, a contents width of 600 with margins of 9 on each side gives 582.
        const int margins = placed.join->parentWidget()->layout()->contentsMargins().left()
            + placed.join->parentWidget()->layout()->contentsMargins().right();
        QCOMPARE(placed.join->width(), pageWidth - margins);
        QCOMPARE(placed.restore->width(), pageWidth - margins);

        QCOMPARE(placed.join->isEnabled(), enabled);
        QCOMPARE(placed.restore->isEnabled(), enabled);
    }

    void theCaptionsFollowTheLanguage()
    {
        UiFixture f;
        Placed placed(f, true, 56, 56);
        // The captions are read again after the locale switch without showing the window again, so
        // they must follow the localization on their own.
        f.localization.setLocale(AppLocale(QStringLiteral("de")));
        QCOMPARE(placed.join->caption(), QStringLiteral("Mit Freigabecode verbinden"));
        QCOMPARE(placed.restore->caption(), QStringLiteral("Eigentümer-Zugriff wiederherstellen"));
    }
};

QTEST_MAIN(CloudButtonsTest)
#include "tst_cloud_buttons.moc"
