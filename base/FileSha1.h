#pragma once

#include <QByteArrayView>
#include <QString>

// The bytes as upper-case hexadecimal, two digits each, ":" between bytes
// (0x0A 0xFF 0x3C give "0A:FF:3C").
QString BufferToHexStr(QByteArrayView buffer);

// The SHA-1 digest of the whole file in the form of BufferToHexStr: the
// identity of a template file. "" when the file cannot be opened or read
// (callers take "" as "no fingerprint").
QString FileSha1Hex(const QString &fileName);
