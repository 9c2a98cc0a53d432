#pragma once

#include <QString>

#include <optional>

// Reads integer text the way the number fields expect it: optional leading
// blanks, an optional sign, then decimal digits only, within the signed 32-bit
// range. Anything else (trailing junk, inner blanks, hexadecimal, overflow)
// is no integer; library conversions that stop at the first bad character
// would let such text through. Unlike ParseStrictInteger (file and settings
// values), nothing may follow the digits, not even a blank: a typed number
// with a trailing blank is not accepted as one.
std::optional<qint32> StrictToInt(const QString &text);

// StrictToInt, or `fallback` when the text is no integer.
qint32 StrictToIntDef(const QString &text, qint32 fallback);
