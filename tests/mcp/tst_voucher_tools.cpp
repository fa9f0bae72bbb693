/*
 * Tests the voucher MCP tools end to end. Each test builds a ToolsFixture, which overrides a
 * Registry's application controller, settings store and unlocked flag with the fixture's objects.
 * It then looks up tools by name from VoucherTools and calls them. Most calls finish through
 * runTask. The callInto and callInOrder coroutines are used when a test holds a fake controller
 * request and must act while the call waits. Results are checked on their text, error flag and
 * structured content, and also on the requests the fake controller saw, which proves that a
 * refused call sent nothing. The revoke permission comes from a lambda that reads the fixture's
 * allowRevoke, so tests flip it between or during calls to show when it is consulted.
 */
#include "mcp/voucher_tools.h"

#include "state/app_providers.h"
#include "state/app_unlocked.h"
#include "state/registry.h"
#include "support/app_controller_fixture.h"
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/voucher_replies.h"

#include <QTest>

using testsupport::AppControllerFixture;
using testsupport::FakeController;
using testsupport::runTask;
using testsupport::spinUntil;
using testsupport::vouchersPath;
using Reply = FakeController::Reply;

namespace {

// The voucher tools over a real application controller, which speaks to the deferred fake
// controller, with the settings store and the unlocked flag of the fixture.
struct ToolsFixture {
    // The three providers are overridden before VoucherTools::create, so the tools resolve the
    // fixture's controller, settings and unlocked flag. The revoke lambda reads allowRevoke when
    // invoked, so assigning allowRevoke later changes what tools() returns, as
    // theListFollowsTheRevokeSource shows.
    ToolsFixture()
    {
        registry.overrideWithValue(appControllerProvider, f.app);
        registry.overrideWithValue<SettingsStore>(settingsStoreProvider, f.settings);
        registry.overrideWithValue(appUnlockedProvider, unlocked);
        // The lambda captures this. A ToolsFixture must therefore stay where it was built: a
        // copied or moved fixture would leave the tools reading the old object's allowRevoke.
        tools = VoucherTools::create(&registry, [this] { return allowRevoke; });
    }

    AppControllerFixture f;
    // The registry and the tests share this one AppUnlocked. Tests call set() on it to open or
    // close the lock gate.
    std::shared_ptr<AppUnlocked> unlocked = std::make_shared<AppUnlocked>();
    Registry registry;
    // False by default, so revoke_voucher is absent and tools() lists five tools until a test sets
    // this.
    bool allowRevoke = false;
    // This is declared last, so it is destroyed first, before the registry and the fixture it was
    // built over.
    std::shared_ptr<VoucherTools> tools;

    // A stored profile "p<n>" with one controller on the host.
    void addProfile(const QString& id, const QString& name, const QString& host, bool viaProxy = false)
    {
        SavedController controller;
        // The controller id is derived from the host, so each host gets its own id: "c2" gives
        // "ctl-c2".
        controller.id = "ctl-" + host;
        // get_status shows this name in its Profile line, for example "Harbour controller".
        controller.name = name + " controller";
        controller.host = host;
        controller.apiKey = "key";
        controller.viaProxy = viaProxy;
        Profile profile;
        profile.id = id;
        profile.name = name;
        profile.controllers = { controller };
        // runTask waits for the upsert, so the profile is stored before the next tool call reads
        // profiles.
        runTask(f.profiles->upsert(profile));
    }
    // One profile "Office" on c1 with the sites (id, name).
    void office(const QList<QPair<QString, QString>>& sites = { { "a", "Lobby" } })
    {
        // The profile and the fake controller's site list are set together. With the default of a
        // single site "a" Lobby, the tools can pick the site without select_site.
        addProfile("p1", "Office", "c1");
        f.controller.controllerWithSites("c1", sites);
    }

    McpTool tool(const QString& name)
    {
        // The search is linear over the current tools(), so the result depends on allowRevoke at
        // the time of lookup.
        for (const McpTool& each : tools->tools()) {
            if (each.name == name)
                return each;
        }
        // qFatal stops the whole run, so asking for a tool the list lacks fails loudly instead of
        // returning an empty McpTool.
        qFatal("no tool %s", qPrintable(name));
    }
    McpToolResult call(const QString& name, Json arguments = Json::object())
    {
        // The task runs to completion here. Any exception, including McpInvalidParams, propagates
        // to the test.
        return runTask(tool(name).call(std::move(arguments)));
    }
    // The McpInvalidParams message, or "(accepted)" when the call went through.
    QString invalid(const QString& name, Json arguments)
    {
        // Only McpInvalidParams is caught. Any other exception still escapes, and the result of an
        // accepted call is discarded.
        try {
            runTask(tool(name).call(std::move(arguments)));
        } catch (const McpInvalidParams& error) {
            return error.message();
        }
        return QStringLiteral("(accepted)");
    }
    QStringList posts() const
    {
        QStringList found;
        // The fake controller records each request as text beginning with its method, so a prefix
        // test is enough to pick out the voucher creations.
        for (const QString& request : f.controller.requests) {
            if (request.startsWith("POST"))
                found << request;
        }
        return found;
    }
};

// A listing with the given vouchers: {id, code, name, minutes, expired}.
QByteArray listing(const QList<Json>& vouchers)
{
    // With an empty list this still yields a "data" key holding an empty array.
    Json data = Json::array();
    for (const Json& voucher : vouchers)
        data.push_back(voucher);
    // The listing is encoded as the controller's reply body, with vouchers under "data".
    return QByteArray::fromStdString(Json { { "data", data } }.dump());
}

Json voucher(const QString& id, const QString& code, const QString& name = "Guest", bool expired = false)
{
    // Every voucher has 60 minutes and one guest, which is why listings print "1 hour". Codes are
    // given as ten digits without a hyphen; the tools show them as "12345-67890".
    return Json { { "id", id.toStdString() }, { "code", code.toStdString() }, { "name", name.toStdString() },
        { "timeLimitMinutes", 60 }, { "authorizedGuestLimit", 1 }, { "expired", expired },
        { "createdAt", "2026-03-01T12:00:00Z" } };
}

// The call runs on; its result lands in `into` (arguments are built outside the coroutine).
QCoro::Task<> callInto(McpTool tool, Json arguments, std::optional<McpToolResult>* into)
{
    *into = co_await tool.call(std::move(arguments));
}

// The call runs on; its label lands in `finished` when it ends, marked when its arguments were refused.
QCoro::Task<> callInOrder(McpTool tool, Json arguments, QString label, QStringList* finished)
{
    // The mark stays empty for a normal result.
    QString mark;
    try {
        co_await tool.call(std::move(arguments));
    } catch (const McpInvalidParams&) {
        mark = QStringLiteral(" (invalid)");
    }
    // Labels are appended as calls complete, so the list records the order in which they ended.
    finished->append(label + mark);
}

QString compact(const std::optional<Json>& value)
{
    // An absent value prints as "(none)", so comparisons report missing structured content instead
    // of dereferencing an empty optional.
    return value ? QString::fromStdString(value->dump()) : QStringLiteral("(none)");
}

} // namespace

// Qt test class: each private slot is a test, and each slot ending in _data supplies the named
// rows for the slot of the same name.
class VoucherToolsTest : public QObject {
    Q_OBJECT
private slots:
    // The order of names is checked exactly. With revoking allowed, a sixth tool is appended last,
    // marked destructive and not read-only. The first tool, get_status, is read-only.
    void theListFollowsTheRevokeSource()
    {
        ToolsFixture t;
        QStringList names;
        for (const McpTool& tool : t.tools->tools())
            names << tool.name;
        QCOMPARE(
            names, (QStringList { "get_status", "select_profile", "select_site", "create_vouchers", "list_vouchers" }));
        t.allowRevoke = true;
        // tools() is asked again after the flag changed, showing that the list follows the revoke
        // source at the time of the call.
        const QList<McpTool> six = t.tools->tools();
        QCOMPARE(six.size(), 6);
        QCOMPARE(six.last().name, QStringLiteral("revoke_voucher"));
        QVERIFY(six.last().destructive && !six.last().readOnly);
        QVERIFY(six.first().readOnly);
    }

    // Schemas are compared as dumped text, so key order, spacing and number format must match as
    // well as content.
    void schemas_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("schema");
        QTest::newRow("get_status") << "get_status"
                                    << R"({"type":"object","properties":{},"additionalProperties":false})";
        QTest::newRow("select_profile")
            << "select_profile"
            << R"({"type":"object","properties":{"profile":{"type":"string","description":"Profile name or id, as listed by get_status."}},"required":["profile"],"additionalProperties":false})";
        QTest::newRow("select_site")
            << "select_site"
            << R"({"type":"object","properties":{"site":{"type":"string","description":"Site name or id, as listed by get_status."}},"required":["site"],"additionalProperties":false})";
        QTest::newRow("create_vouchers")
            << "create_vouchers"
            << R"({"type":"object","properties":{"preset":{"type":"string","description":"Label of a saved preset. Uses its validity, guests and count exactly; do not combine with the other fields."},"minutes":{"type":"integer","minimum":1,"maximum":1000000,"description":"Validity after first use, in minutes (1 day = 1440)."},"count":{"type":"integer","minimum":1,"maximum":100,"description":"Number of vouchers. Default 1."},"guests":{"type":"integer","minimum":1,"maximum":9999,"description":"Devices allowed per voucher. Default 1."},"name":{"type":"string","maxLength":128,"description":"Note stored with the voucher, e.g. a room or guest."},"data_limit_mb":{"type":"integer","minimum":1,"maximum":1048576,"description":"Optional data cap per voucher in MB."},"download_kbps":{"type":"integer","minimum":2,"maximum":100000,"description":"Optional download speed limit in kbit/s."},"upload_kbps":{"type":"integer","minimum":2,"maximum":100000,"description":"Optional upload speed limit in kbit/s."}},"additionalProperties":false})";
        QTest::newRow("list_vouchers")
            << "list_vouchers"
            << R"({"type":"object","properties":{"query":{"type":"string","description":"Part of a code (with or without hyphen) or a name."},"include_expired":{"type":"boolean","description":"Default false."},"limit":{"type":"integer","minimum":1,"maximum":200,"description":"Maximum number returned. Default 25."}},"additionalProperties":false})";
        QTest::newRow("revoke_voucher")
            << "revoke_voucher"
            << R"({"type":"object","properties":{"code":{"type":"string","description":"The voucher code, with or without hyphen."}},"required":["code"],"additionalProperties":false})";
    }
    void schemas()
    {
        QFETCH(QString, tool);
        QFETCH(QString, schema);
        ToolsFixture t;
        // This is needed for the revoke_voucher row; without it tool() would hit qFatal.
        t.allowRevoke = true;
        QCOMPARE(QString::fromStdString(t.tool(tool).inputSchema.dump()), schema);
    }

    // Non-numbers and fractions give the whole-number message. Whole numbers outside 1 to 100 give
    // the range message, including 1e20 and 18446744073709551615, which exceeds the qint64
    // maximum. An empty, blank or missing profile counts as missing. A preset combined with any
    // other field is refused, even with an empty name. A code made only of blanks and hyphens is
    // empty once those are stripped.
    void argumentsAreCheckedBeforeAnythingRuns_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("message");
        // These two messages are shared by several rows, so the split between type errors and
        // range errors is visible at a glance.
        const QString range = "count must be between 1 and 100";
        const QString whole = "count must be a whole number";
        QTest::newRow("count 2.5") << "create_vouchers"
                                   << R"({"minutes":60,"count":2.5})" << whole;
        QTest::newRow("count as text") << "create_vouchers"
                                       << R"({"minutes":60,"count":"5"})" << whole;
        QTest::newRow("count true") << "create_vouchers"
                                    << R"({"minutes":60,"count":true})" << whole;
        QTest::newRow("count []") << "create_vouchers"
                                  << R"({"minutes":60,"count":[]})" << whole;
        QTest::newRow("count {}") << "create_vouchers"
                                  << R"({"minutes":60,"count":{}})" << whole;
        QTest::newRow("count 0") << "create_vouchers"
                                 << R"({"minutes":60,"count":0})" << range;
        QTest::newRow("count 101") << "create_vouchers"
                                   << R"({"minutes":60,"count":101})" << range;
        QTest::newRow("count 1e20") << "create_vouchers"
                                    << R"({"minutes":60,"count":1e20})" << range;
        QTest::newRow("count above the signed range") << "create_vouchers"
                                                      << R"({"minutes":60,"count":18446744073709551615})" << range;
        QTest::newRow("profile empty") << "select_profile"
                                       << R"({"profile":""})"
                                       << "profile is required";
        QTest::newRow("profile blank") << "select_profile"
                                       << R"({"profile":"   "})"
                                       << "profile is required";
        QTest::newRow("profile missing") << "select_profile"
                                         << R"({})"
                                         << "profile is required";
        QTest::newRow("profile 7") << "select_profile"
                                   << R"({"profile":7})"
                                   << "profile must be a string";
        QTest::newRow("name of 129") << "create_vouchers"
                                     << QString(R"({"minutes":60,"name":"%1"})").arg(QString(129, 'x'))
                                     << "name is longer than 128 characters";
        QTest::newRow("neither preset nor minutes") << "create_vouchers"
                                                    << R"({"count":2})"
                                                    << "Give either preset or minutes.";
        QTest::newRow("preset with count") << "create_vouchers"
                                           << R"({"preset":"Day pass","count":2})"
                                           << "A preset is used as saved; leave out the other fields.";
        QTest::newRow("preset with an empty name") << "create_vouchers"
                                                   << R"({"preset":"Day pass","name":""})"
                                                   << "A preset is used as saved; leave out the other fields.";
        QTest::newRow("include_expired as text") << "list_vouchers"
                                                 << R"({"include_expired":"true"})"
                                                 << "include_expired must be true or false";
        QTest::newRow("limit 201") << "list_vouchers"
                                   << R"({"limit":201})"
                                   << "limit must be between 1 and 200";
        QTest::newRow("code of blanks and hyphens") << "revoke_voucher"
                                                    << R"({"code":"- -"})"
                                                    << "code is empty";
        QTest::newRow("code missing") << "revoke_voucher"
                                      << R"({})"
                                      << "code is required";
    }
    void argumentsAreCheckedBeforeAnythingRuns()
    {
        QFETCH(QString, tool);
        QFETCH(QString, arguments);
        QFETCH(QString, message);
        ToolsFixture t;
        // Revoking is allowed so that the revoke_voucher rows reach argument checking instead of
        // being absent from the list.
        t.allowRevoke = true;
        // A profile and site exist, so a failure here can only come from the arguments and not
        // from a missing setup.
        t.office();
        // Locked, so that a check done after the lock would show as the locked text instead.
        t.f.settingsValues->values.insert("biometric_lock_enabled", "true");
        // Arguments are parsed from JSON text, so rows can express values such as 1e20 and 2.5
        // exactly as a client would send them.
        QCOMPARE(t.invalid(tool, Json::parse(arguments.toStdString())), message);
        // No request at all proves that validation finishes before the tool connects to the
        // controller.
        QVERIFY(t.f.controller.requests.isEmpty());
    }

    void wholeRealsAndLongestNamePass_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("sentCount");
        // A real with no fractional part is accepted and sent as the integer 5. A name of exactly
        // 128 characters passes, and the count defaults to 1.
        QTest::newRow("count 5.0") << R"({"minutes":60,"count":5.0})"
                                   << "5";
        QTest::newRow("name of 128") << QString(R"({"minutes":60,"name":"%1"})").arg(QString(128, 'x')) << "1";
    }
    void wholeRealsAndLongestNamePass()
    {
        QFETCH(QString, arguments);
        QFETCH(QString, sentCount);
        ToolsFixture t;
        t.office();
        // The POST reply lists one voucher, so creation succeeds and the test can inspect what was
        // sent.
        t.f.controller.on("c1", "POST", vouchersPath("a"), Reply::json(200, listing({ voucher("n1", "1234567890") })));
        const McpToolResult result = t.call("create_vouchers", Json::parse(arguments.toStdString()));
        QVERIFY2(!result.isError, qPrintable(result.text));
        // The last received request is the POST, so its body holds the count that was sent.
        const Json body = Json::parse(t.f.controller.received.last().body.toStdString());
        QCOMPARE(QString::number(body["count"].get<qint64>()), sentCount);
    }

    // A call is refused only when the lock is on or unreadable and the app is not unlocked. An
    // unreadable setting is treated like an enabled lock. With the lock off, the unlocked flag
    // does not matter.
    void theLockGate_data()
    {
        QTest::addColumn<QString>("lockSetting"); // "read fails" for an unreadable setting
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<bool>("refused");
        QTest::newRow("lock on, locked") << "true" << false << true;
        QTest::newRow("lock unreadable, locked") << "read fails" << false << true;
        QTest::newRow("lock on, unlocked") << "true" << true << false;
        QTest::newRow("lock off") << "false" << false << false;
    }
    void theLockGate()
    {
        QFETCH(QString, lockSetting);
        QFETCH(bool, unlocked);
        QFETCH(bool, refused);
        const QString locked = "Tessevo is locked. Open and unlock the app on this computer, then try again.";
        // Every tool, including the destructive one, passes through the same gate.
        const QList<QPair<QString, Json>> calls {
            { "get_status", Json::object() },
            { "select_profile", Json { { "profile", "Office" } } },
            { "select_site", Json { { "site", "a" } } },
            { "create_vouchers", Json { { "minutes", 60 } } },
            { "list_vouchers", Json::object() },
            { "revoke_voucher", Json { { "code", "12345-67890" } } },
        };
        for (const auto& [name, arguments] : calls) {
            // A fresh fixture per call keeps an earlier call's connection or selection from
            // affecting the next.
            ToolsFixture t;
            t.allowRevoke = true;
            t.office();
            t.unlocked->set(unlocked);
            if (lockSetting == "read fails")
                t.f.settingsValues->failNext("read", "keychain unavailable");
            else
                t.f.settingsValues->values.insert("biometric_lock_enabled", lockSetting);
            const McpToolResult result = t.call(name, arguments);
            // Whether the call was refused is decided by the exact locked text. Unrefused calls
            // may still fail for other reasons, just not with that text.
            QCOMPARE(result.text == locked, refused);
            if (refused) {
                // A refused call carries no structured content and sends no request to the
                // controller.
                QVERIFY(result.isError && !result.structuredContent);
                QVERIFY(t.f.controller.requests.isEmpty());
            }
        }
    }

    // With no setup there is no profile at all. "unreachable" has a profile whose /sites request
    // cannot connect. "two sites" leaves the site undecided.
    void readiness_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("text");
        QTest::newRow("no profile") << "none"
                                    << "get_status"
                                    << "No profile is set up in Tessevo yet. Add a controller in the app first.";
        QTest::newRow("unreachable") << "unreachable"
                                     << "list_vouchers"
                                     << "Could not connect to Office: ";
        QTest::newRow("two sites, none chosen") << "two sites"
                                                << "create_vouchers"
                                                << "Choose a site first with select_site: Lobby, Garden.";
    }
    void readiness()
    {
        QFETCH(QString, setup);
        QFETCH(QString, tool);
        QFETCH(QString, text);
        ToolsFixture t;
        if (setup == "unreachable") {
            t.addProfile("p1", "Office", "c1");
            t.f.controller.on("c1", "/sites", Reply::unreachable());
        } else if (setup == "two sites") {
            t.office({ { "a", "Lobby" }, { "b", "Garden" } });
        }
        // The same arguments go to each tool. They are valid for create_vouchers, and the other
        // two tools still return a result here rather than an argument error.
        const McpToolResult result = t.call(tool, Json { { "minutes", 60 } });
        QVERIFY(result.isError && !result.structuredContent);
        // The text is compared only as a prefix, because the unreachable case appends the
        // connection error after the colon.
        QVERIFY2(result.text.startsWith(text), qPrintable(result.text));
        if (setup == "unreachable") {
            // Something must follow the colon, namely the reason the connection failed.
            QVERIFY(result.text.size() > text.size());
            // The window no longer shows the error the tool reported.
            QVERIFY(!t.f.state().error);
        }
        // No voucher POST is sent in any of these cases.
        QVERIFY(t.posts().isEmpty());
    }

    void oneSiteIsSelectedAutomatically()
    {
        ToolsFixture t;
        t.office();
        // With a single site on the controller, get_status picks that site itself.
        const McpToolResult result = t.call("get_status");
        QVERIFY(!result.isError);
        QCOMPARE(t.f.state().selectedSite->id, QStringLiteral("a"));
        // The second line of the status text is the site line.
        QCOMPARE(result.text.section('\n', 1, 1), QStringLiteral("Site: Lobby"));
    }

    // Ids match exactly but ignore surrounding blanks, while names match in any case. A query that
    // equals one profile's id wins over another profile whose name is equal. An id in a different
    // case matches nothing.
    void matching_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("selected"); // profile id, or "" for a miss
        // p2 is named "p3", p3 is named "Garden".
        QTest::newRow("id beats another profile's equal name") << " p3 "
                                                               << "p3";
        QTest::newRow("name in other case") << "garden"
                                            << "p3";
        QTest::newRow("id in other case never") << "P2"
                                                << "";
    }
    void matching()
    {
        QFETCH(QString, query);
        QFETCH(QString, selected);
        ToolsFixture t;
        t.addProfile("p1", "Office", "c1");
        t.addProfile("p2", "p3", "c2");
        t.addProfile("p3", "Garden", "c3");
        // Each host has one site, so any selected profile can connect and report its status.
        for (const QString host : { "c1", "c2", "c3" })
            t.f.controller.controllerWithSites(host, { { "a", "Lobby" } });
        const McpToolResult result = t.call("select_profile", Json { { "profile", query.toStdString() } });
        if (selected.isEmpty()) {
            QVERIFY(result.isError);
            // A miss lists the saved profile names in the order they were stored.
            QCOMPARE(result.text, "No profile called \"" + query + "\". Saved profiles: Office, p3, Garden.");
        } else {
            QVERIFY2(!result.isError, qPrintable(result.text));
            // The selected id is read from the application state, showing that select_profile
            // changes the shared selection and not just its reply.
            QCOMPARE(t.f.state().selectedProfileId, std::optional<QString>(selected));
            // The result is get_status's, with the other two profiles listed.
            QVERIFY(result.text.startsWith("Profile: "));
            QVERIFY(result.text.contains("Other profiles: "));
        }
    }

    // Each preset prints as label (duration, guests, count×). Removing the stored key yields the
    // four built-in presets. A connection through the proxy shows none, even though a stored
    // preset exists.
    void presets_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("line");
        QTest::newRow("stored") << "stored"
                                << "Presets: Suite (1 day, 5 guest(s), 1×)";
        QTest::newRow("built in") << "defaults"
                                  << "Presets: 1-hour guest (1 hour, 1 guest(s), 1×); Day pass (1 day, 1 guest(s), "
                                     "1×); Week pass (7 days, 1 guest(s), 1×); Conference · 5 (1 day, 5 guest(s), 1×)";
        QTest::newRow("managed, empty") << "managed"
                                        << "Presets: none";
    }
    void presets()
    {
        QFETCH(QString, source);
        QFETCH(QString, line);
        ToolsFixture t;
        // The stored preset is set for every row, so the "managed" row shows the stored list is
        // not used for a proxied connection.
        t.f.settingsValues->values.insert(
            "voucher_presets", R"([{"label":"Suite","minutes":1440,"guests":5,"count":1}])");
        if (source == "managed") {
            t.addProfile("p1", "Office", "c1", true);
            t.f.controller.controllerWithSites("c1", { { "a", "Lobby" } });
            t.f.controller.on("c1", "/proxy/info", Reply::json(200, testsupport::proxyInfoJson()));
            t.f.controller.on("c1", "/proxy/config",
                Reply::json(200, testsupport::proxyConfigurationJson({ "a" }, testsupport::allVoucherScopes, "a")));
        } else {
            t.office();
            if (source == "defaults")
                t.f.settingsValues->values.remove("voucher_presets");
        }
        const McpToolResult result = t.call("get_status");
        QVERIFY2(!result.isError, qPrintable(result.text));
        // Only the presets line is checked, anywhere in the text.
        QVERIFY2(result.text.split('\n').contains(line), qPrintable(result.text));
    }

    // Whole multiples of 1440 print as days and other multiples of 60 as hours: 1500 is 25 hours,
    // not 1 day and 1 hour. Anything else prints in minutes, as 90 does. The count is singular for
    // 1.
    void durations_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1440") << qint64(1440) << "1 day";
        QTest::newRow("2880") << qint64(2880) << "2 days";
        QTest::newRow("90") << qint64(90) << "90 min";
        QTest::newRow("60") << qint64(60) << "1 hour";
        QTest::newRow("120") << qint64(120) << "2 hours";
        QTest::newRow("1500") << qint64(1500) << "25 hours";
        QTest::newRow("10080") << qint64(10080) << "7 days";
    }
    void durations()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(mcpDuration(minutes), text);
    }

    void statusOfADirectConnection()
    {
        ToolsFixture t;
        t.addProfile("p1", "Office", "c1");
        t.addProfile("p2", "Harbour", "c2");
        t.addProfile("p3", "Garden", "c3");
        // The selection is stored directly on the profile store, so get_status must pick Harbour
        // from the stored id rather than the first profile.
        runTask(t.f.profiles->setSelectedId(QStringLiteral("p2")));
        t.f.controller.controllerWithSites("c2", { { "a", "Lobby" }, { "b", "Pool" } });
        t.f.settingsValues->values.insert(
            "voucher_presets", R"([{"label":"Suite","minutes":1440,"guests":5,"count":1}])");
        const McpToolResult result = t.call("get_status");
        QVERIFY2(!result.isError, qPrintable(result.text));
        // With two sites and none chosen, the status asks for select_site. The Other profiles line
        // leaves out the selected one. A direct connection allows at most 20 vouchers per request.
        QCOMPARE(result.text,
            QStringLiteral("Profile: Harbour (controller Harbour controller)\n"
                           "No site selected. Choose one with select_site: Lobby, Pool\n"
                           "Other profiles: Office, Garden\n"
                           "Presets: Suite (1 day, 5 guest(s), 1×)\n"
                           "At most 20 vouchers per request."));
        // The structured form lists all three profiles, including the selected one, gives site as
        // null, and reports revoke permission as false while revoking is off.
        QCOMPARE(compact(result.structuredContent),
            QStringLiteral(
                R"({"profile":{"id":"p2","name":"Harbour"},"profiles":[{"id":"p1","name":"Office"},{"id":"p2","name":"Harbour"},{"id":"p3","name":"Garden"}],"controller":"Harbour controller","site":null,"sites":[{"id":"a","name":"Lobby"},{"id":"b","name":"Pool"}],"permissions":{"create":true,"list":true,"revoke":false},"limits":{"max_vouchers_per_request":20,"max_validity_minutes":1000000,"presets_only":false},"presets":[{"label":"Suite","minutes":1440,"guests":5,"count":1}]})"));
        // The permission is read again at the next call, so the same tools now report revoke as
        // true.
        t.allowRevoke = true;
        const McpToolResult allowed = t.call("get_status");
        QCOMPARE((*allowed.structuredContent)["permissions"]["revoke"].get<bool>(), true);
    }

    void selectSiteById()
    {
        ToolsFixture t;
        t.office({ { "a", "Lobby" }, { "b", "Pool" } });
        // Sites can be selected by id. The reply names the site and carries its id and name.
        const McpToolResult result = t.call("select_site", Json { { "site", "b" } });
        QCOMPARE(result.text, QStringLiteral("Selected site Pool."));
        QCOMPARE(compact(result.structuredContent), QStringLiteral(R"({"id":"b","name":"Pool"})"));
        QCOMPARE(t.f.state().selectedSite->id, QStringLiteral("b"));
        // A miss names the query and lists the site names in their listed order.
        const McpToolResult miss = t.call("select_site", Json { { "site", "Roof" } });
        QCOMPARE(miss.text, QStringLiteral("No site called \"Roof\". Sites: Lobby, Pool."));
    }

    // With only minutes given, the request sends the name "Voucher", count 1 and one guest. The
    // reply's code is shown hyphenated, and created_at is returned with milliseconds added.
    void createFromMinutes()
    {
        ToolsFixture t;
        t.office();
        Json created = voucher("n1", "1234567890", "Voucher");
        t.f.controller.on("c1", "POST", vouchersPath("a"), Reply::json(200, listing({ created })));
        const McpToolResult result = t.call("create_vouchers", Json { { "minutes", 60 } });
        QCOMPARE(result.text, QStringLiteral("Created 1 voucher on Lobby (1 hour, 1 guest(s) each): 12345-67890"));
        QCOMPARE(compact(result.structuredContent),
            QStringLiteral(
                R"({"site":"Lobby","vouchers":[{"code":"12345-67890","minutes":60,"guests":1,"expired":false,"created_at":"2026-03-01T12:00:00.000Z"}]})"));
        const Json body = Json::parse(t.f.controller.received.last().body.toStdString());
        QCOMPARE(QString::fromStdString(body.dump()),
            QStringLiteral(R"({"name":"Voucher","count":1,"timeLimitMinutes":60,"authorizedGuestLimit":1})"));
    }

    // The proxy limits are 10 vouchers and 1440 minutes per request, so a count of 30 is refused
    // with both limits named. In presets-only mode, minutes are refused and an unknown preset
    // lists the allowed ones.
    void createRefusedByTheConnection_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("text");
        QTest::newRow("over the limits")
            << "limits"
            << R"({"minutes":60,"count":30})"
            << "Outside what this connection permits: at most 10 vouchers and 1 day validity per request.";
        QTest::newRow("presets only") << "presets only"
                                      << R"({"minutes":60})"
                                      << "This connection only allows its presets: Desk day.";
        QTest::newRow("no such preset") << "presets only"
                                        << R"({"preset":"Week"})"
                                        << "No preset called \"Week\". Presets: Desk day.";
    }
    void createRefusedByTheConnection()
    {
        QFETCH(QString, mode);
        QFETCH(QString, arguments);
        QFETCH(QString, text);
        ToolsFixture t;
        // The profile goes through the proxy, so the tools read the connection's limits and
        // presets from /proxy/config.
        t.addProfile("p1", "Office", "c1", true);
        t.f.controller.controllerWithSites("c1", { { "a", "Lobby" } });
        t.f.controller.on("c1", "/proxy/info", Reply::json(200, testsupport::proxyInfoJson()));
        Json configuration = Json::parse(testsupport::proxyConfigurationJson(
            { "a" }, testsupport::allVoucherScopes, mode == "presets only" ? std::optional<QString>("a") : std::nullopt)
                                             .toStdString());
        // These limits replace whatever the helper put into the configuration.
        configuration["limits"] = Json { { "maxVouchersPerRequest", 10 }, { "maxValidityMinutes", 1440 } };
        if (mode == "presets only") {
            // Custom vouchers are switched off, and the single preset "Desk day" becomes the only
            // allowed choice.
            configuration["profile"]["allowCustomVouchers"] = false;
            configuration["profile"]["voucherPresets"] = Json::array(
                { Json { { "label", "Desk day" }, { "minutes", 1440 }, { "guests", 1 }, { "count", 1 } } });
        }
        t.f.controller.on("c1", "/proxy/config", Reply::json(200, QByteArray::fromStdString(configuration.dump())));
        const McpToolResult result = t.call("create_vouchers", Json::parse(arguments.toStdString()));
        QCOMPARE(result.text, text);
        QVERIFY(result.isError && !result.structuredContent);
        // The refusal happens before any voucher POST is sent.
        QVERIFY(t.posts().isEmpty());
    }

    void createDroppedWhenTheConnectionChanged()
    {
        ToolsFixture t;
        t.office({ { "a", "Lobby" }, { "b", "Pool" } });
        // The app is connected and site a selected by hand, so the tool call starts with the
        // shared selection already set.
        runTask(t.f.app->loadProfiles());
        runTask(t.f.app->connectProfile(t.f.state().profiles.first()));
        t.f.app->selectSite(Site { "a", "Lobby" });
        t.f.controller.on("c1", "POST", vouchersPath("a"), Reply::json(200, listing({ voucher("n1", "1234567890") })));
        // The POST for site a is held, so the create call waits mid-request until release.
        t.f.controller.hold("c1", vouchersPath("a"));
        std::optional<McpToolResult> result;
        auto running = callInto(t.tool("create_vouchers"), Json { { "minutes", 60 } }, &result);
        // spinUntil runs the event loop until the predicate holds; QVERIFY fails the test if it
        // never does.
        QVERIFY(spinUntil([&] { return t.f.controller.waiting() == 1; }));
        // Changing the site while the request is pending makes the reply arrive after the
        // selection moved to Pool.
        t.f.app->selectSite(Site { "b", "Pool" });
        t.f.controller.release("c1", vouchersPath("a"));
        QVERIFY(spinUntil([&] { return result.has_value(); }));
        // The vouchers returned for the old site are not reported, so the tool says none was
        // created.
        QCOMPARE(result->text, QStringLiteral("No voucher was created: the controller returned none"));
        QVERIFY(result->isError);
    }

    // There are 40 active vouchers and one expired. The default limit of 25 gives a header and 25
    // lines. The total of 40 leaves out the expired one. A hyphenated query finds the unhyphenated
    // code, and an expired voucher is shown only when include_expired is set.
    void listVouchers()
    {
        ToolsFixture t;
        t.office();
        QList<Json> vouchers;
        for (int i = 0; i < 40; ++i)
            vouchers << voucher(QString("v%1").arg(i), QString("10000000%1").arg(i, 2, 10, QLatin1Char('0')));
        vouchers << voucher("old", "9999999999", "Gone", true);
        t.f.controller.on("c1", vouchersPath("a"), Reply::json(200, listing(vouchers)));
        const McpToolResult page = t.call("list_vouchers");
        const QStringList lines = page.text.split('\n');
        // The header counts all matches but shows only the number returned.
        QCOMPARE(lines.first(), QStringLiteral("40 matching voucher(s), showing 25:"));
        QCOMPARE(lines.size(), 26);
        QCOMPARE(lines.at(1), QStringLiteral("10000-00000 · Guest · 1 hour"));
        QCOMPARE((*page.structuredContent)["total"].get<int>(), 40);
        QCOMPARE((*page.structuredContent)["vouchers"].size(), size_t(25));

        const McpToolResult expired
            = t.call("list_vouchers", Json { { "query", "99999-99999" }, { "include_expired", true } });
        QCOMPARE(expired.text, QStringLiteral("1 matching voucher(s):\n99999-99999 · Gone · 1 hour · expired"));
        QVERIFY(QString::fromStdString((*expired.structuredContent)["vouchers"][0]["created_at"].get<std::string>())
                    .endsWith(".000Z"));
        // Without include_expired, a name that matches only the expired voucher finds nothing. The
        // structured content still carries a zero total and an empty array.
        const McpToolResult hidden = t.call("list_vouchers", Json { { "query", "Gone" } });
        QCOMPARE(hidden.text, QStringLiteral("No matching vouchers."));
        QCOMPARE(compact(hidden.structuredContent), QStringLiteral(R"({"total":0,"vouchers":[]})"));
    }

    void revoking_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("deleteStatus");
        QTest::addColumn<QString>("text");
        // With revoking off, even an empty code gives the off message and not an argument error.
        // Blanks are trimmed and the hyphen is accepted. A miss names the site. A failed DELETE
        // prints the code hyphenated, followed by the reason.
        QTest::newRow("turned off") << false << "" << 200 << "Revoking is turned off in Tessevo.";
        QTest::newRow("hyphen and blanks") << true << " 12345-67890 " << 200 << "Revoked 12345-67890.";
        QTest::newRow("miss") << true << "55555-55555" << 200 << "No voucher with code 55555-55555 on Lobby.";
        QTest::newRow("controller failure") << true << "1234567890" << 500 << "Could not revoke 12345-67890: ";
    }
    void revoking()
    {
        QFETCH(bool, allowed);
        QFETCH(QString, code);
        QFETCH(int, deleteStatus);
        QFETCH(QString, text);
        ToolsFixture t;
        t.allowRevoke = true;
        t.office();
        t.f.controller.on("c1", vouchersPath("a"), Reply::json(200, listing({ voucher("v1", "1234567890") })));
        // The DELETE path ends in "v1", the id of the listed voucher whose code matches, so
        // revoking first looks up the code in the listing.
        t.f.controller.on("c1", "DELETE", vouchersPath("a") + "/v1", Reply::json(deleteStatus, "{}"));
        // The tool is taken while revoking is allowed, so it exists. The flag is set to the row's
        // value only afterwards, to show that the permission is checked when the call runs.
        const McpTool revoke = t.tool("revoke_voucher");
        t.allowRevoke = allowed;
        // Turned off, the arguments are not even read: an empty code is no argument error.
        const McpToolResult result = runTask(revoke.call(Json { { "code", code.toStdString() } }));
        QVERIFY2(result.text.startsWith(text), qPrintable(result.text));
        // Every row except the successful one is an error.
        QCOMPARE(result.isError, text != "Revoked 12345-67890.");
        if (!result.isError)
            QCOMPARE(compact(result.structuredContent), QStringLiteral(R"({"revoked":"12345-67890"})"));
        if (deleteStatus != 200) {
            QVERIFY(result.text.size() > text.size());
            // After a failed DELETE the application state carries no error.
            QVERIFY(!t.f.state().error);
        }
    }

    // The voucher listing of a large site takes seconds: revoking switched off meanwhile still holds.
    void revokingSwitchedOffDuringTheListingDeletesNothing()
    {
        ToolsFixture t;
        t.allowRevoke = true;
        t.office();
        // Calling get_status first connects, so the held request below is the voucher listing and
        // not the connection setup.
        QVERIFY(!t.call("get_status").isError);
        t.f.controller.on("c1", vouchersPath("a"), Reply::json(200, listing({ voucher("v1", "1234567890") })));
        t.f.controller.on("c1", "DELETE", vouchersPath("a") + "/v1", Reply::json(200, "{}"));
        // The listing is held, so revoke_voucher waits after its permission check at the start.
        t.f.controller.hold("c1", vouchersPath("a"));
        std::optional<McpToolResult> revoked;
        auto revoking = callInto(t.tool("revoke_voucher"), Json { { "code", "12345-67890" } }, &revoked);
        QVERIFY(spinUntil([&] { return t.f.controller.waiting() == 1; }));
        // Revoking is switched off while the listing is pending.
        t.allowRevoke = false;
        t.f.controller.release("c1", vouchersPath("a"));
        QVERIFY(spinUntil([&] { return revoked.has_value(); }));
        QCOMPARE(revoked->text, QStringLiteral("Revoking is turned off in Tessevo."));
        QVERIFY(revoked->isError);
        // With the permission checked again after the listing, no DELETE is ever sent.
        QVERIFY(t.f.controller.requests.filter(QStringLiteral("DELETE")).isEmpty());
    }

    void callsRunOneAfterAnotherInArrivalOrder()
    {
        ToolsFixture t;
        t.allowRevoke = true;
        t.office();
        // Connected first, so that the queue is what holds the calls below.
        QVERIFY(!t.call("get_status").isError);
        t.f.controller.on("c1", "POST", vouchersPath("a"), Reply::json(200, listing({ voucher("n1", "1234567890") })));
        // The first create's POST is held, so every call after it must wait behind it.
        t.f.controller.hold("c1", vouchersPath("a"));
        QStringList finished;
        const McpTool create = t.tool("create_vouchers");
        const McpTool revoke = t.tool("revoke_voucher");
        auto first = callInOrder(create, Json { { "minutes", 60 } }, "create 1", &finished);
        QVERIFY(spinUntil([&] { return t.f.controller.waiting() == 1; }));
        // Even a call with invalid arguments waits its turn; its refusal is recorded after "create
        // 1" and before "create 2".
        auto failing = callInOrder(create, Json::object(), "bad create", &finished);
        auto second = callInOrder(create, Json { { "minutes", 90 } }, "create 2", &finished);
        auto status = callInOrder(t.tool("get_status"), Json::object(), "status", &finished);
        std::optional<McpToolResult> revoked;
        auto revoking = callInto(revoke, Json { { "code", "12345-67890" } }, &revoked);
        // The revoke call is queued last and checks the flag only when it runs, so switching
        // revoking off now still refuses it.
        t.allowRevoke = false;
        // Fifty milliseconds of event processing give the queued calls a chance to run early; none
        // finishes, and only the first POST has been sent.
        QTest::qWait(50);
        QVERIFY(finished.isEmpty());
        QCOMPARE(t.posts().size(), 1);
        t.f.controller.release("c1", vouchersPath("a"));
        // The revoke call is last in the queue, so once it has a result every earlier call has
        // finished.
        QVERIFY(spinUntil([&] { return revoked.has_value(); }));
        QCOMPARE(finished, (QStringList { "create 1", "bad create (invalid)", "create 2", "status" }));
        // The second POST belongs to "create 2". The invalid call sent nothing.
        QCOMPARE(t.posts().size(), 2);
        QCOMPARE(revoked->text, QStringLiteral("Revoking is turned off in Tessevo."));
    }

    void aGoneRegistryFailsTheCall()
    {
        ToolsFixture t;
        t.office();
        // Once the registry is disposed, the tools can no longer resolve their providers.
        t.registry.dispose();
        // runTask rethrows the failure, so the call ends in an exception instead of an error
        // result.
        QVERIFY_THROWS_EXCEPTION(std::exception, runTask(t.tool("get_status").call(Json::object())));
    }
};

// A core application without a GUI is created, giving spinUntil and qWait an event loop to run on.
QTEST_GUILESS_MAIN(VoucherToolsTest)
#include "tst_voucher_tools.moc"
