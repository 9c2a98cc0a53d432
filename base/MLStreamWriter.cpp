/*
 * Builds a dictionary stream in memory, one tagged value per call, appending to the byte array
 * that Data returns. Lengths and numbers go out little-endian through writeLittleEndian, and 8-bit
 * strings go through write8Bit, which picks the short or long string tag by size.
 */
#include "MLStreamWriter.h"

#include "Windows1252.h"
#include "MLStreamReader.h"

#include <algorithm>

// Takes the low `bytes` bytes, lowest first. A negative qint32 widened to quint64 keeps its
// two's-complement low bytes, so -2 in one byte is 0xFE.
void TMLStreamWriter::writeLittleEndian(quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        m_data.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void TMLStreamWriter::write8Bit(const QByteArray &bytes)
{
    // 255 bytes still fit tag 6 with a one-byte length; 256 bytes go to tag 12 with a four-byte
    // length.
    if (bytes.size() <= 255) {
        m_data.append(char(TMLStreamReader::ShortString));
        writeLittleEndian(quint64(bytes.size()), 1);
    } else {
        m_data.append(char(TMLStreamReader::LongString));
        writeLittleEndian(quint64(bytes.size()), 4);
    }
    m_data.append(bytes);
}

void TMLStreamWriter::WriteString(const QString &text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!m_wide || ascii) {
        write8Bit(m_wide ? text.toLatin1() : Windows1252::encode(text));
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // UTF-8 is used only when it is strictly shorter than two bytes per UTF-16 unit. "café" is 5
    // bytes against 8 and goes as tag 20, while "é" is 2 against 2 and goes as tag 18.
    if (utf8.size() < 2 * text.size()) {
        m_data.append(char(TMLStreamReader::Utf8String));
        writeLittleEndian(quint64(utf8.size()), 4);
        m_data.append(utf8);
        return;
    }
    m_data.append(char(TMLStreamReader::WideString));
    // The count is in UTF-16 units, not bytes.
    writeLittleEndian(quint64(text.size()), 4);
    for (const QChar c : text)
        writeLittleEndian(c.unicode(), 2);
}

void TMLStreamWriter::WriteInteger(qint32 value)
{
    // 127 fits tag 2, 128 needs tag 3, and 40000 needs tag 4.
    if (value >= -128 && value <= 127) {
        m_data.append(char(TMLStreamReader::Int8));
        writeLittleEndian(quint64(value), 1);
    } else if (value >= -32768 && value <= 32767) {
        m_data.append(char(TMLStreamReader::Int16));
        writeLittleEndian(quint64(value), 2);
    } else {
        m_data.append(char(TMLStreamReader::Int32));
        writeLittleEndian(quint64(value), 4);
    }
}

void TMLStreamWriter::WriteBoolean(bool value)
{
    m_data.append(char(value ? TMLStreamReader::True : TMLStreamReader::False));
}

void TMLStreamWriter::WriteBinary(const QByteArray &bytes)
{
    m_data.append(char(TMLStreamReader::Binary));
    writeLittleEndian(quint64(bytes.size()), 4);
    m_data.append(bytes);
}

void TMLStreamWriter::WriteListBegin()
{
    m_data.append(char(TMLStreamReader::List));
}

void TMLStreamWriter::WriteListEnd()
{
    m_data.append(char(TMLStreamReader::EndOfList));
}

void TMLStreamWriter::WriteShortStringNoTag(const QString &text)
{
    // Cut to 255 bytes so the length fits its single byte; no tag precedes it.
    const QByteArray bytes = Windows1252::encode(text).left(255);
    writeLittleEndian(quint64(bytes.size()), 1);
    m_data.append(bytes);
}
