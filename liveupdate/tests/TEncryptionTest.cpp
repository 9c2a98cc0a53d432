/*
 * Checks the MD4, DES and Base64 helpers of TEncryption against known vectors, a running openssl
 * process and strict decoding cases, then the NTLM helpers built on them: NT and LM responses,
 * UTF-16 text, and the parsing and building of the type 1, 2 and 3 messages. The DES and NTLM
 * results depend on the crypto library that TCryptoLibrary loads. One test points it at a library
 * name that cannot load and then resets it with an empty name, so the tests after it see the
 * normal library again.
 */
#include "TEncryption.h"
#include "TNTLM.h"

#include "CryptoLibrary.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Decodes a hex literal into raw bytes, taking upper- and lower-case digits alike, since the
// vectors below mix both.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

} // namespace

TEST(TEncryptionTest, Md4MatchesTheRfcVectors)
{
    // Digests are compared as lower-case hex, the case toHex produces; the last input is eighty
    // characters, more than one 64-byte MD4 block.
    EXPECT_EQ(TEncryption::MD4("").toHex(), "31d6cfe0d16ae931b73c59d7e0c089c0");
    EXPECT_EQ(TEncryption::MD4("abc").toHex(), "a448017aaf21d8525fc10ae87aa6729d");
    EXPECT_EQ(TEncryption::MD4("message digest").toHex(), "d9130a8164549fe818874806e1c7014b");
    EXPECT_EQ(TEncryption::MD4("12345678901234567890123456789012345678901234567890123456789012345678901234567890")
                  .toHex(),
              "e33b4ddc9c38f2199c3e7b164fcc0536");
}

TEST(TEncryptionTest, Md4StepsGiveTheSameDigestWhateverTheChunks)
{
    const QByteArray text(200, 'x');
    // Chunk sizes below, at and above the 64-byte MD4 block make the context carry partial blocks
    // across MD4Update calls.
    for (const int chunk : {1, 7, 55, 56, 63, 64, 65}) {
        TEncryption::TMD4Context context;
        TEncryption::MD4Init(context);
        for (qsizetype i = 0; i < text.size(); i += chunk)
            TEncryption::MD4Update(context, text.mid(i, chunk));
        // Hashing in steps must give the one-call digest; the chunk size is printed on failure.
        EXPECT_EQ(TEncryption::MD4Final(context), TEncryption::MD4(text)) << chunk;
    }
}

TEST(TEncryptionTest, DesMatchesThePublishedVector)
{
    // The key and block are written in upper-case hex, so the result is upper-cased before it is
    // compared.
    EXPECT_EQ(TEncryption::DesEncryptBlock(hex("133457799BBCDFF1"), hex("0123456789ABCDEF")).toHex().toUpper(),
              "85E813540F0AB405");
}

// The openssl tool with its legacy provider encrypts as we do, for keys
// of every kind: random, all ones (a weak key), parity bits set or not.
TEST(TEncryptionTest, DesAgreesWithTheOpensslTool)
{
    // Five random keys join the three fixed ones on each run, so a failure prints the key in hex
    // to make it reproducible.
    QList<QByteArray> keys {hex("FFFFFFFFFFFFFFFF"), hex("0101010101010101"), hex("133457799BBCDFF0")};
    for (int i = 0; i < 5; ++i) {
        QByteArray key(8, '\0');
        // Two 32-bit random words fill the eight key bytes.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(key.data()), 2);
        keys.append(key);
    }
    const QByteArray block = hex("4b47532140232425");
    for (const QByteArray &key : keys) {
        QProcess openssl;
        // -nopad makes openssl encrypt just the one 8-byte block with no padding block, so its
        // output can be compared byte for byte; the legacy provider supplies DES and the default
        // one is loaded beside it.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("enc"), QStringLiteral("-des-ecb"), QStringLiteral("-provider"),
                       QStringLiteral("legacy"), QStringLiteral("-provider"), QStringLiteral("default"),
                       QStringLiteral("-nopad"), QStringLiteral("-K"), QString::fromLatin1(key.toHex())});
        ASSERT_TRUE(openssl.waitForStarted());
        openssl.write(block);
        // Closing stdin ends openssl's input; without it the process waits for more data and
        // waitForFinished times out.
        openssl.closeWriteChannel();
        // Waits at most 30 seconds; a nonzero exit prints openssl's stderr.
        ASSERT_TRUE(openssl.waitForFinished(30000));
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().constData();
        EXPECT_EQ(TEncryption::DesEncryptBlock(key, block), openssl.readAllStandardOutput()) << key.toHex().constData();
    }
}

// Without the crypto library there is no DES, and no NTLM response made
// of something else.
TEST(TEncryptionTest, WithoutTheCryptoLibraryThereIsNoResponse)
{
    // A library name that cannot load makes DES unavailable, and each call then returns an empty
    // result rather than a value computed some other way.
    TCryptoLibrary::setLibraryNameForTests(QStringLiteral("libno-such-crypto.so.3"));
    EXPECT_TRUE(TEncryption::DesEncryptBlock(hex("133457799BBCDFF1"), hex("0123456789ABCDEF")).isEmpty());
    EXPECT_TRUE(TNTLM::NtResponse(QStringLiteral("password"), hex("0123456789abcdef")).isEmpty());
    EXPECT_TRUE(TNTLM::LmResponse(QStringLiteral("password"), hex("0123456789abcdef")).isEmpty());
    // An empty name restores the normal library, and the last check shows DES works again before
    // the test ends.
    TCryptoLibrary::setLibraryNameForTests(QString());
    EXPECT_EQ(TEncryption::DesEncryptBlock(hex("133457799BBCDFF1"), hex("0123456789ABCDEF")).toHex(), "85e813540f0ab405");
}

TEST(TEncryptionTest, SevenByteKeysAreWidenedWithABitAfterEverySeven)
{
    // All-ones input shows the low bit of each output byte stays zero: the 56 key bits fill the
    // top seven bits of every byte.
    EXPECT_EQ(TEncryption::WidenDesKey(hex("FFFFFFFFFFFFFF")).toHex(), "fefefefefefefefe");
    EXPECT_EQ(TEncryption::WidenDesKey(hex("00000000000000")).toHex(), "0000000000000000");
    // 0x80 in the first byte is the top key bit; 0x01 in the last the lowest.
    EXPECT_EQ(TEncryption::WidenDesKey(hex("80000000000001")).toHex(), "8000000000000002");
    // DES ignores the low bit of each key byte, so the all-ones 8-byte key, which differs from the
    // widened FE bytes only there, must give the same block.
    EXPECT_EQ(TEncryption::DesEncrypt(hex("FFFFFFFFFFFFFF"), hex("0000000000000000")),
              TEncryption::DesEncryptBlock(hex("FFFFFFFFFFFFFFFF"), hex("0000000000000000")));
}

TEST(TEncryptionTest, Base64RoundTripsWithPadding)
{
    // Each case is checked both ways; the last holds a zero byte, so it is built with an explicit
    // length and not cut at the NUL.
    const struct {
        QByteArray plain;
        QByteArray encoded;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
                 {QByteArray("\xff\xfe\x00", 3), "//4A"}};
    for (const auto &c : cases) {
        EXPECT_EQ(TEncryption::Base64Encode(c.plain), c.encoded);
        EXPECT_EQ(TEncryption::Base64Decode(c.encoded), c.plain) << c.encoded.constData();
    }
}

TEST(TEncryptionTest, Base64DecodingIsStrict)
{
    // Rejected: a length not a multiple of four, data after padding, three padding characters, a
    // line break, a blank, unused bits that are not zero ('h' after 'Z' leaves a set bit where 'g'
    // leaves none), padding in the middle, and the URL-safe alphabet.
    for (const QByteArray &bad : {QByteArray("Zg="), QByteArray("Zg=a"), QByteArray("Z==="), QByteArray("Zm9v\r\n"),
                                 QByteArray("Zm 9"), QByteArray("Zh=="), QByteArray("Zg==Zg=="), QByteArray("Zm-_")})
        EXPECT_FALSE(TEncryption::Base64Decode(bad).has_value()) << bad.constData();
}

TEST(TNTLMTest, ResponsesMatchThePublishedNtlmV1Example)
{
    const QByteArray challenge = hex("0123456789abcdef");
    // Each response is 24 bytes, 48 hex digits, over the same 8-byte challenge.
    EXPECT_EQ(TNTLM::NtResponse(QStringLiteral("Password"), challenge).toHex(),
              "67c43011f30298a2ad35ece64f16331c44bdbed927841f94");
    EXPECT_EQ(TNTLM::LmResponse(QStringLiteral("Password"), challenge).toHex(),
              "98def7b87f88aa5dafe2df779688a172def11c7d5ccdef13");
}

TEST(TNTLMTest, LmResponseIgnoresCaseAndCharactersAfterTheFourteenth)
{
    const QByteArray challenge = hex("0123456789abcdef");
    // LM upper-cases the password and uses only its first fourteen characters, so each pair must
    // match.
    EXPECT_EQ(TNTLM::LmResponse(QStringLiteral("password"), challenge),
              TNTLM::LmResponse(QStringLiteral("PASSWORD"), challenge));
    EXPECT_EQ(TNTLM::LmResponse(QStringLiteral("ABCDEFGHIJKLMNxyz"), challenge),
              TNTLM::LmResponse(QStringLiteral("ABCDEFGHIJKLMN"), challenge));
}

TEST(TNTLMTest, ToUnicodeIsUtf16LittleEndian)
{
    // Each UTF-16 code unit is written low byte first: 'A' becomes 41 00 and U+20AC becomes ac 20.
    EXPECT_EQ(TNTLM::ToUnicode(QStringLiteral("Ab")), QByteArray("A\0b\0", 4));
    EXPECT_EQ(TNTLM::ToUnicode(QStringLiteral("\u20ac")), QByteArray("\xac\x20", 2));
    // A character outside the basic plane travels as its surrogate pair.
    EXPECT_EQ(TNTLM::ToUnicode(QString::fromUcs4(U"\U0001F600")).toHex(), "3dd800de");
    // The NT hash is MD4 of that text: "€" must not hash as a one-byte character.
    EXPECT_NE(TNTLM::NtResponse(QStringLiteral("\u20ac"), hex("0123456789abcdef")),
              TNTLM::NtResponse(QStringLiteral("\u00ac"), hex("0123456789abcdef")));
}

TEST(TNTLMTest, Type1IsThePublishedNegotiateMessage)
{
    // BuildType1 takes no input, so its message is one fixed base64 string.
    EXPECT_EQ(TNTLM::BuildType1(), "TlRMTVNTUAABAAAAB4IAAAAAAAAgAAAAAAAAACAAAAA=");
}

TEST(TNTLMTest, Type2GivesTheChallengeOnlyWhenWellFormed)
{
    // A minimal 40-byte type 2 message: the 8-byte signature, type 2 at offset 8, twelve zero
    // bytes, the challenge at offsets 24 to 31, then eight zero bytes.
    QByteArray type2("NTLMSSP\0", 8);
    type2 += QByteArray("\x02\x00\x00\x00", 4) + QByteArray(12, '\0') + hex("0123456789abcdef")
             + QByteArray(8, '\0');
    EXPECT_EQ(TNTLM::ParseType2(TEncryption::Base64Encode(type2)), hex("0123456789abcdef"));

    // Each bad input spoils one thing: the type, the signature's final NUL, a length of 31 that
    // cuts the challenge's last byte, text that is not base64, a trailing character, and empty
    // input.
    QByteArray wrongType = type2;
    wrongType[8] = 3;
    QByteArray wrongSignature = type2;
    wrongSignature[7] = 'X';
    for (const QByteArray &bad : {TEncryption::Base64Encode(wrongType), TEncryption::Base64Encode(wrongSignature),
                                  TEncryption::Base64Encode(type2.left(31)), QByteArray("not base64!"),
                                  TEncryption::Base64Encode(type2) + "x", QByteArray()})
        EXPECT_FALSE(TNTLM::ParseType2(bad).has_value()) << bad.constData();
}

TEST(TNTLMTest, Type3LaysOutItsBuffersInOrder)
{
    const QByteArray challenge = hex("0123456789abcdef");
    const QByteArray message = *TEncryption::Base64Decode(
        TNTLM::BuildType3(QStringLiteral("corp"), QStringLiteral("ws1"), challenge, QStringLiteral("Password"),
                          QStringLiteral("alice")));
    // Little-endian field readers; a security buffer at offset at holds a 16-bit length, a 16-bit
    // maximum length and a 32-bit offset into the message, which buffer() uses to cut out its
    // bytes.
    auto u16 = [&message](int at) { return qFromLittleEndian<quint16>(message.constData() + at); };
    auto u32 = [&message](int at) { return qFromLittleEndian<quint32>(message.constData() + at); };
    auto buffer = [&](int at) { return message.mid(u32(at + 4), u16(at)); };

    EXPECT_TRUE(message.startsWith(QByteArray("NTLMSSP\0", 8)));
    // The type at offset 8 and the flag word at offset 60 are fixed values; the header ends at 64,
    // where the domain starts.
    EXPECT_EQ(u32(8), 3u);
    EXPECT_EQ(u32(60), 0x00008201u);
    EXPECT_EQ(u32(32), 64u); // domain first, right after the header
    // The domain and workstation are sent upper-cased in UTF-16, while the user name keeps its
    // case.
    EXPECT_EQ(buffer(28), TNTLM::ToUnicode(QStringLiteral("CORP")));
    EXPECT_EQ(buffer(36), TNTLM::ToUnicode(QStringLiteral("alice")));
    EXPECT_EQ(buffer(44), TNTLM::ToUnicode(QStringLiteral("WS1")));
    const QByteArray nt = TNTLM::NtResponse(QStringLiteral("Password"), challenge);
    EXPECT_EQ(buffer(20), nt);
    EXPECT_EQ(buffer(12), nt); // no crackable LM response on the wire
    // In the payload the LM buffer comes after the workstation name and before the NT buffer.
    EXPECT_LT(u32(12 + 4), u32(20 + 4));
    EXPECT_GT(u32(12 + 4), u32(44 + 4));
    // The session-key buffer at 52 is empty, and its offset at 56 points to the end of the
    // message.
    EXPECT_EQ(u16(52), 0);
    EXPECT_EQ(u32(56), quint32(message.size()));
    // Each buffer's maximum length equals its length.
    for (const int at : {12, 20, 28, 36, 44})
        EXPECT_EQ(u16(at), u16(at + 2)) << at;
}
