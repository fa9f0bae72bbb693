/*
 * Widget tests for ProfileTile and ControllerTile built on their own, outside the tab. Rows stacks
 * the tiles of one test in a vertical column that becomes the fixture window's content. Each test
 * passes action callbacks that append to a list or bump a counter. It then taps keyed buttons,
 * labels and margins and checks which callbacks ran, which subtitle and trailing parts are shown,
 * and in what left-to-right order.
 */
#include "support/spin_until.h"
#include "support/ui/shell_profiles.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"

#include "ui/screens/profiles/controller_tile.h"
#include "ui/screens/profiles/profile_tile.h"
#include "ui/screens/profiles/reachability_dot.h"
#include "ui/screens/profiles/tile_parts.h"
#include "ui/widgets/kit_icon.h"

#include <QTest>

#include <QVBoxLayout>
#include <algorithm>

using namespace testsupport;

namespace {

enum class Binding { none, owned, sharedToMe };

// With Binding::none the profile is returned unchanged; otherwise it gets a fresh binding where
// only the owner flag is set.
Profile withBinding(Profile profile, Binding binding)
{
    if (binding != Binding::none) {
        auto cloud = std::make_shared<CloudProfileBinding>();
        cloud->owner = binding == Binding::owned;
        profile.cloud = cloud;
    }
    return profile;
}

// Ids, names and hosts are numbered from 1, e.g. controllers(2) gives c1 on host1.example and c2
// on host2.example; a count of 0 gives an empty list.
QList<SavedController> controllers(int count)
{
    QList<SavedController> list;
    for (int i = 1; i <= count; ++i) {
        list << savedController(QStringLiteral("c%1").arg(i), QStringLiteral("Controller %1").arg(i),
            QStringLiteral("host%1.example").arg(i));
    }
    return list;
}

// The tiles of one test in a column of the fixture's window.
struct Rows {
    UiFixture f;
    // Tiles go in through add; show then appends a stretch and hands the column to the frame, so
    // every add must come before show.
    QWidget* column = new QWidget;

    Rows() { new QVBoxLayout(column); }

    template <class Tile> Tile* add(Tile* tile)
    {
        column->layout()->addWidget(tile);
        return tile;
    }
    bool show()
    {
        // The stretch added last keeps the tiles packed at the top of the 520x400 window.
        static_cast<QVBoxLayout*>(column->layout())->addStretch(1);
        f.frame()->setContent(column);
        return f.show(QSize(520, 400));
    }
    bool shown(const QString& key) const { return byKey(f.window(), key) != nullptr; }
};

// The row's own check mark when it is shown (icons inside its buttons do not count).
KitIcon* checkMark(QWidget* tile)
{
    // Direct children only, so check icons inside the tile's buttons are not taken for its check
    // mark.
    for (KitIcon* icon : tile->findChildren<KitIcon*>(Qt::FindDirectChildrenOnly)) {
        if (icon->name() == "check" && icon->isVisible())
            return icon;
    }
    return nullptr;
}

KitIcon* iconOf(QWidget* button)
{
    // Returns null for a null button, and otherwise the first KitIcon found inside it.
    return button ? button->findChild<KitIcon*>() : nullptr;
}

} // namespace

class ProfileTilesTest : public QObject {
    Q_OBJECT
private slots:
    void theSubtitleSaysWhatTheProfileHolds_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("binding");
        QTest::addColumn<QString>("expected");
        QTest::newRow("shared to this user") << 2 << int(Binding::sharedToMe) << "shared";
        QTest::newRow("no controllers") << 0 << int(Binding::none) << "empty";
        QTest::newRow("one controller: its host") << 1 << int(Binding::none) << "1 · host1.example";
        // With three controllers and c2 active, the subtitle names the active controller,
        // "Controller 2", instead of a host.
        QTest::newRow("three: the active one's name") << 3 << int(Binding::owned) << "3 · Controller 2";
    }
    void theSubtitleSaysWhatTheProfileHolds()
    {
        QFETCH(int, count);
        QFETCH(int, binding);
        QFETCH(QString, expected);
        Rows rows;
        Profile profile = withBinding(profileWith("p1", "Front desk", controllers(count)), Binding(binding));
        if (count == 3)
            profile.activeControllerId = QStringLiteral("c2");
        auto* tile = rows.add(new ProfileTile(rows.f.context(), profile, false));
        QVERIFY(rows.show());
        const AppLocalizations l10n = rows.f.context().l10n();
        QString text = expected;
        if (expected == "shared")
            text = l10n.cloudSharedLabel();
        else if (expected == "empty")
            text = l10n.profileEmpty();
        else
            text.replace(QRegularExpression("^\\d"), l10n.profileControllerCount(count));
        QCOMPARE(tile->subtitle(), text);
        QVERIFY(byText(rows.f.window(), text));
        QVERIFY(byText(rows.f.window(), "Front desk"));
    }

    void theTrailingButtonsFollowTheActionsAndTheBinding_data()
    {
        QTest::addColumn<int>("binding");
        QTest::addColumn<bool>("selected");
        // The expected trailing parts, listed left to right.
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("local, not selected")
            << int(Binding::none) << false << QStringList { "rename", "share", "delete" };
        QTest::newRow("local, selected") << int(Binding::none) << true
                                         << QStringList { "rename", "share", "check", "delete" };
        QTest::newRow("owned cloud profile: rename, no share")
            << int(Binding::owned) << false << QStringList { "rename", "delete" };
        // A profile shared to this user offers neither rename nor share, only the check mark when
        // selected and delete.
        QTest::newRow("shared to this user: neither")
            << int(Binding::sharedToMe) << true << QStringList { "check", "delete" };
    }
    void theTrailingButtonsFollowTheActionsAndTheBinding()
    {
        QFETCH(int, binding);
        QFETCH(bool, selected);
        QFETCH(QStringList, shown);
        Rows rows;
        const Profile profile = withBinding(profileWith("p1", "Front desk", controllers(1)), Binding(binding));
        QStringList ran;
        ProfileTileActions all;
        all.remove = [&] { ran << "delete"; };
        all.share = [&] { ran << "share"; };
        all.rename = [&] { ran << "rename"; };
        auto* full = rows.add(new ProfileTile(rows.f.context(), profile, selected, all));
        // A tile built without actions, used to show that no buttons appear without them.
        auto* bare = rows.add(new ProfileTile(rows.f.context(), profileWith("p2", "Bar", controllers(1)), false));
        QVERIFY(rows.show());

        // The trailing parts shown, left to right.
        QList<QPair<int, QString>> trailing;
        for (const QString& name : QStringList { "rename", "share", "delete" }) {
            if (QWidget* button = byKey(rows.f.window(), name + "-profile-p1"))
                trailing.append({ button->mapTo(full, QPoint()).x(), name });
            // Without actions a tile has no buttons at all.
            QVERIFY(!rows.shown(name + "-profile-p2"));
        }
        if (KitIcon* check = checkMark(full))
            trailing.append({ check->mapTo(full, QPoint()).x(), "check" });
        std::sort(trailing.begin(), trailing.end());
        QStringList seen;
        for (const auto& [x, name] : trailing)
            seen << name;
        QCOMPARE(seen, shown);
        QCOMPARE(full->isChecked(), selected);
        QVERIFY(!bare->isChecked());

        QWidget* remove = byKey(rows.f.window(), "delete-profile-p1");
        QCOMPARE(remove->toolTip(), rows.f.context().l10n().profileRemoveAction());
        // Delete's icon carries the destructive theme role.
        QCOMPARE(iconOf(remove)->role(), std::optional(ThemeRole::destructive));
        if (QWidget* share = byKey(rows.f.window(), "share-profile-p1"))
            QCOMPARE(share->toolTip(), rows.f.context().l10n().profileShareAction());

        // Each button runs its own action, not the tile's.
        for (const QString& name : seen) {
            if (name != "check")
                QVERIFY(tapKey(rows.f.window(), name + "-profile-p1"));
        }
        // The check mark has no action, so it is dropped before comparing; ran must list the
        // actions in the order they were tapped.
        seen.removeAll("check");
        QCOMPARE(ran, seen);
    }

    void theWholeProfileTileIsTheTapTargetAndInertWithoutATap()
    {
        Rows rows;
        int taps = 0;
        int removes = 0;
        ProfileTileActions tappable;
        tappable.tap = [&] { ++taps; };
        ProfileTileActions inert;
        inert.remove = [&] { ++removes; };
        auto* first = rows.add(
            new ProfileTile(rows.f.context(), profileWith("p1", "Front desk", controllers(2)), false, tappable));
        // Selected, with a remove action but no tap action.
        auto* second = rows.add(new ProfileTile(rows.f.context(), profileWith("p2", "Bar", {}), true, inert));
        QVERIFY(rows.show());
        QCOMPARE(byKey(rows.f.window(), "profile-p1"), first);
        QCOMPARE(byKey(rows.f.window(), "profile-p2"), second);

        // The name, the subtitle, the icon square and the margins all lead to the tile.
        for (QWidget* part : { static_cast<QWidget*>(byText(first, "Front desk")),
                 static_cast<QWidget*>(first->findChild<TintedIconSquare*>()) }) {
            QVERIFY(part);
            QVERIFY(tap(part));
        }
        // A click 4 px from the right edge at mid height lands in the margin; with the name and
        // the icon square that makes 3 taps.
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() - 4, first->height() / 2));
        QCOMPARE(taps, 3);

        // Without a tap the tile stays enabled, ignores clicks, and its delete button works.
        QVERIFY(second->isEnabled());
        // The click goes through but runs nothing, and the tile stays checked.
        QVERIFY(tap(second));
        QVERIFY(second->isChecked());
        QVERIFY(tapKey(rows.f.window(), "delete-profile-p2"));
        QCOMPARE(removes, 1);
        QCOMPARE(taps, 3);
    }

    void aProfileTileShowsNewInputsInPlace()
    {
        Rows rows;
        QStringList ran;
        ProfileTileActions first;
        first.tap = [&] { ran << "first"; };
        auto* tile = rows.add(
            new ProfileTile(rows.f.context(), profileWith("p1", "Front desk", controllers(1)), false, first));
        QVERIFY(rows.show());
        ProfileTileActions second;
        second.tap = [&] { ran << "second"; };
        second.remove = [] {};
        // setInputs swaps the profile, the selection and the actions on the same tile object.
        tile->setInputs(profileWith("p1", "Lobby desk", controllers(2)), true, second);
        QVERIFY(tile->isChecked());
        QVERIFY(byText(rows.f.window(), "Lobby desk"));
        QVERIFY(rows.shown("delete-profile-p1"));
        QVERIFY(tap(tile));
        // Only the new tap ran, so the first closure is no longer reached.
        QCOMPARE(ran, QStringList { "second" });
    }

    void theControllerTileTapsOnNameAndHostOnly()
    {
        Rows rows;
        QStringList ran;
        ControllerTileActions actions;
        actions.tap = [&] { ran << "tap"; };
        actions.remove = [&] { ran << "delete"; };
        const SavedController lobby = savedController("c1", "Lobby", "lobby.example");
        auto* tile = rows.add(new ControllerTile(rows.f.context(), lobby, false, actions));
        auto* active
            = rows.add(new ControllerTile(rows.f.context(), savedController("c2", "Garden", "garden.example"), true));
        QVERIFY(rows.show());

        QWidget* target = byKey(rows.f.window(), "profile-c1");
        // The key "profile-<id>" sits on the tap target, not on the tile itself.
        QCOMPARE(target, static_cast<QWidget*>(tile->tapTarget()));
        for (const QString& text : { QString("Lobby"), QString("lobby.example") }) {
            QWidget* label = byText(tile, text);
            QVERIFY2(label && target->isAncestorOf(label), qPrintable(text));
            QVERIFY(tap(label));
        }
        QCOMPARE(ran, QStringList({ "tap", "tap" }));

        // The dot sits on the square, outside the tap target, and a click there does nothing.
        ReachabilityDot* dot = tile->dot();
        QVERIFY(dot && dot->isVisible());
        QVERIFY(!target->isAncestorOf(dot));
        const QRect dotArea(dot->mapTo(tile, QPoint()), dot->size());
        const QRect targetArea(target->mapTo(tile, QPoint()), target->size());
        // The dot's rectangle and the tap target's rectangle, both in tile coordinates, do not
        // overlap.
        QVERIFY(!dotArea.intersects(targetArea));
        QVERIFY(tap(dot));
        QCOMPARE(ran.size(), 2);

        QWidget* remove = byKey(rows.f.window(), "delete-controller-c1");
        QVERIFY(remove);
        QCOMPARE(remove->toolTip(), rows.f.context().l10n().controllerRemoveAction());
        QCOMPARE(iconOf(remove)->role(), std::optional(ThemeRole::destructive));
        QVERIFY(tapKey(rows.f.window(), "delete-controller-c1"));
        QCOMPARE(ran.last(), QString("delete"));

        // The active one: a check mark, and without actions no delete and no tap.
        QVERIFY(checkMark(active));
        QVERIFY(!checkMark(tile));
        QVERIFY(!rows.shown("delete-controller-c2"));
        const int before = ran.size();
        // The active tile has no tap action, so tapping its target adds nothing to ran.
        QVERIFY(tapKey(rows.f.window(), "profile-c2"));
        QCOMPARE(ran.size(), before);
    }
};

QTEST_MAIN(ProfileTilesTest)
#include "tst_profile_tiles.moc"
