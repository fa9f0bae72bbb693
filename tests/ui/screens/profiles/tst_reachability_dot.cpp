/*
 * Tests the small status dots on the profiles screen. StatusDot must give each status its exact
 * colour, accessible name, 17-pixel size and a fainter glow. ReachabilityDot must share one
 * reachability probe per controller through the registry's reachabilityProvider. Each test puts
 * its widgets in a row inside a UiFixture frame, shows the frame and reads pixels from a grab of
 * the dot. The shared-probe test holds the fake controller's reply so both dots can be seen
 * checking before the reply is released, then counts the /sites requests.
 */
#include "support/spin_until.h"
#include "support/ui/shell_profiles.h"
#include "support/ui/ui_fixture.h"

#include "state/app_providers.h"
#include "state/reachability_registry.h"
#include "ui/screens/profiles/reachability_dot.h"
#include "ui/screens/profiles/status_dot.h"

#include <QHBoxLayout>
#include <QTest>

using namespace testsupport;

// Registers ReachabilityStatus so that QTest data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(ReachabilityStatus)

namespace {

// For a 17×17 dot the middle pixel is (8, 8) after integer division, inside the 9 px core, so this
// reads the solid status colour rather than the glow.
QColor centreOf(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class ReachabilityDotTest : public QObject {
    Q_OBJECT
private slots:
    void eachStatusHasItsColourAndName_data()
    {
        QTest::addColumn<ReachabilityStatus>("status");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<QString>("name");
        // Each row pairs a status with the exact ARGB value that colorOf must return and the
        // accessible name the dot must carry.
        QTest::newRow("checking") << ReachabilityStatus::checking << QRgb(0xFFF59E0B) << "Checking";
        QTest::newRow("reachable") << ReachabilityStatus::reachable << QRgb(0xFF22C55E) << "Reachable";
        QTest::newRow("unreachable") << ReachabilityStatus::unreachable << QRgb(0xFFEF4444) << "Unreachable";
    }
    void eachStatusHasItsColourAndName()
    {
        QFETCH(ReachabilityStatus, status);
        QFETCH(QRgb, color);
        QFETCH(QString, name);
        UiFixture f;
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        // Set from another status, so that the change is what shows.
        auto* dot = new StatusDot(f.context(),
            status == ReachabilityStatus::checking ? ReachabilityStatus::reachable : ReachabilityStatus::checking);
        layout->addWidget(dot);
        layout->addStretch(1);
        f.frame()->setContent(row);
        // The frame must be shown so that grab() renders the dot at its laid-out size.
        QVERIFY(f.show(QSize(200, 100)));
        dot->setStatus(status);
        // Checking both the static lookup and the painted centre catches painting that drifts from
        // colorOf.
        QCOMPARE(StatusDot::colorOf(status).rgba(), color);
        QCOMPARE(centreOf(dot).rgba(), color);
        QCOMPARE(dot->accessibleName(), name);
        // 9 px and its glow of 4 px on each side; the glow is the colour, fainter.
        QCOMPARE(dot->size(), QSize(17, 17));
        const QImage image = dot->grab().toImage();
        // Row 1 lies in the 4 px glow band (rows 0 to 3), so it must not be the solid colour.
        const QColor glow = image.pixelColor(image.width() / 2, 1);
        QVERIFY(glow != QColor::fromRgba(color));
        // Row 3 is the glow's innermost row and row 0 its outermost; that they differ shows the
        // glow is not one flat tone across its band.
        const QColor edge = image.pixelColor(image.width() / 2, 3);
        QVERIFY(edge != image.pixelColor(image.width() / 2, 0));
    }

    void dotsOfOneControllerShareOneProbeAndFollowIt_data()
    {
        QTest::addColumn<int>("reply");
        QTest::addColumn<ReachabilityStatus>("expected");
        // A 200 reply makes the dots reachable; a 401, the key refused, makes them unreachable
        // rather than leaving them checking.
        QTest::newRow("answers") << 200 << ReachabilityStatus::reachable;
        QTest::newRow("refuses the key") << 401 << ReachabilityStatus::unreachable;
    }
    void dotsOfOneControllerShareOneProbeAndFollowIt()
    {
        QFETCH(int, reply);
        QFETCH(ReachabilityStatus, expected);
        UiFixture f;
        const SavedController lobby = savedController("c1", "Lobby", "lobby.example");
        f.storeProfiles({ profileWith("p1", "Front desk", { lobby }) });
        f.loadProfiles();
        // The fake answers GET /sites with the row's status code, and hold keeps that reply back
        // until release so the checking state can be observed.
        f.core.controller.on("lobby.example", "/sites", FakeController::Reply::json(reply, R"({"data":[]})"));
        f.core.controller.hold("lobby.example", "/sites");

        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        QList<ReachabilityDot*> dots;
        for (int i = 0; i < 2; ++i) {
            // Both dots get the same host, key and fingerprint, so the provider should give them
            // one shared probe entry.
            dots << new ReachabilityDot(f.context(), lobby.host, lobby.apiKey, lobby.certFingerprint);
            layout->addWidget(dots.last());
        }
        layout->addStretch(1);
        f.frame()->setContent(row);
        QVERIFY(f.show(QSize(200, 100)));
        // Two dots but one entry in the provider.
        QCOMPARE(f.registry.read(reachabilityProvider)->size(), std::size_t(1));
        for (ReachabilityDot* dot : dots)
            QCOMPARE(dot->status(), ReachabilityStatus::checking);

        // Waits until the probe's request has reached the fake, so the released reply answers a
        // request that is already pending.
        QVERIFY(spinUntil([&] { return f.core.controller.requests.contains("GET lobby.example /sites"); }));
        f.core.controller.release("lobby.example", "/sites");
        QVERIFY(spinUntil([&] { return dots[0]->status() == expected && dots[1]->status() == expected; }));
        for (ReachabilityDot* dot : dots)
            QCOMPARE(centreOf(dot).rgba(), StatusDot::colorOf(expected).rgba());
        // Exactly one /sites request for both dots shows that the probe is shared.
        QCOMPARE(f.core.controller.requests.filter("/sites").size(), 1);

        // A dot made later shows the probe's last status at once, without another probe.
        auto* later = new ReachabilityDot(f.context(), lobby.host, lobby.apiKey, lobby.certFingerprint);
        layout->insertWidget(0, later);
        // No spin is needed, because the new dot has the probe's last status as soon as it is
        // constructed.
        QCOMPARE(later->status(), expected);
        QCOMPARE(f.core.controller.requests.filter("/sites").size(), 1);
    }
};

QTEST_MAIN(ReachabilityDotTest)
#include "tst_reachability_dot.moc"
