/*
 * Uppercases text for headings, then replaces each precomposed Greek capital with tonos by the
 * same capital without it.
 */
#include "l10n/uppercase.h"

QString uppercase(const QString& text)
{
    // QString::toUpper uses the full, locale-independent mapping ("ß" becomes "SS").
    QString upper = text.toUpper();
    // Edits the uppercased copy in place, one UTF-16 unit at a time.
    for (QChar& c : upper) {
        switch (c.unicode()) {
        // Lowercase letters with tonos arrive here as their accented capitals, because toUpper ran
        // first.
        case 0x0386:
            c = QChar(0x0391);
            break;
        case 0x0388:
            c = QChar(0x0395);
            break;
        case 0x0389:
            c = QChar(0x0397);
            break;
        case 0x038A:
            c = QChar(0x0399);
            break;
        case 0x038C:
            c = QChar(0x039F);
            break;
        case 0x038E:
            c = QChar(0x03A5);
            break;
        case 0x038F:
            c = QChar(0x03A9);
            break;
        default:
            break;
        }
    }
    return upper;
}
