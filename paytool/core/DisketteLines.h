#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// The fixed-width lines of the diskette payment file, 182 bytes each in
// Windows-1252 (without the line end). Text fields are left-aligned, cut and
// padded with blanks by their encoded length; number fields are
// right-aligned and padded with zeros. A number too wide for its field
// raises Exception rather than shifting the line.
namespace DisketteLines {

constexpr int Width = 182;

// "00", the date as yymmdd, the batch payment reference and the deposit account.
QByteArray HeaderLine(const QDate &date, const QString &paymentReference, const QString &depositAccount);

// "10" with the fee code, the designated state (blank when the line is not
// per state), the application number in its nine-character form, the file
// reference and the amount per unit in cents.
QByteArray DetailLine(int feeCode, const QString &countryCode, const QString &appNumber,
                      const QString &fileReference, qint64 amountCents);

} // namespace DisketteLines
