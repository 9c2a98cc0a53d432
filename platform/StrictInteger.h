#pragma once

#include <QStringView>

#include <optional>

// Where blanks may stand around the digits of an integer text.
enum class IntegerBlanks {
    // Files and settings: white space before and after the number is ignored.
    Around,
    // Typed number fields: spaces before the number only; nothing may follow
    // the digits, not even a blank, so a typed number with a trailing blank
    // is not accepted as one.
    LeadingSpaces,
};

// Integer text: the blanks `blanks` allows, an optional sign and decimal
// digits, within the signed 32-bit range. Anything else (trailing junk, inner
// blanks, hexadecimal, overflow, an empty text) is no number; library
// conversions that stop at the first bad character would let such text through.
std::optional<qint32> ParseStrictInteger(QStringView text, IntegerBlanks blanks = IntegerBlanks::Around);
// The same within the signed 64-bit range, for byte counts and lengths.
std::optional<qint64> ParseStrictInt64(QStringView text, IntegerBlanks blanks = IntegerBlanks::Around);
