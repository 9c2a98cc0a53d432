/*
 * ParseRegNo splits a number into number and check parts by its kind's written form (length,
 * separator, check characters). Each CheckRegNo* function then recomputes the check from the
 * digits and compares. The modulus-11 and left-weighted modulus-10 schemes are shared helpers that
 * take each kind's digit count and weights. The Spanish DNI compares the number modulo 23 with a
 * letter table, and the German check weighs RegNoDigits. Number texts are read through
 * ParseStrictInteger with a fallback that each caller tests.
 */
#include "RegNoCheck.h"

#include "StrictInteger.h"

#include <array>
#include <optional>
#include <vector>

namespace {

// A number part as the number fields read it, or `fallback` when it is none.
qint32 typedNumber(const QString &text, qint32 fallback)
{
    // Callers choose a fallback their own test recognises, such as -1 for "not a number" or 10
    // where no computed digit can equal it.
    return ParseStrictInteger(text, IntegerBlanks::LeadingSpaces).value_or(fallback);
}

// Check letters of the Spanish national identity number, indexed by the
// number modulo 23.
const QString kLetterTable = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE");

// Weights of the nine number digits of rnmESPBC, from the left.
constexpr std::array<int, 9> kPbcWeights = {7, 41, 31, 23, 17, 19, 7, 11, 13};

// Longest text a number is judged by.
constexpr qsizetype kMaxRegNoLength = 20;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int digitValue(QChar c)
{
    // Meaningful only after isDigit: '7' gives 7.
    return c.unicode() - '0';
}

// The values of the first `count` characters, or nothing when one of them
// is no digit (or the text is shorter).
std::optional<std::vector<int>> leadingDigits(const QString &s, qsizetype count)
{
    if (s.size() < count)
        return std::nullopt;
    std::vector<int> digits;
    digits.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        if (!isDigit(s.at(i)))
            return std::nullopt;
        digits.push_back(digitValue(s.at(i)));
    }
    return digits;
}

// The exact length of the written form, or -1 when the kind fixes none.
qsizetype requiredLength(TRegNoMode mode)
{
    // Example: rnmUKAN needs 10 characters, that is eight digits, '.' and one check digit.
    switch (mode) {
    case TRegNoMode::rnmESAN:
    case TRegNoMode::rnmESPBC:
        return 11;
    case TRegNoMode::rnmESAC:
        return 6;
    case TRegNoMode::rnmUKAN:
        return 10;
    case TRegNoMode::rnmSEAN:
        return 9;
    default:
        return -1;
    }
}

bool lengthFits(TRegNoMode mode, qsizetype length)
{
    // Three to ten characters allows one to eight digits, then '-' and the letter.
    if (mode == TRegNoMode::rnmESDNI)
        return length >= 3 && length <= 10;
    const qsizetype required = requiredLength(mode);
    return required < 0 || length == required;
}

bool checkPartFits(TRegNoMode mode, const QString &checkPart)
{
    switch (mode) {
    case TRegNoMode::rnmESAN:
    case TRegNoMode::rnmESAC:
        // An 'X' stands for the check value 10 of the modulus-11 scheme.
        return IsAllDigits(checkPart) || checkPart == QLatin1String("X");
    case TRegNoMode::rnmESDNI:
        return checkPart.size() == 1 && RegNoLetterIndex(checkPart.at(0)) >= 0;
    default:
        return IsAllDigits(checkPart);
    }
}

// Modulus-11 check of the Spanish application numbers: the check is the
// complement of the weighted sum, 10 being written "X".
bool checkModulus11(const QString &regNo, TRegNoMode mode, qsizetype digitCount,
                    int (*weight)(qsizetype position))
{
    const TRegNoParts parts = ParseRegNo(regNo, mode);
    if (!parts.Valid)
        return false;
    const int check = parts.CheckPart == QLatin1String("X") ? 10 : typedNumber(parts.CheckPart, -1);
    if (check < 0)
        return false;
    // For these kinds ParseRegNo has already required exactly digitCount digits before the
    // separator, so the leading digits are the number part.
    const auto digits = leadingDigits(regNo, digitCount);
    if (!digits)
        return false;
    int sum = 0;
    for (qsizetype i = 0; i < digitCount; ++i)
        sum += (*digits)[i] * weight(i + 1);
    // Example for rnmESAC (weights 2 to 5): digits 1234 give 2+6+12+20 = 40, 40 % 11 = 7, check 4.
    // A remainder of 0 gives 11, which becomes 0, and a remainder of 1 gives 10, written 'X'.
    int computed = 11 - sum % 11;
    if (computed == 11)
        computed = 0;
    return computed == check;
}

// Modulus-10 check with alternating weights from the left and digit sums of
// the products (the British and Swedish numbers).
bool checkLuhnFromLeft(const QString &regNo, TRegNoMode mode, qsizetype digitCount, int oddWeight)
{
    const TRegNoParts parts = ParseRegNo(regNo, mode);
    if (!parts.Valid)
        return false;
    const int check = typedNumber(parts.CheckPart, -1);
    if (check < 0)
        return false;
    const auto digits = leadingDigits(regNo, digitCount);
    if (!digits)
        return false;
    // oddWeight 2 gives weights 2,1,2,... Example for rnmSEAN: digits 1234567 give products
    // 2,2,6,4,10,6,14, with digit sums adding to 26, so the check is 10-6 = 4.
    const int evenWeight = 3 - oddWeight;
    int sum = 0;
    for (qsizetype i = 0; i < digitCount; ++i) {
        const bool odd = (i + 1) % 2 == 1;
        const int product = (*digits)[i] * (odd ? oddWeight : evenWeight);
        sum += product / 10 + product % 10;
    }
    int computed = 10 - sum % 10;
    if (computed == 10)
        computed = 0;
    return computed == check;
}

} // namespace

bool IsAllDigits(const QString &s)
{
    for (const QChar c : s) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

QChar RegNoSeparator(TRegNoMode mode)
{
    switch (mode) {
    case TRegNoMode::rnmESDNI:
    case TRegNoMode::rnmSEAN:
        return QLatin1Char('-');
    case TRegNoMode::rnmESPBC:
    case TRegNoMode::rnmOther:
        return QChar();
    default:
        return QLatin1Char('.');
    }
}

QString CheckDigitPlaceholder(TRegNoMode mode)
{
    return mode == TRegNoMode::rnmESDNI ? QStringLiteral("T") : QStringLiteral("0");
}

QString EmptyRegNo(TRegNoMode mode)
{
    const QChar separator = RegNoSeparator(mode);
    if (separator.isNull())
        return CheckDigitPlaceholder(mode);
    return QLatin1Char('0') + separator + CheckDigitPlaceholder(mode);
}

int RegNoLetterIndex(QChar c)
{
    return static_cast<int>(kLetterTable.indexOf(c, 0, Qt::CaseSensitive));
}

TRegNoParts ParseRegNo(const QString &regNo, TRegNoMode mode)
{
    TRegNoParts parts;
    // An overlong input is judged only by its first 20 characters.
    parts.WholeText = regNo.left(kMaxRegNoLength);
    parts.Len = static_cast<qint32>(parts.WholeText.size());
    if (!lengthFits(mode, parts.Len))
        return parts;

    const QChar separator = RegNoSeparator(mode);
    // indexOf answers -1 when the separator is absent, so SepPos becomes 0. Only the first
    // separator counts; a later one leaves non-digits in the number part.
    if (!separator.isNull())
        parts.SepPos = static_cast<qint32>(parts.WholeText.indexOf(separator) + 1);

    // rnmESPBC has no separator: nine digits followed by a two-character check.
    if (mode == TRegNoMode::rnmESPBC) {
        parts.NumberPart = parts.WholeText.left(9);
    } else {
        // The separator must be the next-to-last character, after at least
        // one character of the number.
        if (parts.SepPos <= 1 || parts.SepPos != parts.Len - 1)
            return parts;
        parts.NumberPart = parts.WholeText.left(parts.SepPos - 1);
    }
    if (!IsAllDigits(parts.NumberPart))
        return parts;

    parts.CheckPart = mode == TRegNoMode::rnmESPBC ? parts.WholeText.mid(9, 2)
                                                    : parts.WholeText.mid(parts.SepPos, 1);
    parts.Valid = checkPartFits(mode, parts.CheckPart);
    return parts;
}

QList<int> RegNoDigits(const QString &s)
{
    QList<int> digits;
    // Example: "12a3.4" gives 1,2,3: 'a' is skipped and the scan stops at '.'.
    for (qsizetype i = 0; i + 1 < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('.'))
            break;
        if (isDigit(c))
            digits.append(digitValue(c));
    }
    return digits;
}

bool CheckRegNo(const QString &regNo, TRegNoMode mode)
{
    switch (mode) {
    case TRegNoMode::rnmNone:
        return CheckRegNoNone(regNo);
    case TRegNoMode::rnmCDS:
        return CheckRegNoCDS(regNo);
    case TRegNoMode::rnmESAN:
        return CheckRegNoESAN(regNo);
    case TRegNoMode::rnmESAC:
        return CheckRegNoESAC(regNo);
    case TRegNoMode::rnmESDNI:
        return CheckRegNoESDNI(regNo);
    case TRegNoMode::rnmESPBC:
        return CheckRegNoESPBC(regNo);
    case TRegNoMode::rnmUKAN:
        return CheckRegNoUKAN(regNo);
    case TRegNoMode::rnmSEAN:
        return CheckRegNoSEAN(regNo);
    case TRegNoMode::rnmOther:
        return CheckRegNoOther(regNo);
    case TRegNoMode::rnmDE:
        return CheckRegNoDE(regNo);
    }
    // Reached only for a value cast outside the enumerators, since every case returns.
    return false;
}

bool CheckRegNoNone(const QString &regNo)
{
    const TRegNoParts parts = ParseRegNo(regNo, TRegNoMode::rnmNone);
    if (!parts.Valid)
        return false;
    // 10 never equals a computed check digit.
    const int check = typedNumber(parts.CheckPart, 10);

    int sum = 0;
    int weight = 2;
    // Weights alternate 2,1 from the rightmost digit. A product of 10 to 18 adds its digit sum,
    // product % 10 + 1. Example: number part 123 gives 6+2+2 = 10, so the check is 0.
    for (qsizetype i = parts.NumberPart.size() - 1; i >= 0; --i) {
        const int product = digitValue(parts.NumberPart.at(i)) * weight;
        sum += product < 10 ? product : product % 10 + 1;
        weight = 3 - weight;
    }
    return (10 - sum % 10) % 10 == check;
}

bool CheckRegNoCDS(const QString &regNo)
{
    // A CDS number with a '.' is checked as an rnmNone number; without one, any positive integer
    // passes.
    if (regNo.contains(QLatin1Char('.')))
        return CheckRegNoNone(regNo);
    return typedNumber(regNo, -1) > 0;
}

bool CheckRegNoESAN(const QString &regNo)
{
    return checkModulus11(regNo, TRegNoMode::rnmESAN, 9,
                          [](qsizetype position) { return static_cast<int>(11 - position); });
}

bool CheckRegNoESAC(const QString &regNo)
{
    return checkModulus11(regNo, TRegNoMode::rnmESAC, 4,
                          [](qsizetype position) { return static_cast<int>(position + 1); });
}

bool CheckRegNoESDNI(const QString &regNo)
{
    const TRegNoParts parts = ParseRegNo(regNo, TRegNoMode::rnmESDNI);
    if (!parts.Valid)
        return false;
    const int letter = RegNoLetterIndex(parts.CheckPart.at(0));
    if (letter < 0)
        return false;
    const qint32 number = typedNumber(parts.NumberPart, -1);
    if (number < 0)
        return false;
    // Example: 12345678 % 23 = 14, the index of 'Z', so "12345678-Z" passes.
    return number % 23 == letter;
}

bool CheckRegNoESPBC(const QString &regNo)
{
    const TRegNoParts parts = ParseRegNo(regNo, TRegNoMode::rnmESPBC);
    if (!parts.Valid)
        return true;
    const int check = typedNumber(parts.CheckPart, -1);
    if (check <= 0)
        return true;
    const auto digits = leadingDigits(regNo, 9);
    if (!digits)
        return true;
    int sum = 0;
    for (std::size_t i = 0; i < kPbcWeights.size(); ++i)
        sum += (*digits)[i] * kPbcWeights[i];
    // The check is the weighted sum's last two digits. Example: digits 100000000 weigh 7, so a
    // check part of 07 matches.
    return sum % 100 == check;
}

bool CheckRegNoUKAN(const QString &regNo)
{
    return checkLuhnFromLeft(regNo, TRegNoMode::rnmUKAN, 8, 1);
}

bool CheckRegNoSEAN(const QString &regNo)
{
    return checkLuhnFromLeft(regNo, TRegNoMode::rnmSEAN, 7, 2);
}

bool CheckRegNoOther(const QString &regNo)
{
    return typedNumber(regNo, -1) >= 0;
}

bool CheckRegNoDE(const QString &regNo)
{
    const QList<int> digits = RegNoDigits(regNo);
    // Only the sum modulo 11 matters; reducing as we go keeps a long text
    // from overflowing the sum.
    int remainder = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        // Weights rise 2,3,...,10 from the rightmost digit, then wrap to 0 and 1 before 2 again.
        // Example: digits 3,5 give 10 + 9 = 19, remainder 8, computed 3. A remainder of 1 gives 10
        // and fails.
        remainder = (remainder + digits.at(i) * weight) % 11;
        weight = (weight + 1) % 11;
    }
    const int computed = remainder == 0 ? 0 : 11 - remainder;
    return computed != 10;
}
