#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// A value of the dictionary stream that is not what was expected, or that
// would run past the end of the data.
class EStreamReadError : public std::runtime_error
{
public:
    EStreamReadError() : std::runtime_error("dictionary stream read error") {}
};

// Reads the tagged values of the class library's object-streaming format
// from bytes held in memory. No length is trusted: a length beyond the bytes
// left is a read error, never an allocation.
class TMLStreamReader
{
public:
    enum Tag : quint8 {
        EndOfList = 0, List = 1, Int8 = 2, Int16 = 3, Int32 = 4, Extended = 5, ShortString = 6,
        Ident = 7, False = 8, True = 9, Binary = 10, Set = 11, LongString = 12, Nil = 13,
        Collection = 14, Single = 15, Currency = 16, Date = 17, WideString = 18, Int64 = 19,
        Utf8String = 20, Double = 21,
    };

    explicit TMLStreamReader(const QByteArray &data) : m_data(data) {}

    bool AtEnd() const { return m_pos >= m_data.size(); }

    // Any of the four string tags; 8-bit strings are Windows-1252.
    QString ReadString();
    // Any of the three integer tags.
    qint32 ReadInteger();
    // True exactly when the tag is 9; any other tag reads as false.
    bool ReadBoolean();
    QByteArray ReadBinary();
    void ReadListBegin();
    // Consumes an end-of-list tag when one comes next.
    bool EndOfListNext();
    void ReadListEnd();

    // Raw pieces of a component record.
    QByteArray ReadRaw(qint64 count);
    QString ReadShortStringNoTag();
    quint8 ReadTag() { return ReadByte(); }
    // Skips one value of any kind the format knows, nesting at most
    // `depthLeft` lists or collections deep.
    void SkipValue(int depthLeft);

private:
    quint8 ReadByte();
    quint32 ReadUInt32();
    qint64 ReadSigned(int bytes);
    void need(qint64 count) const;
    void skipValueOfTag(quint8 tag, int depthLeft);

    const QByteArray m_data;
    qint64 m_pos = 0;
};
