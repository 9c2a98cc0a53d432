#pragma once

#include <QIODevice>
#include <QString>

// Encodes bytes in groups of three into four characters of an alphabet.
class TEncoder3to4
{
public:
    virtual ~TEncoder3to4() = default;

    QString CodingTable;
    QChar FillChar;
};

// Standard MIME Base64 (RFC 2045): one line, no breaks, "=" padding.
class TEncoderMIME : public TEncoder3to4
{
public:
    // The count that asks for every byte left in the stream.
    static constexpr qint64 AllBytes = 2147483647;

    TEncoderMIME();

    // Encodes `count` bytes from the stream's current position, or every
    // remaining byte for AllBytes. Any other count must be a multiple of 3
    // ("Uneven size in Encode.").
    QString Encode(QIODevice &stream, qint64 count = AllBytes) const;

    // The Base64 text of `bytes`.
    QString EncodeBytes(const QByteArray &bytes) const;
};
