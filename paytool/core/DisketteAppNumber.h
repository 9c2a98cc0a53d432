#pragma once

#include <QString>

// The nine-character form of an application number in the diskette payment
// file: a JQ number without "JQ" and its point (JQ12345678.9 gives
// 123456789); a PCT number as office code, two-digit year and serial
// (PCT/JP2003/12345 gives JP0312345; from 2004 on the first digit of the
// six-digit serial is dropped: PCT/JP2004/012345 gives JP0412345).
QString DisketteAppNumber(const QString &number);
