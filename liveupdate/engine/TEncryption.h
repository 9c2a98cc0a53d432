#pragma once

#include <QByteArray>
#include <QCryptographicHash>

#include <optional>

// The primitives the NTLM messages need, from the libraries: Base64 and MD4
// from Qt, DES from the crypto library loaded at run time (TCryptoLibrary),
// whose OpenSSL 3 keeps single DES in its legacy provider only.
class TEncryption
{
public:
    // Base64 with the RFC 4648 alphabet, "=" padding and no line breaks.
    static QByteArray Base64Encode(const QByteArray &data);
    // Strict decoding: only the alphabet, whole groups of four, padding only
    // at the end, as Base64Encode writes it. Anything else gives no value.
    static std::optional<QByteArray> Base64Decode(const QByteArray &text);

    // MD4 (RFC 1320) in init / update / final steps over a context record.
    struct TMD4Context {
        QCryptographicHash hash {QCryptographicHash::Md4};
    };
    static void MD4Init(TMD4Context &context);
    static void MD4Update(TMD4Context &context, const QByteArray &data);
    static QByteArray MD4Final(TMD4Context &context);
    static QByteArray MD4(const QByteArray &data);

    // DES (FIPS 46) of one 8-byte block under a 7-byte key, widened to 8
    // bytes by inserting a (parity) bit after every seven key bits. Empty
    // when the crypto library or its legacy provider cannot be loaded.
    static QByteArray DesEncrypt(const QByteArray &key7, const QByteArray &block);
    // The same with a key that is 8 bytes wide already (parity bits ignored).
    static QByteArray DesEncryptBlock(const QByteArray &key8, const QByteArray &block);
    // The 7-to-8-byte key widening on its own.
    static QByteArray WidenDesKey(const QByteArray &key7);
};
