/*
 * Reads a tagged binary stream of property values from an in-memory byte array, advancing m_pos as
 * it goes. Each value begins with a one-byte tag that selects its layout. Every read passes
 * through need, which throws EStreamReadError before any byte past the end is touched, so a
 * truncated stream fails instead of reading beyond the data. Integers are little-endian, and
 * SkipValue passes over any value, nested lists and collections included, within a depth budget.
 */
#include "MLStreamReader.h"

#include "Windows1252.h"

void TMLStreamReader::need(qint64 count) const
{
    // Comparing against size - pos keeps pos + count from overflowing; a negative count is refused
    // as well.
    if (count < 0 || count > m_data.size() - m_pos)
        throw EStreamReadError();
}

quint8 TMLStreamReader::ReadByte()
{
    need(1);
    return static_cast<quint8>(m_data[m_pos++]);
}

qint64 TMLStreamReader::ReadSigned(int bytes)
{
    need(bytes);
    quint64 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= quint64(static_cast<quint8>(m_data[m_pos + i])) << (8 * i);
    m_pos += bytes;
    // Shifting moves the top byte's sign bit to bit 63, and the arithmetic shift back extends it.
    // Example: bytes FE FF with bytes = 2 give 0xFFFE, shift 48, result -2.
    const int shift = 64 - 8 * bytes;
    return static_cast<qint64>(value << shift) >> shift;
}

quint32 TMLStreamReader::ReadUInt32()
{
    return static_cast<quint32>(ReadSigned(4));
}

QByteArray TMLStreamReader::ReadRaw(qint64 count)
{
    need(count);
    const QByteArray bytes = m_data.mid(m_pos, count);
    m_pos += count;
    return bytes;
}

QString TMLStreamReader::ReadShortStringNoTag()
{
    // The length byte limits a short string to 255 bytes, decoded as Windows-1252.
    return Windows1252::decode(ReadRaw(ReadByte()));
}

QString TMLStreamReader::ReadString()
{
    switch (ReadByte()) {
    case ShortString:
        return ReadShortStringNoTag();
    case LongString:
        return Windows1252::decode(ReadRaw(ReadUInt32()));
    case Utf8String:
        return QString::fromUtf8(ReadRaw(ReadUInt32()));
    case WideString: {
        // UTF-16 little-endian text whose count is in characters; it is doubled in 64 bits, where
        // even 0xFFFFFFFF cannot overflow.
        const QByteArray bytes = ReadRaw(2 * qint64(ReadUInt32()));
        QString text(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(char16_t(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8)));
        return text;
    }
    default:
        throw EStreamReadError();
    }
}

qint32 TMLStreamReader::ReadInteger()
{
    switch (ReadByte()) {
    case Int8:
        // Each width is sign-extended, so an Int8 byte 0xFF reads as -1.
        return static_cast<qint32>(ReadSigned(1));
    case Int16:
        return static_cast<qint32>(ReadSigned(2));
    case Int32:
        return static_cast<qint32>(ReadSigned(4));
    default:
        throw EStreamReadError();
    }
}

bool TMLStreamReader::ReadBoolean()
{
    // Only the True tag gives true; any other byte, False or not, gives false without error.
    return ReadByte() == True;
}

QByteArray TMLStreamReader::ReadBinary()
{
    if (ReadByte() != Binary)
        throw EStreamReadError();
    return ReadRaw(ReadUInt32());
}

void TMLStreamReader::ReadListBegin()
{
    if (ReadByte() != List)
        throw EStreamReadError();
}

bool TMLStreamReader::EndOfListNext()
{
    need(1);
    // The byte is only peeked at unless it is the end marker, so the caller can read the next item
    // itself.
    if (static_cast<quint8>(m_data[m_pos]) != EndOfList)
        return false;
    ++m_pos;
    return true;
}

void TMLStreamReader::ReadListEnd()
{
    if (ReadByte() != EndOfList)
        throw EStreamReadError();
}

void TMLStreamReader::SkipValue(int depthLeft)
{
    skipValueOfTag(ReadByte(), depthLeft);
}

void TMLStreamReader::skipValueOfTag(quint8 tag, int depthLeft)
{
    switch (tag) {
    case EndOfList:
    case False:
    case True:
    case Nil:
        return;
    case Int8:
        ReadRaw(1);
        return;
    case Int16:
        ReadRaw(2);
        return;
    case Int32:
    case Single:
        ReadRaw(4);
        return;
    case Currency:
    case Date:
    case Int64:
    case Double:
        ReadRaw(8);
        return;
    case Extended:
        ReadRaw(10);
        return;
    case ShortString:
    case Ident:
        ReadRaw(ReadByte());
        return;
    case Binary:
    case LongString:
    case Utf8String:
        ReadRaw(ReadUInt32());
        return;
    case WideString:
        ReadRaw(2 * qint64(ReadUInt32()));
        return;
    case Set:
        // Each set element is a short name: a length byte followed by that many bytes, and a zero
        // length ends the set. m_pos - 1 reads again the length byte just taken.
        while (ReadByte() != 0)
            ReadRaw(static_cast<quint8>(m_data[m_pos - 1]));
        return;
    case List:
        // depthLeft limits nesting, so deeply nested lists throw instead of exhausting the call
        // stack.
        if (depthLeft <= 0)
            throw EStreamReadError();
        while (!EndOfListNext())
            SkipValue(depthLeft - 1);
        return;
    case Collection:
        if (depthLeft <= 0)
            throw EStreamReadError();
        // Items, each an optional order value, then its properties as a list
        // of name and value pairs.
        while (!EndOfListNext()) {
            quint8 itemTag = ReadByte();
            // An integer tag before an item is its optional order value; it is skipped, and the
            // tag that follows must open the item's property list.
            if (itemTag == Int8 || itemTag == Int16 || itemTag == Int32) {
                skipValueOfTag(itemTag, depthLeft - 1);
                itemTag = ReadByte();
            }
            if (itemTag != List)
                throw EStreamReadError();
            while (!EndOfListNext()) {
                // Property names are short strings without a tag byte; their text is discarded.
                ReadShortStringNoTag();
                SkipValue(depthLeft - 1);
            }
        }
        return;
    default:
        throw EStreamReadError();
    }
}
