#pragma once

#include <QByteArray>
#include <QString>

// Writes the tagged values of the dictionary stream. The normal writer puts
// every string as Windows-1252 bytes (tag 6 up to 255 bytes, else tag 12);
// the wide writer puts plain ASCII the same way and other text as UTF-8
// (tag 20) when that is shorter than UTF-16, else as UTF-16 (tag 18).
class TMLStreamWriter
{
public:
    explicit TMLStreamWriter(bool wide) : m_wide(wide) {}

    void WriteString(const QString &text);
    // In the smallest of tags 2, 3 and 4 that holds the value.
    void WriteInteger(qint32 value);
    void WriteBoolean(bool value);
    void WriteBinary(const QByteArray &bytes);
    void WriteListBegin();
    void WriteListEnd();
    void WriteShortStringNoTag(const QString &text);
    void WriteRaw(const QByteArray &bytes) { m_data.append(bytes); }

    const QByteArray &Data() const { return m_data; }

private:
    void writeLittleEndian(quint64 value, int bytes);
    void write8Bit(const QByteArray &bytes);

    bool m_wide;
    QByteArray m_data;
};
