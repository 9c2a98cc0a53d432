#pragma once

#include "RegionalSettings.h"

#include <QDate>
#include <QString>
#include <QStringList>

// String helpers the grids, edits and lists rely on. Positions are 1-based
// character positions and 0 means "not found"; indexes are 0-based and -1
// means "not found".

// Position of the last occurrence of `subStr` in `s`; 0 when absent or when
// `subStr` is empty.
int RPos(const QString &subStr, const QString &s);

// Position of the last occurrence of `subStr` that starts at or before
// `offset`; 0 when absent, when `offset` < 1 and when `offset` lies past the
// last place where `subStr` could start.
int RPosEx(const QString &subStr, const QString &s, int offset);

// Index of the first element equal to `s` (exactly, or ignoring the case of
// ASCII letters); -1 when absent.
int IndexOfString(const QString &s, const QStringList &values, bool caseSensitive);

// The case-insensitive comparison by the user's locale that sorted lists use:
// negative, 0 or positive as `a` sorts before, with or after `b`.
int AnsiCompareText(const QString &a, const QString &b);

// First and last position of piece `index` (0-based) of `s` split at
// `separator`. Pieces may be empty (adjacent separators, a separator at
// either end): then last = first - 1. A piece that does not exist gives
// first = 0 and last = -1. Separators are found by a plain left-to-right
// search, so one that begins inside a partial match is still found.
void TokenBounds(const QString &s, const QString &separator, int index, int &last, int &first);

// The text of piece `index`; empty when the piece does not exist.
QString ExtractToken(const QString &s, int index, const QString &separator);

// 0 for an empty `s`, else 1 + the number of separators in it.
int TokenCount(const QString &s, const QString &separator);

// "dd.mm.yyyy" (the year with at least two digits). The null date is day 0,
// 30.12.1899.
QString DateToDotStr(const QDate &date);

// The date of "d.m.y" (pieces at "." read as integers, a bad piece as 0);
// the null date when blank, when a piece is no number or the date is invalid.
QDate DotStrToDate(const QString &s);

// Every "," and "." becomes the regional decimal separator; a regional
// thousands separator other than those is removed.
QString NormalizeDecimalStr(const QString &s);

// The regional settings with "." as the decimal separator and no thousands
// separator.
TRegionalSettings GetDotFormatSettings();

// General float text: 15 significant digits, "." decimal point, no grouping,
// exponent form ("1E20", "1E-6") for very large and very small values.
QString FloatToDotStr(double value);

// The value of NormalizeDecimalStr(s) under the regional settings, or
// `defaultValue` when that is no number.
double StrToFloatDefEx(const QString &s, double defaultValue);

// Every occurrence of `oldPattern` replaced, left to right; inserted text is
// never searched again. An empty `oldPattern` leaves `s` unchanged.
QString ReplaceAll(const QString &s, const QString &oldPattern, const QString &newPattern);
