#pragma once

#include <QIODevice>
#include <QString>

#include <array>

// Decodes groups of four alphabet characters into three bytes through a
// table of the character codes 1 to 127.
class TDecoder4to3
{
public:
    // The table entry of a character outside the alphabet.
    static constexpr quint8 OutsideAlphabet = 255;

    virtual ~TDecoder4to3() = default;

    QChar FillChar;

protected:
    // The 6-bit value of a character; OutsideAlphabet for every character
    // the table does not hold, codes above 127 included.
    quint8 valueOf(QChar c) const;

    std::array<quint8, 127> m_decodeTable {};
};

// Standard MIME Base64 decoding. Control characters (codes 30 and below)
// are dropped first; what remains must come in groups of four. Written here,
// not with Qt's decoder, because values the older programs stored decode
// this leniently: Qt refuses or skips what this takes at its table value.
class TDecoderMIME : public TDecoder4to3
{
public:
    TDecoderMIME();

    // Writes the decoded bytes at the stream's current position in one write.
    // Raises "Uneven size in DecodeToStream." and leaves the stream unchanged
    // when the text does not come in groups of four.
    void DecodeToStream(const QString &text, QIODevice &stream) const;

    QByteArray DecodeBytes(const QString &text) const;
};
