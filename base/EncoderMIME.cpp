/*
 * Encodes bytes as Base64, three bytes to four characters of CodingTable, padding a final short
 * group with FillChar.
 */
#include "EncoderMIME.h"

#include <stdexcept>

TEncoderMIME::TEncoderMIME()
{
    CodingTable = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    FillChar = QLatin1Char('=');
}

QString TEncoderMIME::Encode(QIODevice &stream, qint64 count) const
{
    // Example: a count of 4 throws; AllBytes skips the check.
    if (count != AllBytes && count % 3 != 0)
        throw std::runtime_error("Uneven size in Encode.");
    // A count above what is available reads only what is left.
    const qint64 n = std::min(count, stream.bytesAvailable());
    if (n <= 0)
        return QString();
    return EncodeBytes(stream.read(n));
}

QString TEncoderMIME::EncodeBytes(const QByteArray &bytes) const
{
    QString text;
    // Four characters per started group: 5 bytes reserve 8.
    text.reserve(4 * ((bytes.size() + 2) / 3));
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const qsizetype left = bytes.size() - i;
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = left > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
        const auto b2 = left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0u;
        text.append(CodingTable.at(b0 >> 2));
        text.append(CodingTable.at(((b0 & 0x03) << 4) | (b1 >> 4)));
        // Example: the single byte 0x4D encodes as "TQ==".
        text.append(left > 1 ? CodingTable.at(((b1 & 0x0F) << 2) | (b2 >> 6)) : FillChar);
        text.append(left > 2 ? CodingTable.at(b2 & 0x3F) : FillChar);
    }
    return text;
}
