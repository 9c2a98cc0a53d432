/*
 * Builds the Base64 lookup table once and decodes text in groups of four characters into up to
 * three bytes. TDecoderMIME copies the shared table into the base class's m_decodeTable in its
 * constructor. valueOf maps a character through that table. DecodeBytes strips low control
 * characters, checks the group count and assembles bytes, stopping a group early at the fill
 * character; DecodeToStream only forwards its result.
 */
#include "DecoderMIME.h"

#include <stdexcept>

namespace {

// Built once from the MIME alphabet: entry n - 1 belongs to character code n.
const std::array<quint8, 127> &mimeTable()
{
    // Indexed by character code minus one, so code 0 has no entry. 'A' (65) lands at index 64 with
    // value 0, and '/' gets 63.
    static const std::array<quint8, 127> table = [] {
        std::array<quint8, 127> t {};
        t.fill(TDecoder4to3::OutsideAlphabet);
        const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (quint8 v = 0; v < 64; ++v)
            t[static_cast<unsigned char>(alphabet[v]) - 1] = v;
        return t;
    }();
    return table;
}

} // namespace

quint8 TDecoder4to3::valueOf(QChar c) const
{
    const char16_t code = c.unicode();
    // Codes 0 and above 127 are rejected before indexing, so the table is never read out of range.
    if (code < 1 || code > m_decodeTable.size())
        return OutsideAlphabet;
    return m_decodeTable[code - 1];
}

TDecoderMIME::TDecoderMIME()
{
    m_decodeTable = mimeTable();
    FillChar = QLatin1Char('=');
}

QByteArray TDecoderMIME::DecodeBytes(const QString &text) const
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() > 30)
            kept.append(c);
    }
    // Throws before anything is produced, so no partial output exists. After stripping, "QUJD"
    // passes and "QUJ" throws.
    if (kept.size() % 4 != 0)
        throw std::runtime_error("Uneven size in DecodeToStream.");

    QByteArray bytes;
    bytes.reserve(kept.size() / 4 * 3);
    for (qsizetype i = 0; i < kept.size(); i += 4) {
        // A character outside the alphabet contributes its table value like
        // any other; only the bytes are cut to eight bits.
        const unsigned v0 = valueOf(kept[i]), v1 = valueOf(kept[i + 1]);
        const unsigned v2 = valueOf(kept[i + 2]), v3 = valueOf(kept[i + 3]);
        // Bits above eight are cut by the char cast. Example "QUI=": Q=16, U=20, I=8. The first
        // byte is (16<<2)|(20>>4)=65 ('A'), and the second is (320|2) cut to 66 ('B'). The '='
        // then ends the group.
        bytes.append(static_cast<char>((v0 << 2) | (v1 >> 4)));
        // The fill character is tested by the character itself, not by its table value. '=' is
        // outside the alphabet and has value 255, but it still ends the group here.
        if (kept[i + 2] == FillChar)
            continue;
        bytes.append(static_cast<char>((v1 << 4) | (v2 >> 2)));
        if (kept[i + 3] == FillChar)
            continue;
        bytes.append(static_cast<char>((v2 << 6) | v3));
    }
    return bytes;
}

void TDecoderMIME::DecodeToStream(const QString &text, QIODevice &stream) const
{
    const QByteArray bytes = DecodeBytes(text);
    if (!bytes.isEmpty())
        stream.write(bytes);
}
