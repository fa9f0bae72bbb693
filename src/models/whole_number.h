#pragma once

#include <QString>
#include <QtGlobal>

// What a number field holds, read the one way every form reads it: the trimmed text, an optional
// sign and decimal digits. Digits beyond the 64-bit range are still a whole number, only one too
// large for any limit, so forms show their range message for them rather than "Numbers only.".
struct WholeNumber {
    enum class Kind {
        empty, // nothing but blanks
        notANumber,
        outOfRange, // a whole number beyond the 64-bit range
        number,
    };

    Kind kind = Kind::empty;
    qint64 value = 0; // meaningful for Kind::number only

    static WholeNumber parse(const QString& text);

    bool isNumber() const { return kind == Kind::number; }
    // A number from min to max inclusive.
    bool within(qint64 min, qint64 max) const { return isNumber() && value >= min && value <= max; }
};
