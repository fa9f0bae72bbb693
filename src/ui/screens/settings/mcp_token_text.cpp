/*
 * Hides all but the first four characters: "abcdefgh" shows as "abcd…".
 */
#include "ui/screens/settings/mcp_token_text.h"

QString mcpTokenText(const QString& token, bool shown)
{
    if (shown)
        return token;
    return token.left(4) + QChar(0x2026);
}
