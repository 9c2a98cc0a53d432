#pragma once

#include <QChar>
#include <QList>
#include <QString>

// Check digits of registration and application numbers: the office's own
// numbers and those of the other offices whose numbers the batch may carry.
// Plain functions without state; positions are 1-based. No function raises:
// every malformed text ends as the Boolean answer.

// The number kinds, in their stored order (ordinal values 0 to 9).
enum class TRegNoMode {
    rnmNone,
    rnmCDS,
    rnmESAN,
    rnmESAC,
    rnmESDNI,
    rnmESPBC,
    rnmUKAN,
    rnmSEAN,
    rnmOther,
    rnmDE,
};

// A number split by the written form of its kind.
struct TRegNoParts
{
    qint32 Len = 0;        // length of WholeText
    QString NumberPart;    // everything before the separator
    QString CheckPart;     // the check digit(s) or letter
    QString WholeText;     // the input cut to its first 20 characters
    bool Valid = false;    // the text has the kind's written form
    qint32 SepPos = 0;     // 1-based position of the separator, 0 when not found
};

// True when every character is '0' to '9'; the empty text gives True.
bool IsAllDigits(const QString &s);

// '-' for rnmESDNI and rnmSEAN, the null character for the kinds without a
// separator (rnmESPBC, rnmOther), '.' for the others.
QChar RegNoSeparator(TRegNoMode mode);

// What stands in for a check part not typed yet: "T" for rnmESDNI, else "0".
QString CheckDigitPlaceholder(TRegNoMode mode);

// The text shown for an empty number, such as "0.0" or "0-T".
QString EmptyRegNo(TRegNoMode mode);

// 0-based index of `c` in the check-letter table, -1 when absent (exact
// comparison: lower-case letters are not in it).
int RegNoLetterIndex(QChar c);

// Splits `regNo` by the written form of `mode` (meant for rnmNone, rnmESAN,
// rnmESAC, rnmESDNI, rnmESPBC, rnmUKAN and rnmSEAN).
TRegNoParts ParseRegNo(const QString &regNo, TRegNoMode mode);

// The digit values that the rnmDE check weighs: the characters before the
// last one, up to the first '.', non-digits skipped.
QList<int> RegNoDigits(const QString &s);

// The check of one kind; a value outside the enumeration gives False.
bool CheckRegNo(const QString &regNo, TRegNoMode mode);

bool CheckRegNoNone(const QString &regNo);
bool CheckRegNoCDS(const QString &regNo);
bool CheckRegNoESAN(const QString &regNo);
bool CheckRegNoESAC(const QString &regNo);
bool CheckRegNoESDNI(const QString &regNo);
// Answers True wherever it cannot compute a check (text not in form, check
// part 0): the other office's numbers are only checked as far as possible.
bool CheckRegNoESPBC(const QString &regNo);
bool CheckRegNoUKAN(const QString &regNo);
bool CheckRegNoSEAN(const QString &regNo);
bool CheckRegNoOther(const QString &regNo);
// Only tells whether the number part admits a check digit at all (its
// computed check is not 10); the written digit is not compared.
bool CheckRegNoDE(const QString &regNo);
