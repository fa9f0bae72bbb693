/*
 * Tests the settings card for the local MCP server. It covers the controls shown in each run
 * state, the status line's text and dot colour, token masking, the copy buttons, token renewal,
 * switching off, allow-revoke, failed saves and the setup guide. The Card rig seeds the fake MCP
 * settings store with a fresh token and a free port. start then brings the card to one of five
 * states by closing the store's gate, failing a read or holding the port with a QTcpServer. Real
 * HTTP exchanges with the running server check which token it accepts. A message handler collects
 * every log line, and cleanupTestCase checks that none holds a token.
 */
#include "support/mcp_exchange.h"
#include "support/spin_until.h"
#include "support/ui/screenshots.h"
#include "support/ui/settings_rig.h"

#include "app_info.h"
#include "mcp/mcp_client_config.h"
#include "mcp/mcp_controller.h"
#include "mcp/mcp_providers.h"
#include "mcp/mcp_settings.h"
#include "ui/screens/settings/mcp_card.h"
#include "ui/screens/settings/mcp_status_line.h"
#include "ui/screens/settings/mcp_token_text.h"
#include "ui/screens/settings/settings_view.h"
#include "ui/widgets/theme_holder.h"

#include <QTcpServer>
#include <QTest>

using namespace testsupport;

namespace {

// A minimal JSON-RPC ping sent through exchange to see whether the server accepts a token: 200 for
// the current one, 401 for a replaced one.
const QByteArray kPing = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";

// Every control the card can show, in its order.
const QStringList allKeys { "mcp-toggle", "mcp-status", "mcp-retry", "mcp-token", "mcp-token-visibility",
    "mcp-copy-claude-code", "mcp-copy-claude-desktop", "mcp-copy-other", "mcp-copy-token", "mcp-new-token",
    "mcp-allow-revoke", "mcp-guide" };
// The controls shown while the server is not running.
const QStringList headerOnly { "mcp-toggle", "mcp-guide" };

// What the message handler saw over the whole suite, and every token a test used.
QStringList logLines;
// Each Card adds its token here when it is built and again when it is destroyed.
QStringList tokensSeen;
QtMessageHandler previousHandler = nullptr;

// Records each message, then forwards it to the previous handler so the output still appears.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    logLines.append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// The states that start can bring the card to.
enum class Start { loading, failedLoad, off, running, failed };

struct Card : SettingsRig {
    // Each Card has its own token and a port that was free when the rig was made.
    QString token = generateMcpToken();
    quint16 port = freePort();
    // Holds the stored port while the card opens, when a test wants it taken.
    QTcpServer holder;

    Card() { tokensSeen.append(token); }
    // Opening the gate lets any held store call finish, so the token stored at the end, possibly a
    // renewed one, joins the log check.
    ~Card()
    {
        f.mcpValues->gate.open();
        tokensSeen.append(f.mcpValues->values.value("mcp_token"));
    }

    // Booleans are stored as the text "true" or "false", and the port as decimal text.
    void seed(bool enabled, bool allowRevoke = false)
    {
        f.mcpValues->values.insert("mcp_enabled", enabled ? "true" : "false");
        f.mcpValues->values.insert("mcp_allow_revoke", allowRevoke ? "true" : "false");
        f.mcpValues->values.insert("mcp_token", token);
        f.mcpValues->values.insert("mcp_port", QString::number(port));
    }
    // Gets to the state the way a user would see it arrive, then waits until it shows.
    bool start(Start state)
    {
        switch (state) {
        case Start::loading:
            seed(true);
            // The closed gate holds the reads, so the card stays loading; it is enough to wait
            // until the first store call has been made.
            f.mcpValues->gate.close();
            return open(new McpSettingsCard(f.context())) && spinUntil([&] { return f.mcpValues->calls.size() > 0; });
        case Start::failedLoad:
            seed(true);
            f.mcpValues->failNext("read", "store locked");
            return open(new McpSettingsCard(f.context())) && spinUntil([&] { return run() == McpRunState::failed; });
        case Start::off:
            seed(false);
            return open(new McpSettingsCard(f.context()))
                && spinUntil([&] { return controller()->status().settings.has_value(); });
        case Start::running:
            seed(true);
            return open(new McpSettingsCard(f.context())) && spinUntil([&] { return shown("mcp-copy-claude-code"); });
        case Start::failed:
            seed(true);
            // Taking the port first makes the server fail to start. If the port cannot be taken,
            // start reports false.
            if (!holder.listen(QHostAddress::LocalHost, port))
                return false;
            return open(new McpSettingsCard(f.context())) && spinUntil([&] { return shown("mcp-retry"); });
        }
        // Reached only for a value outside the enum.
        return false;
    }

    std::shared_ptr<McpController> controller() { return f.registry.read(mcpControllerProvider); }
    McpRunState run() { return controller()->status().run; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/mcp").arg(port); }
    // Keeps allKeys order, so comparing lists also checks the order of the controls.
    QStringList keysShown() const
    {
        QStringList keys;
        for (const QString& k : allKeys)
            if (shown(k))
                keys << k;
        return keys;
    }
    bool toastReads(const QString& title)
    {
        return spinUntil([&] { return toast() && toast()->title == title; });
    }
    McpStatusLine* statusLine() const { return qobject_cast<McpStatusLine*>(key("mcp-status")); }
};

} // namespace

Q_DECLARE_METATYPE(Start)

class McpSettingsCardTest : public QObject {
    Q_OBJECT
private slots:
    // Installed before any test so every message in the suite is recorded.
    void initTestCase() { previousHandler = qInstallMessageHandler(recordMessage); }

    // No line of the whole suite, failures included, holds a token.
    void cleanupTestCase()
    {
        qInstallMessageHandler(previousHandler);
        // Empty tokens are skipped, because every line contains the empty string.
        for (const QString& line : std::as_const(logLines))
            for (const QString& token : std::as_const(tokensSeen))
                if (!token.isEmpty())
                    QVERIFY2(!line.contains(token), qPrintable(QStringLiteral("a log line holds a token")));
    }

    void theCardFollowsTheStatus_data()
    {
        QTest::addColumn<Start>("state");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("switchUsable");
        QTest::newRow("loading") << Start::loading << headerOnly << false;
        QTest::newRow("failed first load") << Start::failedLoad << headerOnly << false;
        QTest::newRow("off") << Start::off << headerOnly << true;
        // Running shows every control except retry.
        QStringList running = allKeys;
        running.removeAll("mcp-retry");
        QTest::newRow("running") << Start::running << running << true;
        // A failed start keeps the token controls but shows no copy snippets.
        QTest::newRow("failed") << Start::failed
                                << QStringList { "mcp-toggle", "mcp-status", "mcp-retry", "mcp-token",
                                       "mcp-token-visibility", "mcp-copy-token", "mcp-new-token", "mcp-allow-revoke",
                                       "mcp-guide" }
                                << true;
    }
    void theCardFollowsTheStatus()
    {
        QFETCH(Start, state);
        QFETCH(QStringList, keys);
        QFETCH(bool, switchUsable);
        Card c;
        QVERIFY(c.start(state));
        QCOMPARE(c.keysShown(), keys);
        QCOMPARE(c.enabled("mcp-toggle"), switchUsable);
        // The switch is on only in the running and failed states.
        QCOMPARE(c.checked("mcp-toggle"), state == Start::running || state == Start::failed);
    }

    void anUnsupportedServerHasNoCard()
    {
        Card c;
        // With the provider overridden to false, the card must hide and never read the store.
        c.f.registry.overrideWithValue(mcpSupportedProvider, std::make_shared<bool>(false));
        auto* card = new McpSettingsCard(c.f.context());
        QVERIFY(c.open(card));
        QVERIFY(!c.shown("mcp-card"));
        QVERIFY(!c.shown("mcp-toggle"));
        QVERIFY(card->isHidden());
        QCOMPARE(c.f.mcpValues->calls, QStringList());
    }

    void anUnsupportedServerLeavesNoGapInTheSettings()
    {
        Card c;
        c.f.registry.overrideWithValue(mcpSupportedProvider, std::make_shared<bool>(false));
        QVERIFY(c.f.connectPlain());
        QVERIFY(c.open(new SettingsView(c.f.context())));
        QVERIFY(waitForKey(c.window(), "settings-wifi-card"));
        QWidget* tray = c.key("settings-tray-card");
        QWidget* wifi = c.key("settings-wifi-card");
        QVERIFY(tray);
        // The gap from the tray card's bottom to the Wi-Fi card's top must be exactly 16 px, so
        // the hidden card adds no gap of its own.
        QCOMPARE(
            wifi->mapTo(c.window(), QPoint(0, 0)).y() - tray->mapTo(c.window(), QPoint(0, tray->height())).y(), 16);
    }

    void runningShowsTheAddressAndServesTheCopiedToken()
    {
        Card c;
        QVERIFY(c.start(Start::running));
        QCOMPARE(c.text("mcp-status"), "Running at " + c.url());
        QCOMPARE(c.statusLine()->dotColor(), QColor::fromRgba(0xFF16A34A));
        grabTo(c.window(), "mcp-running");
        QVERIFY(tapKey(c.window(), "mcp-copy-token"));
        QCOMPARE(c.f.clipboard->texts.size(), 1);
        // The copied token must be accepted by the running server.
        QCOMPARE(exchange(c.port, c.f.clipboard->texts.last(), kPing).first, 200);
    }

    void aTakenPortSaysWhyAndTryAgainStartsIt()
    {
        Card c;
        QVERIFY(c.start(Start::failed));
        const McpStatus& status = c.controller()->status();
        QVERIFY(status.error && !status.error->isEmpty());
        // The status text appends the controller's error to "Could not start: ".
        QCOMPARE(c.text("mcp-status"), "Could not start: " + *status.error);
        QCOMPARE(c.statusLine()->dotColor(), ThemeHolder::of(c.statusLine()).destructive);
        grabTo(c.window(), "mcp-failed");

        // Freeing the port lets the retry start the server.
        c.holder.close();
        QVERIFY(tapKey(c.window(), "mcp-retry"));
        QVERIFY(spinUntil([&] { return c.text("mcp-status") == "Running at " + c.url(); }));
        QVERIFY(!c.shown("mcp-retry"));
        QVERIFY(c.shown("mcp-copy-claude-code"));
    }

    void theStatusLineByRunState_data()
    {
        QTest::addColumn<McpRunState>("run");
        QTest::addColumn<std::optional<quint16>>("port");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dot");
        QTest::newRow("running") << McpRunState::running << std::optional<quint16>(47615) << std::optional<QString>()
                                 << "Running at http://127.0.0.1:47615/mcp"
                                 << "green";
        QTest::newRow("running, no port")
            << McpRunState::running << std::optional<quint16>() << std::optional<QString>() << ""
            << "green";
        QTest::newRow("failed") << McpRunState::failed << std::optional<quint16>()
                                << std::optional<QString>("Address in use") << "Could not start: Address in use"
                                << "destructive";
        QTest::newRow("failed, no error")
            << McpRunState::failed << std::optional<quint16>() << std::optional<QString>() << ""
            << "destructive";
        QTest::newRow("starting") << McpRunState::starting << std::optional<quint16>() << std::optional<QString>()
                                  << "Starting…"
                                  << "muted";
        // Off reads the same as starting, with the muted dot.
        QTest::newRow("off") << McpRunState::off << std::optional<quint16>() << std::optional<QString>() << "Starting…"
                             << "muted";
    }
    void theStatusLineByRunState()
    {
        QFETCH(McpRunState, run);
        QFETCH(std::optional<quint16>, port);
        QFETCH(std::optional<QString>, error);
        QFETCH(QString, text);
        QFETCH(QString, dot);
        // The status line is tested alone, with a status built by hand.
        SettingsRig r;
        auto* line = new McpStatusLine;
        line->setObjectName("mcp-status");
        QVERIFY(r.open(line));
        McpStatus status;
        status.run = run;
        status.port = port;
        status.error = error;
        line->setStatus(status, r.f.context().l10n());
        QCOMPARE(line->text(), text);
        const Theme& theme = ThemeHolder::of(line);
        const QColor expected = dot == "green" ? QColor::fromRgba(0xFF16A34A)
            : dot == "destructive"             ? theme.destructive
                                               : theme.mutedForeground;
        QCOMPARE(line->dotColor(), expected);
        // The text must be selectable so the address can be copied.
        QVERIFY(line->textInteractionFlags() & Qt::TextSelectableByMouse);
    }

    void theTokenText_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        const QString token = generateMcpToken();
        // Masking keeps the first four characters and adds an ellipsis; a token shorter than that,
        // like "abc", keeps what it has.
        QTest::newRow("masked") << token << false << token.left(4) + "…";
        QTest::newRow("shown") << token << true << token;
        QTest::newRow("short, masked") << "abc" << false << "abc…";
    }
    void theTokenText()
    {
        QFETCH(QString, token);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        QCOMPARE(mcpTokenText(token, shown), text);
        // A generated token has 43 characters, and its masked text has 5: four characters plus the
        // ellipsis.
        if (token.size() == 43 && !shown)
            QCOMPARE(mcpTokenText(token, shown).size(), 5);
    }

    void theTokenIsMaskedUntilShownAndAgainInANewView()
    {
        Card c;
        c.seed(true);
        QVERIFY(c.open(new SettingsView(c.f.context())));
        QVERIFY(spinUntil([&] { return c.shown("mcp-copy-claude-code"); }));
        QCOMPARE(c.text("mcp-token"), c.token.left(4) + "…");
        QCOMPARE(c.text("mcp-token-visibility"), "Show");
        // While the token is masked, neither the tooltip nor the accessible texts expose it.
        QVERIFY(c.key("mcp-token")->toolTip().isEmpty());
        QVERIFY(!c.key("mcp-token")->accessibleName().contains(c.token));
        QVERIFY(!c.key("mcp-token")->accessibleDescription().contains(c.token));

        QVERIFY(tapKey(c.window(), "mcp-token-visibility"));
        QCOMPARE(c.text("mcp-token"), c.token);
        QCOMPARE(c.text("mcp-token-visibility"), "Hide");

        // After the view is deleted, a new view starts masked again, so the shown state is not
        // carried over.
        c.view->deleteLater();
        QVERIFY(spinUntil([&] { return !c.view; }));
        QVERIFY(c.open(new SettingsView(c.f.context())));
        QVERIFY(waitForKey(c.window(), "mcp-token"));
        QCOMPARE(c.text("mcp-token"), c.token.left(4) + "…");
        QCOMPARE(c.text("mcp-token-visibility"), "Show");
    }

    void theCopyButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("snippet");
        QTest::newRow("claude code") << "mcp-copy-claude-code"
                                     << "code";
        QTest::newRow("claude desktop") << "mcp-copy-claude-desktop"
                                        << "desktop";
        QTest::newRow("other clients") << "mcp-copy-other"
                                       << "other";
        QTest::newRow("token") << "mcp-copy-token"
                               << "token";
    }
    void theCopyButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, snippet);
        Card c;
        QVERIFY(c.start(Start::running));
        QVERIFY(tapKey(c.window(), button));
        // Each button must copy its snippet, built from the URL and token, or the bare token.
        const QString expected = snippet == "code" ? claudeCodeCommand(c.url(), c.token)
            : snippet == "desktop"                 ? claudeDesktopConfig(c.url(), c.token)
            : snippet == "other"                   ? httpClientConfig(c.url(), c.token)
                                                   : c.token;
        QCOMPARE(c.f.clipboard->texts, QStringList { expected });
        QVERIFY(c.toastReads("Copied. It contains the access token."));
    }

    void aNewTokenReplacesTheOldOne_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("masked") << false;
        QTest::newRow("shown") << true;
    }
    void aNewTokenReplacesTheOldOne()
    {
        QFETCH(bool, shown);
        Card c;
        QVERIFY(c.start(Start::running));
        if (shown)
            QVERIFY(tapKey(c.window(), "mcp-token-visibility"));
        QVERIFY(tapKey(c.window(), "mcp-new-token"));
        QVERIFY(c.toastReads("New token created. Update it in your AI clients."));
        const QString fresh = c.f.mcpValues->values.value("mcp_token");
        QVERIFY(fresh != c.token);
        QCOMPARE(fresh.size(), 43);
        QCOMPARE(c.text("mcp-token"), mcpTokenText(fresh, shown));
        // The old token is now refused with 401 and the new one accepted with 200, while the token
        // text keeps the visibility chosen before.
        QCOMPARE(exchange(c.port, c.token, kPing).first, 401);
        QCOMPARE(exchange(c.port, fresh, kPing).first, 200);
    }

    void switchingOffHidesTheDetails()
    {
        Card c;
        QVERIFY(c.start(Start::running));
        // The card syncs before this handler, which was connected after it.
        std::optional<McpRunState> runWhenHidden;
        // Records the run state at the first status change where the details are hidden. It must
        // still be running, which shows the card hides its details before the server stops.
        QObject::connect(c.controller().get(), &McpController::statusChanged, c.window(), [&] {
            if (!runWhenHidden && !c.shown("mcp-status"))
                runWhenHidden = c.run();
        });
        QVERIFY(tapKey(c.window(), "mcp-toggle"));
        // The store is written as off before the details disappear.
        QVERIFY(spinUntil([&] { return c.f.mcpValues->values.value("mcp_enabled") == "false"; }));
        QVERIFY(spinUntil([&] { return !c.shown("mcp-status"); }));
        QCOMPARE(c.keysShown(), headerOnly);
        QVERIFY(!c.checked("mcp-toggle"));
        QVERIFY(spinUntil([&] { return c.run() == McpRunState::off; }));
        QCOMPARE(runWhenHidden, std::optional<McpRunState>(McpRunState::running));
    }

    void allowRevokeIsStoredAndShown()
    {
        Card c;
        QVERIFY(c.start(Start::running));
        QVERIFY(!c.checked("mcp-allow-revoke"));
        QVERIFY(tapKey(c.window(), "mcp-allow-revoke"));
        QVERIFY(spinUntil([&] { return c.checked("mcp-allow-revoke"); }));
        QCOMPARE(c.f.mcpValues->values.value("mcp_allow_revoke"), "true");
    }

    void aFailedChangeSaysSoAndKeepsTheCard_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("toggle") << "mcp-toggle";
        QTest::newRow("allow revoke") << "mcp-allow-revoke";
        QTest::newRow("new token") << "mcp-new-token";
    }
    void aFailedChangeSaysSoAndKeepsTheCard()
    {
        QFETCH(QString, control);
        Card c;
        QVERIFY(c.start(Start::running));
        // A snapshot of the store; the failed write must leave it unchanged.
        const QMap<QString, QString> stored = c.f.mcpValues->values;
        // Only the next write fails, whichever control the row taps.
        c.f.mcpValues->failNext("write", "disk full");
        QVERIFY(tapKey(c.window(), control));
        QVERIFY(spinUntil([&] { return c.toast().has_value(); }));
        QCOMPARE(c.toast()->title, c.f.context().l10n().saveFailedTitle());
        QCOMPARE(c.toast()->body, c.f.context().l10n().saveFailedBody());
        QCOMPARE(c.toast()->variant, ToastVariant::destructive);
        QCOMPARE(c.f.mcpValues->values, stored);
        QVERIFY(c.checked("mcp-toggle"));
        QVERIFY(!c.checked("mcp-allow-revoke"));
        QCOMPARE(c.text("mcp-token"), mcpTokenText(c.token, false));
        QCOMPARE(c.run(), McpRunState::running);
        QVERIFY(c.shown("mcp-copy-claude-code"));
    }

    void theGuideOpensTheTutorial_data()
    {
        QTest::addColumn<bool>("launcherFails");
        QTest::newRow("opens") << false;
        QTest::newRow("launcher fails") << true;
    }
    void theGuideOpensTheTutorial()
    {
        QFETCH(bool, launcherFails);
        Card c;
        QVERIFY(c.start(Start::off));
        // When the launcher fails, the card shows no toast and keeps its layout.
        c.f.urlLauncher->fail = launcherFails;
        QCOMPARE(c.text("mcp-guide"), "Setup guide →");
        QVERIFY(tapKey(c.window(), "mcp-guide"));
        QVERIFY(spinUntil([&] { return !c.f.urlLauncher->opened.isEmpty(); }));
        QCOMPARE(c.f.urlLauncher->opened,
            QList<QUrl> { QUrl(QString::fromUtf8(app_info::kProductSite) + "/tutorials/ai-assistants") });
        // A short wait lets any toast that would follow the launch arrive before the checks.
        QTest::qWait(20);
        QCOMPARE(c.keysShown(), headerOnly);
        QVERIFY(!c.toast());
    }
};

QTEST_MAIN(McpSettingsCardTest)
#include "tst_mcp_settings_card.moc"
