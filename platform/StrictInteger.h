#pragma once

#include <QStringView>

#include <optional>

// Integer text as files and settings hold it: optional blanks around an
// optional sign and decimal digits, within the 32-bit range. Anything else
// (trailing junk, hexadecimal, an empty text) is no number.
std::optional<qint32> ParseStrictInteger(QStringView text);
