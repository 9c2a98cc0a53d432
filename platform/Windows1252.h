#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The Windows-1252 code page of CSV, diskette and saved log files, both ways.
namespace Windows1252 {

// Every byte maps to one character; the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of
// the same number, as Windows does.
QString decode(QByteArrayView bytes);

// One byte per character; a character the code page cannot hold becomes "?".
QByteArray encode(QStringView text);

// An imported file: UTF-8 when it starts with the UTF-8 byte-order mark (the
// mark skipped), else Windows-1252.
QString decodeImported(QByteArrayView bytes);

} // namespace Windows1252
