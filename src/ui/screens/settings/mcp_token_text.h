#pragma once

#include <QString>

// The access token as the settings card shows it: whole when the user asked to see it, otherwise
// its first four characters and an ellipsis, so that a glance at the screen does not give it away.
QString mcpTokenText(const QString& token, bool shown);
