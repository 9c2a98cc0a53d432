/*
 * Converts between bytes and text with one 32-entry table for 0x80..0x9F; every other byte is the
 * character of the same number. Decoding looks each byte up directly. Encoding passes ASCII and
 * 0xA0..0xFF through and finds the rest in a reverse hash built once from the same table, so both
 * directions agree.
 */
#include "Windows1252.h"

#include <QHash>

#include <array>

namespace {

// 0x80..0x9F; the undefined bytes keep their own number.
constexpr std::array<char16_t, 32> highControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t characterOf(uchar byte)
{
    return byte >= 0x80 && byte <= 0x9F ? highControlRange[byte - 0x80] : char16_t(byte);
}

const QHash<char32_t, char> &bytesOfSpecialCharacters()
{
    static const QHash<char32_t, char> table = [] {
        QHash<char32_t, char> result;
        // Undefined bytes map to themselves in the table, so the reverse hash also gives them back
        // their own byte.
        for (int byte = 0x80; byte <= 0x9F; ++byte)
            result.insert(highControlRange[byte - 0x80], char(byte));
        return result;
    }();
    return table;
}

char byteOf(char32_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return char(character);
    return bytesOfSpecialCharacters().value(character, '?');
}

} // namespace

namespace Windows1252 {

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(characterOf(uchar(bytes[i])));
    return text;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t character = text[i].unicode();
        // A valid surrogate pair is read as one character, so a character beyond 16 bits becomes a
        // single "?"; a lone surrogate is looked up alone and also becomes "?".
        if (QChar::isHighSurrogate(character) && i + 1 < text.size()
            && text[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        bytes.append(byteOf(character));
    }
    return bytes;
}

QString decodeImported(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    return decode(bytes);
}

} // namespace Windows1252
