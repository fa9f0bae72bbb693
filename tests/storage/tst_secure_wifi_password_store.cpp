/*
 * Checks SecureWifiPasswordStore and the profile-sharing helpers against FakeKeyValueStore. The
 * store keeps JSON under several keys: a manual-network map and a password-override map, each
 * keyed by controller scope with "*" standing for every controller. It also keeps per-scope hidden
 * and open SSID lists under keys derived from the scope. Tests seed JSON text and call the store
 * through runTask, then check the decoded result through shown or pairs, or the exact JSON written
 * back. Later tests hold the fake's gate closed to queue several changes, showing that overlapping
 * read-modify-write calls run in order and that a failed change does not block later ones.
 */
#include "storage/secure_wifi_password_store.h"
#include "storage/store_errors.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"

#include <QTest>

using testsupport::FakeKeyValueStore;
using testsupport::runTask;

namespace {

struct Fixture {
    std::shared_ptr<FakeKeyValueStore> kv = std::make_shared<FakeKeyValueStore>();
    // The store is held by shared_ptr because profileWifiForSharing takes it that way.
    std::shared_ptr<SecureWifiPasswordStore> store = std::make_shared<SecureWifiPasswordStore>(kv);
};

// "ssid=password" per network, "-" for none.
QStringList shown(const QList<WifiNetwork>& networks)
{
    QStringList lines;
    for (const WifiNetwork& n : networks) {
        // A network counts as plain manual only when it is flagged manual, is neither guest nor
        // open, and has the id "manual:" followed by its name. Anything else gets a suffix, so the
        // expected lists fail if manualNetworks builds another kind.
        const bool plainManual = n.manual && !n.guest && !n.open && n.id == "manual:" + n.name;
        // An absent password shows as "-", so the rows can tell "none" apart from a real value.
        lines.append(n.name + "=" + n.password.value_or("-") + (plainManual ? "" : " (not a plain manual network)"));
    }
    return lines;
}

QStringList pairs(const WifiPasswords& passwords)
{
    QStringList lines;
    // Lines follow the container's iteration order, so the expected lists also pin the order the
    // store produces.
    for (const auto& [ssid, password] : passwords)
        lines.append(ssid + "=" + password);
    return lines;
}

SavedController controller(const QString& id)
{
    SavedController c;
    c.id = id;
    // The name equals the id, so each controller is identified by one string in both roles.
    c.name = id;
    return c;
}

} // namespace

class SecureWifiPasswordStoreTest : public QObject {
    Q_OBJECT
private slots:
    void scopeKeysArePaddedBase64Url_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("hidden");
        // The key is the prefix followed by the padded base64url form of the scope. "*" gives
        // "Kg==" with padding kept, and an empty scope leaves just the prefix. The third row's
        // "?\?" is escaped to avoid a trigraph, and its "_" shows the URL-safe alphabet in place
        // of "/".
        QTest::newRow("every controller") << "*"
                                          << "wifi_hidden_Kg==";
        QTest::newRow("no controller") << ""
                                       << "wifi_hidden_";
        QTest::newRow("url-safe alphabet") << "~~?\?>"
                                           << "wifi_hidden_fn4_Pz4=";
    }
    void scopeKeysArePaddedBase64Url()
    {
        QFETCH(QString, scope);
        QFETCH(QString, hidden);
        QCOMPARE(SecureWifiPasswordStore::hiddenKey(scope), hidden);
        // The open key uses the same encoding, with "open" in place of "hidden".
        QCOMPARE(SecureWifiPasswordStore::openKey(scope), QString(hidden).replace("hidden", "open"));
    }

    void manualNetworksRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("expected");
        // An older top-level array is treated as the "*" list, so every scope sees it.
        QTest::newRow("older plain list is every controller's")
            << R"([{"ssid":"Lobby","password":"p1"},{"ssid":"Cafe","password":"p2"}])"
            << QStringList { "Lobby=p1", "Cafe=p2" };
        // The scope's entries come first, and "*" entries follow unless the SSID matches one
        // ignoring case. Here "guest=mine" therefore hides "Guest" from "*".
        QTest::newRow("scope entry wins over other case in *")
            << R"({"*":[{"ssid":"Guest","password":"all"},{"ssid":"Bar","password":"b"}],"X":[{"ssid":"guest","password":"mine"}]})"
            << QStringList { "guest=mine", "Bar=b" };
        // Entries without an ssid, with an empty ssid, or that are not objects are dropped. An
        // empty password becomes no password.
        QTest::newRow("missing ssid dropped, empty password is none")
            << R"({"X":[{"password":"p"},{"ssid":"","password":"q"},{"ssid":"Open","password":""},7]})"
            << QStringList { "Open=-" };
        // Members of the wrong JSON kind, top-level text and empty text all read as an empty list.
        // Only text that is not JSON at all throws, as a later test shows.
        QTest::newRow("scope member of the wrong kind") << R"({"X":{"ssid":"a"},"*":"b"})" << QStringList {};
        QTest::newRow("neither list nor object") << R"("text")" << QStringList {};
        QTest::newRow("empty text") << "" << QStringList {};
    }
    void manualNetworksRead()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, expected);
        Fixture f;
        f.kv->values.insert("wifi_manual_networks", stored);
        QCOMPARE(shown(runTask(f.store->manualNetworks("X"))), expected);
    }

    void addManualRewritesTheOlderListForm()
    {
        Fixture f;
        f.kv->values.insert(
            "wifi_manual_networks", R"([{"ssid":"Lobby","password":"p1"},{"ssid":"Cafe","password":"p2"}])");
        // Adding rewrites the older array as the "*" member of an object and adds the scope's own
        // list beside it.
        runTask(f.store->addManual("X", "Bar", "p3"));
        QCOMPARE(f.kv->values.value("wifi_manual_networks"),
            QString(R"({"*":[{"ssid":"Lobby","password":"p1"},{"ssid":"Cafe","password":"p2"}],)"
                    R"("X":[{"ssid":"Bar","password":"p3"}]})"));
        QCOMPARE(shown(runTask(f.store->manualNetworks("Y"))), (QStringList { "Lobby=p1", "Cafe=p2" }));
        // Y sees only the migrated "*" list, while X sees its own entry first and then the "*"
        // entries.
        QCOMPARE(shown(runTask(f.store->manualNetworks("X"))), (QStringList { "Bar=p3", "Lobby=p1", "Cafe=p2" }));
    }

    void addManualReplacesIgnoringCaseInPlace()
    {
        Fixture f;
        runTask(f.store->addManual("X", "guest", "old"));
        runTask(f.store->addManual("X", "Cafe", "c"));
        runTask(f.store->addManual("X", "GUEST", "new"));
        // A case-insensitive match is replaced at its old position and takes the new spelling and
        // password, so "GUEST" stays first.
        QCOMPARE(shown(runTask(f.store->manualNetworks("X"))), (QStringList { "GUEST=new", "Cafe=c" }));
    }

    void removeManualTakesTheScopeAndEveryController()
    {
        Fixture f;
        f.kv->values.insert("wifi_manual_networks",
            R"({"*":[{"ssid":"Lobby","password":"a"},{"ssid":"Cafe","password":"b"}],"X":[{"ssid":"LOBBY","password":"c"}],)"
            R"("Y":[{"ssid":"lobby","password":"d"}]})");
        // Removing drops the SSID, ignoring case, from both the scope's list and "*".
        runTask(f.store->removeManual("X", "lobby"));
        QCOMPARE(shown(runTask(f.store->manualNetworks("X"))), QStringList { "Cafe=b" });
        // Another scope keeps its own entry.
        QCOMPARE(shown(runTask(f.store->manualNetworks("Y"))), (QStringList { "lobby=d", "Cafe=b" }));
        // Z has no list yet. Removing still creates an empty "Z" list after the existing members
        // and takes "Cafe" out of "*".
        runTask(f.store->removeManual("Z", "cafe"));
        QCOMPARE(f.kv->values.value("wifi_manual_networks"),
            QString(R"({"*":[],"X":[],"Y":[{"ssid":"lobby","password":"d"}],"Z":[]})"));
    }

    void overridesOverlayTheScopeOnEveryController_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QStringList>("expected");
        // Top-level string members lie over "*" for every scope, so Lobby reads pw1, not pw2. The
        // scope's own map then adds Cafe.
        QTest::newRow("flat members lie over *")
            << R"({"Lobby":"pw1","*":{"Lobby":"pw2","Bar":"b"},"X":{"Cafe":"pw3"}})"
            << "X" << QStringList { "Lobby=pw1", "Bar=b", "Cafe=pw3" };
        QTest::newRow("scope wins") << R"({"*":{"Lobby":"all"},"X":{"Lobby":"mine"}})"
                                    << "X" << QStringList { "Lobby=mine" };
        QTest::newRow("other scope sees only *") << R"({"*":{"Lobby":"all"},"X":{"Cafe":"c"}})"
                                                 << "Y" << QStringList { "Lobby=all" };
        // Non-text values are turned into text, so the number 42 reads as "42".
        QTest::newRow("values as text") << R"({"X":{"Num":42}})"
                                        << "X" << QStringList { "Num=42" };
        QTest::newRow("not an object") << R"(["Lobby"])"
                                       << "X" << QStringList {};
    }
    void overridesOverlayTheScopeOnEveryController()
    {
        QFETCH(QString, stored);
        QFETCH(QString, scope);
        QFETCH(QStringList, expected);
        Fixture f;
        f.kv->values.insert("wifi_password_overrides", stored);
        QCOMPARE(pairs(runTask(f.store->overrides(scope))), expected);
    }

    void clearingAnOverrideClearsEveryController()
    {
        Fixture f;
        f.kv->values.insert(
            "wifi_password_overrides", R"({"Lobby":"flat","X":{"Lobby":"x","Cafe":"c"},"Y":{"Lobby":"y"}})");
        // An empty password clears the SSID from the scope, from "*" and from the top-level
        // members, but not from another scope. The written JSON shows the top-level "Lobby" gone
        // and an empty "*" object appended.
        runTask(f.store->setOverride("X", "Lobby", QString("")));
        QCOMPARE(pairs(runTask(f.store->overrides("X"))), QStringList { "Cafe=c" });
        QCOMPARE(pairs(runTask(f.store->overrides("Y"))), QStringList { "Lobby=y" });
        QCOMPARE(pairs(runTask(f.store->overrides("Z"))), QStringList {});
        QCOMPARE(
            f.kv->values.value("wifi_password_overrides"), QString(R"({"X":{"Cafe":"c"},"Y":{"Lobby":"y"},"*":{}})"));

        // Setting writes the scope only.
        runTask(f.store->setOverride("Z", "Bar", QString("z")));
        QCOMPARE(pairs(runTask(f.store->overrides("Z"))), QStringList { "Bar=z" });
        QCOMPARE(pairs(runTask(f.store->overrides("X"))), QStringList { "Cafe=c" });
        // Passing nullopt clears the override the same way an empty password does.
        runTask(f.store->setOverride("Z", "Bar", std::nullopt));
        QCOMPARE(pairs(runTask(f.store->overrides("Z"))), QStringList {});
    }

    void hiddenSetIsStrictOpenSetTolerant_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("hiddenFails");
        QTest::addColumn<QStringList>("open");
        // The hidden set is strict: a non-text member or a non-list throws FormatError. The open
        // set keeps the text members and ignores the rest, and empty text reads as an empty set
        // for both.
        QTest::newRow("texts") << R"(["b","a"])" << false << QStringList { "a", "b" };
        QTest::newRow("a number among texts") << R"(["a",1])" << true << QStringList { "a" };
        QTest::newRow("not a list") << R"({"a":true})" << true << QStringList {};
        QTest::newRow("empty text") << "" << false << QStringList {};
    }
    void hiddenSetIsStrictOpenSetTolerant()
    {
        QFETCH(QString, stored);
        QFETCH(bool, hiddenFails);
        QFETCH(QStringList, open);
        Fixture f;
        f.kv->values.insert(SecureWifiPasswordStore::hiddenKey("X"), stored);
        f.kv->values.insert(SecureWifiPasswordStore::openKey("X"), stored);
        if (hiddenFails) {
            try {
                runTask(f.store->hiddenNetworks("X"));
                QFAIL("an invalid hidden set was read");
            } catch (const FormatError& error) {
                QCOMPARE(error.message(), QString("Invalid hidden WiFi preferences"));
            }
            // Changing the hidden set also fails, since it must read the unreadable set first.
            QVERIFY_THROWS_EXCEPTION(FormatError, runTask(f.store->setNetworkHidden("X", "a", true)));
        }
        QStringList read = runTask(f.store->openNetworks("X")).values();
        read.sort();
        QCOMPARE(read, open);
        // The next change replaces an unreadable open set.
        runTask(f.store->setNetworkOpen("X", "c", true));
        QStringList after = open;
        after.append("c");
        Json expected = Json::array();
        for (const QString& ssid : after)
            expected.push_back(json::toStd(ssid));
        QCOMPARE(f.kv->values.value(SecureWifiPasswordStore::openKey("X")), json::dump(expected));
    }

    void setsAreWrittenSortedByUtf16Units()
    {
        Fixture f;
        runTask(f.store->setNetworkHidden("X", "B", true));
        runTask(f.store->setNetworkHidden("X", "A", true));
        // The lists are written sorted, whatever the insertion order. "WA==" is the encoded form
        // of scope "X".
        QCOMPARE(f.kv->values.value("wifi_hidden_WA=="), QString(R"(["A","B"])"));
        // U+1F600 sorts before U+FF21 by UTF-16 code units (0xD83D < 0xFF21), unlike by code points.
        const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
        const QString fullwidth = QString::fromUtf8("\xef\xbc\xa1");
        runTask(f.store->setNetworkOpen("X", fullwidth, true));
        runTask(f.store->setNetworkOpen("X", emoji, true));
        runTask(f.store->setNetworkOpen("X", "a", true));
        QCOMPARE(f.kv->values.value("wifi_open_WA=="),
            json::dump(Json::array({ "a", json::toStd(emoji), json::toStd(fullwidth) })));
        // Clearing the flag takes the SSID out of the stored list.
        runTask(f.store->setNetworkHidden("X", "B", false));
        QCOMPARE(f.kv->values.value("wifi_hidden_WA=="), QString(R"(["A"])"));
        // Exact case.
        QCOMPARE(runTask(f.store->hiddenNetworks("X")), QSet<QString> { "A" });
    }

    // Text that is not JSON makes every operation reading that key throw FormatError, changes
    // included, and leaves the stored text untouched. The check for "secret" shows the message
    // must not echo the stored content.
    void notJsonFailsEveryOperationReadingIt()
    {
        Fixture f;
        const QString broken = "[{\"password\":\"secret";
        f.kv->values.insert("wifi_manual_networks", broken);
        f.kv->values.insert("wifi_password_overrides", "{");
        f.kv->values.insert(SecureWifiPasswordStore::openKey("X"), "nope");
        QVERIFY_THROWS_EXCEPTION(FormatError, runTask(f.store->manualNetworks("X")));
        QVERIFY_THROWS_EXCEPTION(FormatError, runTask(f.store->addManual("X", "a", "b")));
        QVERIFY_THROWS_EXCEPTION(FormatError, runTask(f.store->removeManual("X", "a")));
        QVERIFY_THROWS_EXCEPTION(FormatError, runTask(f.store->overrides("X")));
        QVERIFY_THROWS_EXCEPTION(FormatError, runTask(f.store->setOverride("X", "a", QString("b"))));
        QVERIFY_THROWS_EXCEPTION(FormatError, runTask(f.store->openNetworks("X")));
        QCOMPARE(f.kv->values.value("wifi_manual_networks"), broken);
        try {
            runTask(f.store->manualNetworks("X"));
        } catch (const FormatError& error) {
            QVERIFY(!error.message().contains("secret"));
        }
    }

    void overlappingChangesLoseNothing()
    {
        Fixture f;
        // With the gate closed, each call below starts but waits inside the fake, so all seven are
        // in flight together.
        f.kv->gate.close();
        auto a = f.store->addManual("X", "A", "1");
        auto b = f.store->addManual("X", "B", "2");
        auto o1 = f.store->setOverride("X", "A", QString("3"));
        auto o2 = f.store->setOverride("Y", "C", QString("4"));
        auto h1 = f.store->setNetworkHidden("X", "A", true);
        auto h2 = f.store->setNetworkHidden("X", "B", true);
        auto r = f.store->removeManual("X", "A");
        // Each waiting call passes one step at a time, so unordered operations would read the same list.
        for (int i = 0; i < 40; ++i) {
            f.kv->gate.step();
            QTest::qWait(1);
        }
        f.kv->gate.open();
        runTask(std::move(a));
        runTask(std::move(b));
        runTask(std::move(o1));
        runTask(std::move(o2));
        runTask(std::move(h1));
        runTask(std::move(h2));
        runTask(std::move(r));
        // A was added and then removed, leaving only B. Each override landed in its own scope, and
        // both hidden flags survived, so no change overwrote another's result.
        QCOMPARE(shown(runTask(f.store->manualNetworks("X"))), QStringList { "B=2" });
        QCOMPARE(pairs(runTask(f.store->overrides("X"))), QStringList { "A=3" });
        QCOMPARE(pairs(runTask(f.store->overrides("Y"))), QStringList { "C=4" });
        QCOMPARE(runTask(f.store->hiddenNetworks("X")), (QSet<QString> { "A", "B" }));
    }

    void aFailedChangeDoesNotStopTheChain()
    {
        Fixture f;
        f.kv->gate.close();
        // The failure is armed while the gate is closed, so it hits the first queued write.
        f.kv->failNext("write", "CredWrite(Tessevo/wifi_hidden_WA==)");
        auto failing = f.store->setNetworkHidden("X", "A", true);
        auto next = f.store->setNetworkHidden("X", "B", true);
        f.kv->gate.open();
        QVERIFY_THROWS_EXCEPTION(StateError, runTask(std::move(failing)));
        runTask(std::move(next));
        // The first change throws StateError, but the second still runs afterwards, so only B is
        // stored as hidden.
        QCOMPARE(runTask(f.store->hiddenNetworks("X")), QSet<QString> { "B" });
    }

    void sharingCollectsPasswordsPerController()
    {
        Fixture f;
        // For c1, the override p2 replaces Cafe's password p1. NoPw has no password, Secret is
        // hidden for c1, and the empty override for Lobby gives nothing, so all three are dropped.
        // Shared comes from "*".
        f.kv->values.insert("wifi_manual_networks",
            R"({"c1":[{"ssid":"Cafe","password":"p1"},{"ssid":"NoPw","password":""},{"ssid":"Secret","password":"s"}],)"
            R"("*":[{"ssid":"Shared","password":"all"}]})");
        f.kv->values.insert("wifi_password_overrides", R"({"c1":{"Cafe":"p2","Lobby":""},"c3":{"Own":"o"}})");
        f.kv->values.insert(SecureWifiPasswordStore::hiddenKey("c1"), R"(["Secret"])");
        // c2's only network is hidden for c2, so c2 is left out of the result entirely.
        f.kv->values.insert(SecureWifiPasswordStore::hiddenKey("c2"), R"(["Shared"])");
        Profile profile;
        profile.controllers = { controller("c1"), controller("c2"), controller("c3") };
        const SharedWifiByController shared = runTask(profileWifiForSharing(profile, f.store));
        // For c3, the manual "*" entries come before its own overrides, giving Shared and then
        // Own.
        const SharedWifiByController expected {
            { "c1", { { "Cafe", "p2" }, { "Shared", "all" } } },
            { "c3", { { "Shared", "all" }, { "Own", "o" } } },
        };
        QCOMPARE(shared, expected);
        // sharedWifiLookup turns the list of controller pairs into a lookup keyed by controller
        // id.
        QCOMPARE(sharedWifiLookup(shared).value("c3"), expected.last().second);
    }

    void sharingFailsWithAnyRead()
    {
        Fixture f;
        f.kv->values.insert(SecureWifiPasswordStore::hiddenKey("c2"), R"([1])");
        Profile profile;
        profile.controllers = { controller("c1"), controller("c2") };
        // One controller's unreadable hidden list fails the whole sharing call, rather than
        // skipping that controller.
        QVERIFY_THROWS_EXCEPTION(FormatError, runTask(profileWifiForSharing(profile, f.store)));
    }
};

QTEST_GUILESS_MAIN(SecureWifiPasswordStoreTest)
#include "tst_secure_wifi_password_store.moc"
