#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

// The primitives the NTLM messages need, as our own code: OpenSSL 3 keeps MD4
// and single DES in its legacy provider only, which a default installation
// does not load.
class TEncryption
{
public:
    // Base64 with the RFC 4648 alphabet, "=" padding and no line breaks.
    static QByteArray Base64Encode(const QByteArray &data);
    // Strict decoding: only the alphabet, whole groups of four, padding only
    // at the end. Anything else gives no value.
    static std::optional<QByteArray> Base64Decode(const QByteArray &text);

    // MD4 (RFC 1320) in init / update / final steps over a context record.
    struct TMD4Context {
        std::array<std::uint32_t, 4> state{};
        std::uint64_t byteCount = 0;
        std::array<unsigned char, 64> buffer{};
    };
    static void MD4Init(TMD4Context &context);
    static void MD4Update(TMD4Context &context, const QByteArray &data);
    static QByteArray MD4Final(TMD4Context &context);
    static QByteArray MD4(const QByteArray &data);

    // DES (FIPS 46) of one 8-byte block under a 7-byte key, widened to 8
    // bytes by inserting a (parity) bit after every seven key bits.
    static QByteArray DesEncrypt(const QByteArray &key7, const QByteArray &block);
    // The same with a key that is 8 bytes wide already (parity bits ignored).
    static QByteArray DesEncryptBlock(const QByteArray &key8, const QByteArray &block);
    // The 7-to-8-byte key widening on its own.
    static QByteArray WidenDesKey(const QByteArray &key7);
};
