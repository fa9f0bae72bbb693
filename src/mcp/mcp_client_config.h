#pragma once

#include <QString>

// The texts the settings card copies for the user to register this server in an AI client. They
// carry the access token in full: that is what makes them work, and the card warns about it.

// A command line for the Claude Code command-line client (one line, no final line break).
QString claudeCodeCommand(QString url, QString token);
// A configuration block for the Claude Desktop application, which reaches HTTP servers through the
// "mcp-remote" bridge started with npx.
QString claudeDesktopConfig(QString url, QString token);
// A configuration block for any other client that speaks MCP over HTTP.
QString httpClientConfig(QString url, QString token);
