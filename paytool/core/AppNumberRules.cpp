#include "AppNumberRules.h"

#include "MessageTexts.h"
#include "RegNoCheck.h"
#include "StrictInteger.h"

#include <algorithm>

namespace {

// The entry fields' texts when nothing has been typed.
const QString EmptyJQEntry = QStringLiteral("JQ        . ");

constexpr int FirstPCTYear = 1968;

// Characters `first` to `last` (1-based, inclusive), as far as they exist.
QString chars(const QString &text, int first, int last = -1)
{
    const qsizetype from = first - 1;
    if (from >= text.size())
        return QString();
    return last < 0 ? text.mid(from) : text.mid(from, last - first + 1);
}

int integerOrZero(const QString &text)
{
    return ParseStrictInteger(text).value_or(0);
}

[[noreturn]] void raise(const char *key, const QString &value)
{
    throw EAppNumberError(MessageTextWith(QString::fromLatin1(key), value));
}

// Counts the characters after the last capital letter A-Z (all of them
// when there is none).
qsizetype charsAfterLastCapital(const QString &text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] >= u'A' && text[i] <= u'Z')
            return text.size() - 1 - i;
    }
    return text.size();
}

void removeFirst(QString &text, const QString &part)
{
    const qsizetype at = text.indexOf(part);
    if (at >= 0)
        text.remove(at, part.size());
}

// An untouched PCT entry in any of the forms it passes through: as the field
// shows it, without the blank before the year, or normalised ("PCT/" and "/"
// removed, or put back around blanks). Nothing but blanks is left of it.
bool isBlankPCTEntry(const QString &number)
{
    QString rest = number;
    removeFirst(rest, QStringLiteral("PCT"));
    rest.remove(u'/');
    return !rest.isEmpty() && rest.trimmed().isEmpty();
}

bool allDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "PCT/", the office, a year from 1968 on, "/" and a five- or six-digit
// serial. A number the normalisation did not recognise keeps some other
// form and is refused, even where its year and serial positions happen to
// hold digits.
bool isStoredPCTForm(const QString &number)
{
    if ((number.size() != 16 && number.size() != 17) || !number.startsWith(QLatin1String("PCT/"))
        || number[10] != u'/' || !allDigits(chars(number, 7, 10)) || !allDigits(chars(number, 12)))
        return false;
    return integerOrZero(chars(number, 7, 10)) >= FirstPCTYear;
}

// "JQ", eight digits, a point and the check digit: the stored form, which
// normalizeJQ leaves as it is.
bool isStoredJQForm(const QString &number)
{
    if (number.size() != 12 || !number.startsWith(QLatin1String("JQ")) || number.at(10) != u'.')
        return false;
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    return std::all_of(number.begin() + 2, number.begin() + 10, digit) && digit(number.at(11));
}

void normalizeJQ(QString &number)
{
    // Every number a batch file holds is read so: most are stored already.
    if (isStoredJQForm(number))
        return;
    removeFirst(number, QStringLiteral("JQ"));
    removeFirst(number, QStringLiteral("."));
    number = QStringLiteral("JQ") + chars(number, 1, 8) + QLatin1Char('.') + chars(number, 9, 9) + chars(number, 10);
}

void normalizePCT(QString &number)
{
    removeFirst(number, QStringLiteral("PCT"));
    number.remove(u'/');
    if (number.size() == 9) {
        // Office, two-digit year, five-digit serial.
        const QString century = integerOrZero(chars(number, 3, 4)) >= 4 ? QStringLiteral("19") : QStringLiteral("20");
        number = QStringLiteral("PCT/") + chars(number, 1, 2) + century + chars(number, 3, 4) + QLatin1Char('/')
                 + chars(number, 5);
    } else if (number.size() == 11 || number.size() == 12) {
        number = QStringLiteral("PCT/") + chars(number, 1, 6) + QLatin1Char('/') + chars(number, 7);
    }
}

} // namespace

void NormalizeAppNumber(QString &number, bool &isJQ)
{
    isJQ = false;
    bool isPCT = false;
    if (number.contains(QLatin1String("PCT")) || number.contains(u'/')) {
        isPCT = true;
    } else if (number.contains(u'.')) {
        isJQ = true;
    } else {
        const qsizetype count = charsAfterLastCapital(number);
        isJQ = count == 9;
        isPCT = count == 7 || count == 10;
    }
    if (isJQ)
        normalizeJQ(number);
    else if (isPCT)
        normalizePCT(number);
}

void CheckAppNumber(const QString &number, const QString &shown, bool isJQ)
{
    if (isJQ) {
        if (number == EmptyJQEntry)
            raise("JQ application number is required: %s", number);
        if (number.size() == 12 && CheckRegNoNone(chars(number, 3, 12)))
            return;
        raise("Incorrect Ostrand application number check digit. Please correct: %s", shown);
    }
    if (isBlankPCTEntry(number))
        raise("PCT application number is required: %s", number);
    if (isStoredPCTForm(number))
        return;
    raise("Please check the application number: %s", shown);
}

bool IsUnitaryPatentNumber(const QString &number)
{
    if (number.size() != 9 || !number.startsWith(QLatin1String("JQ")))
        return false;
    for (qsizetype i = 2; i < number.size(); ++i) {
        if (number[i] < u'0' || number[i] > u'9')
            return false;
    }
    return true;
}

bool IsKnownProcedure(const QString &text)
{
    return text == QLatin1String("JQ") || text == QLatin1String("PCT") || text == QLatin1String("UP");
}
