/*
 * Checks the three client-configuration snippets built from a server URL and a token. For each one
 * it checks the exact text, the number of lines, that the token appears exactly once, and that
 * swapping the token changes the text. The two JSON snippets must also parse back into the
 * expected structure. Snippet is a plain function-pointer type, so a data row can carry the
 * generator itself.
 */
#include "mcp/mcp_client_config.h"
#include "models/json_read.h"

#include <QTest>

namespace {

// Both values are fixed, so the expected texts can be written out in full.
const QString kUrl = QStringLiteral("http://127.0.0.1:47615/mcp");
const QString kToken = QStringLiteral("Zx3_-k9QmB7vT2pLr8sWn4yHc6dFa1gJe5uKo0iXq2E");

using Snippet = QString (*)(QString, QString);

} // namespace

// Registering the function-pointer type lets it serve as a data column.
Q_DECLARE_METATYPE(Snippet)

class McpClientConfigTest : public QObject {
    Q_OBJECT
private slots:
    void snippetsAreExactTexts_data()
    {
        QTest::addColumn<Snippet>("snippet");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("lines");
        // A one-line shell command, with the bearer header in double quotes.
        QTest::newRow("command") << Snippet(claudeCodeCommand)
                                 << QString("claude mcp add --scope user --transport http tessevo "
                                            "http://127.0.0.1:47615/mcp --header \"Authorization: Bearer "
                                        + kToken + "\"")
                                 << 1;
        // 18 lines with two-space indents. The token is placed only in the env entry, and the
        // header argument refers to it through a variable, which keeps the token to a single
        // occurrence.
        QTest::newRow("desktop") << Snippet(claudeDesktopConfig)
                                 << QString("{\n"
                                            "  \"mcpServers\": {\n"
                                            "    \"tessevo\": {\n"
                                            "      \"command\": \"npx\",\n"
                                            "      \"args\": [\n"
                                            "        \"-y\",\n"
                                            "        \"mcp-remote@0.15.1\",\n"
                                            "        \"http://127.0.0.1:47615/mcp\",\n"
                                            "        \"--allow-http\",\n"
                                            "        \"--header\",\n"
                                            "        \"Authorization:${AUTH_HEADER}\"\n"
                                            "      ],\n"
                                            "      \"env\": {\n"
                                            "        \"AUTH_HEADER\": \"Bearer "
                                        + kToken
                                        + "\"\n"
                                          "      }\n"
                                          "    }\n"
                                          "  }\n"
                                          "}")
                                 << 18;
        // 11 lines; the bearer header sits directly in a headers object beside the URL.
        QTest::newRow("http client") << Snippet(httpClientConfig)
                                     << QString("{\n"
                                                "  \"mcpServers\": {\n"
                                                "    \"tessevo\": {\n"
                                                "      \"type\": \"http\",\n"
                                                "      \"url\": \"http://127.0.0.1:47615/mcp\",\n"
                                                "      \"headers\": {\n"
                                                "        \"Authorization\": \"Bearer "
                                            + kToken
                                            + "\"\n"
                                              "      }\n"
                                              "    }\n"
                                              "  }\n"
                                              "}")
                                     << 11;
    }
    void snippetsAreExactTexts()
    {
        QFETCH(Snippet, snippet);
        QFETCH(QString, expected);
        QFETCH(int, lines);
        const QString text = snippet(kUrl, kToken);
        QCOMPARE(text, expected);
        // There is no trailing newline, so the number of lines is the newline count plus one.
        QCOMPARE(text.split(u'\n').size(), lines);
        QCOMPARE(text.count(kToken), 1);
        // A new token changes the text.
        QVERIFY(snippet(kUrl, QString(kToken).replace(0, 1, u'Q')) != text);
    }

    void jsonSnippetsParseBack()
    {
        // Both JSON snippets must parse and hold an object under the tessevo server key.
        // Serialising the parsed form again still shows the token only once.
        for (const Snippet snippet : { Snippet(claudeDesktopConfig), Snippet(httpClientConfig) }) {
            const std::optional<Json> parsed = json::parse(snippet(kUrl, kToken));
            QVERIFY(parsed);
            const Json& server = (*parsed)["mcpServers"]["tessevo"];
            QVERIFY(server.is_object());
            QVERIFY(QString::fromStdString(parsed->dump()).count(kToken) == 1);
        }
        // Dereferenced without a check, since the loop above has already shown that this snippet
        // parses.
        const Json desktop = *json::parse(claudeDesktopConfig(kUrl, kToken));
        QCOMPARE(QString::fromStdString(desktop["mcpServers"]["tessevo"]["env"]["AUTH_HEADER"].get<std::string>()),
            "Bearer " + kToken);
    }
};

QTEST_GUILESS_MAIN(McpClientConfigTest)
#include "tst_mcp_client_config.moc"
