/*
 * Builds the header and detail lines of the diskette payment file by joining fixed-width fields
 * from small helpers: text fields are encoded and padded with blanks, and number fields are padded
 * with zeros and checked.
 */
#include "DisketteLines.h"

#include "DisketteAppNumber.h"
#include "Exceptions.h"
#include "TextFileLines.h"
#include "Windows1252.h"

namespace {

// A line break inside a field would split the fixed-width line.
QByteArray text(const QString &value, int width)
{
    QByteArray bytes = Windows1252::encode(FieldOnOneLine(value, false)).left(width);
    return bytes.leftJustified(width, ' ');
}

QByteArray blanks(int width)
{
    return QByteArray(width, ' ');
}

QByteArray zeros(int width)
{
    return QByteArray(width, '0');
}

QByteArray number(qint64 value, int width)
{
    const QByteArray digits = QByteArray::number(value);
    // A negative value, or one with more digits than its field (12345 in a width of 3), would
    // shift every later field, so it raises instead.
    if (value < 0 || digits.size() > width)
        throw Exception(QStringLiteral("The value %1 does not fit the diskette field of %2 digits.")
                            .arg(value)
                            .arg(width));
    return digits.rightJustified(width, '0');
}

} // namespace

namespace DisketteLines {

QByteArray HeaderLine(const QDate &date, const QString &paymentReference, const QString &depositAccount)
{
    // The widths 2 + 6 + 35 + 37 + 21 + 8 + 73 add up to the 182 bytes of Width.
    return QByteArrayLiteral("00") + date.toString(QStringLiteral("yyMMdd")).toLatin1() + blanks(35)
           + text(paymentReference, 37) + blanks(21) + text(depositAccount, 8) + blanks(73);
}

QByteArray DetailLine(int feeCode, const QString &countryCode, const QString &appNumber,
                      const QString &fileReference, qint64 amountCents)
{
    // These fields also add up to 182; the "A", "1" and "EUR" literals and the zero runs are
    // constant for every detail line.
    return QByteArrayLiteral("10") + zeros(12) + "A" + number(feeCode, 3) + blanks(10) + text(countryCode, 2)
           + blanks(2) + text(DisketteAppNumber(appNumber), 9) + blanks(2) + text(fileReference, 37) + blanks(13)
           + zeros(16) + "1" + zeros(8) + blanks(11) + "EUR" + blanks(1) + number(amountCents, 10) + zeros(9)
           + blanks(30);
}

} // namespace DisketteLines
