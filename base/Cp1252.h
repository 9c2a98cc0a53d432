#pragma once

#include <QByteArray>
#include <QString>

// The Windows-1252 code page, both ways. The dictionary's 8-bit strings and
// the older Base64 settings values are stored in it.
namespace Cp1252 {

// Every character Windows-1252 cannot hold becomes "?".
QByteArray encode(const QString &text);

// The five bytes the code page leaves undefined map to the C1 control
// characters of the same value, as Windows does, so every byte reads back.
QString decode(const QByteArray &bytes);

} // namespace Cp1252
