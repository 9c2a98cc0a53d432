#include "TEncryption.h"

#include "CryptoLibrary.h"

#include <cstdint>
#include <memory>

namespace {

// The library's objects of one DES encryption, freed through the library.
struct TDesObjects {
    const TCryptoFunctions &f;
    OSSL_LIB_CTX *libraryContext = nullptr;
    OSSL_PROVIDER *legacy = nullptr;
    EVP_CIPHER *cipher = nullptr;
    EVP_CIPHER_CTX *context = nullptr;

    ~TDesObjects()
    {
        if (context)
            f.EVP_CIPHER_CTX_free(context);
        if (cipher)
            f.EVP_CIPHER_free(cipher);
        if (legacy)
            f.OSSL_PROVIDER_unload(legacy);
        if (libraryContext)
            f.OSSL_LIB_CTX_free(libraryContext);
    }
};

} // namespace

QByteArray TEncryption::Base64Encode(const QByteArray &data)
{
    return data.toBase64();
}

std::optional<QByteArray> TEncryption::Base64Decode(const QByteArray &text)
{
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // Qt also takes a text without its padding, or with bits set below the
    // last whole byte; only the one text that encodes the bytes counts.
    if (!decoded || decoded.decoded.toBase64() != text)
        return std::nullopt;
    return decoded.decoded;
}

void TEncryption::MD4Init(TMD4Context &context)
{
    context.hash.reset();
}

void TEncryption::MD4Update(TMD4Context &context, const QByteArray &data)
{
    context.hash.addData(data);
}

QByteArray TEncryption::MD4Final(TMD4Context &context)
{
    const QByteArray digest = context.hash.result();
    context.hash.reset(); // no hash state lingers in the caller's record
    return digest;
}

QByteArray TEncryption::MD4(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md4);
}

QByteArray TEncryption::WidenDesKey(const QByteArray &key7)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 7; ++i)
        bits = (bits << 8) | static_cast<unsigned char>(key7.at(i));
    QByteArray key8(8, '\0');
    for (int i = 0; i < 8; ++i)
        key8[i] = char(((bits >> (49 - 7 * i)) & 0x7Fu) << 1);
    return key8;
}

QByteArray TEncryption::DesEncrypt(const QByteArray &key7, const QByteArray &block)
{
    return DesEncryptBlock(WidenDesKey(key7), block);
}

QByteArray TEncryption::DesEncryptBlock(const QByteArray &key8, const QByteArray &block)
{
    if (key8.size() < 8 || block.size() < 8 || !TCryptoLibrary::LoadOpenSSL())
        return {};
    // A context of its own: the legacy provider loaded into the default
    // one would keep the default provider from loading there.
    TDesObjects des {TCryptoLibrary::Functions()};
    const TCryptoFunctions &f = des.f;
    des.libraryContext = f.OSSL_LIB_CTX_new();
    if (des.libraryContext)
        des.legacy = f.OSSL_PROVIDER_load(des.libraryContext, "legacy");
    if (des.legacy)
        des.cipher = f.EVP_CIPHER_fetch(des.libraryContext, "DES-ECB", nullptr);
    if (des.cipher)
        des.context = f.EVP_CIPHER_CTX_new();
    if (!des.context)
        return {};
    const auto *key = reinterpret_cast<const unsigned char *>(key8.constData());
    QByteArray result(8, '\0');
    int written = 0;
    if (f.EVP_EncryptInit_ex(des.context, des.cipher, nullptr, key, nullptr) != 1
        || f.EVP_CIPHER_CTX_set_padding(des.context, 0) != 1
        || f.EVP_EncryptUpdate(des.context, reinterpret_cast<unsigned char *>(result.data()), &written,
                               reinterpret_cast<const unsigned char *>(block.constData()), 8)
               != 1
        || written != 8)
        return {};
    return result;
}
