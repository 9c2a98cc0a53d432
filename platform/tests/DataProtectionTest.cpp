/*
 * Tests the protection of secrets under a key file. It covers round trips, the key file's creation
 * and access rights, a different result for each call, and the rejection of altered, truncated,
 * foreign-key or plain input. It also covers reading stored secrets in every accepted form. Each
 * fixture gets a key path in a fresh folder, below a config folder the fixture does not create.
 */
#include "DataProtection.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class DataProtectionTest : public ::testing::Test
{
protected:
    QString keyFile = TestEnvironment::freshDir(QStringLiteral("protection")) + QStringLiteral("/config/protection.key");
};

} // namespace

TEST_F(DataProtectionTest, ProtectedBlockOpensToTheSameBytes)
{
    // The inputs are an empty one, ASCII with a colon and a space, and non-ASCII bytes.
    for (const QByteArray &plain : {QByteArray(), QByteArray("s3cr:t pass"), QByteArray("\xc3\xa9t\xc3\xa9", 5)}) {
        const auto block = DataProtection::protect(plain, keyFile);
        ASSERT_TRUE(block.has_value());
        EXPECT_TRUE(DataProtection::isProtectedBlock(*block));
        // An empty plain text lies inside every block, so only a non-empty one is checked for
        // appearing in the clear.
        EXPECT_FALSE(block->contains(plain) && !plain.isEmpty());
        const auto opened = DataProtection::unprotect(*block, keyFile);
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(*opened, plain);
    }
}

TEST_F(DataProtectionTest, KeyFileIsMadeOnceWithOwnerOnlyAccess)
{
    ASSERT_TRUE(DataProtection::protect("a", keyFile).has_value());
    QFile key(keyFile);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QByteArray first = key.readAll();
    // The key is expected to hold 32 bytes. Once the mask clears the user bits, the owner's read
    // and write must be the only permissions left.
    EXPECT_EQ(first.size(), 32);
    EXPECT_EQ(QFileInfo(keyFile).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    key.close();

    ASSERT_TRUE(DataProtection::protect("b", keyFile).has_value());
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    // A second protect reuses the existing key file instead of replacing it.
    EXPECT_EQ(key.readAll(), first);
}

TEST_F(DataProtectionTest, EveryBlockHasItsOwnNonce)
{
    const auto one = DataProtection::protect("same", keyFile);
    const auto two = DataProtection::protect("same", keyFile);
    ASSERT_TRUE(one && two);
    EXPECT_NE(*one, *two);
}

TEST_F(DataProtectionTest, AlteredBlockDoesNotOpen)
{
    const auto block = DataProtection::protect("password", keyFile);
    ASSERT_TRUE(block.has_value());
    // Flipping the lowest bit of each byte in turn must make every variant fail, and so must
    // dropping the last byte.
    for (qsizetype i = 0; i < block->size(); ++i) {
        QByteArray altered = *block;
        altered[i] = char(altered[i] ^ 0x01);
        EXPECT_FALSE(DataProtection::unprotect(altered, keyFile).has_value()) << "byte " << i;
    }
    EXPECT_FALSE(DataProtection::unprotect(block->left(block->size() - 1), keyFile).has_value());
}

TEST_F(DataProtectionTest, BlockDoesNotOpenUnderAnotherKey)
{
    const auto block = DataProtection::protect("password", keyFile);
    ASSERT_TRUE(block.has_value());
    const QString otherKey = TestEnvironment::freshDir(QStringLiteral("other")) + QStringLiteral("/k.key");
    ASSERT_TRUE(DataProtection::protect("x", otherKey).has_value());
    EXPECT_FALSE(DataProtection::unprotect(*block, otherKey).has_value());
}

TEST_F(DataProtectionTest, OpeningWithoutKeyFileFailsAndMakesNoKey)
{
    const QString missing = TestEnvironment::freshDir(QStringLiteral("nokey")) + QStringLiteral("/none.key");
    // The text is four letters followed by forty filler bytes. Unprotect must fail on it without
    // creating the missing key.
    const QByteArray block = QByteArray("BVP1") + QByteArray(40, 'x');
    EXPECT_FALSE(DataProtection::unprotect(block, missing).has_value());
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(DataProtectionTest, PlainBytesAreNotAProtectedBlock)
{
    EXPECT_FALSE(DataProtection::isProtectedBlock("password"));
    EXPECT_FALSE(DataProtection::unprotect("password", keyFile).has_value());
}

TEST_F(DataProtectionTest, KeyFileThatIsAFolderGivesNoProtection)
{
    const QString folderKey = TestEnvironment::freshDir(QStringLiteral("folderkey"));
    // A folder at the key path cannot serve as the key file, so protect gives nothing.
    EXPECT_FALSE(DataProtection::protect("x", folderKey).has_value());
}

TEST_F(DataProtectionTest, StoredSecretsReadBackInEveryForm)
{
    const auto stored = DataProtection::storeSecret(QString::fromUtf8("pässword"), keyFile);
    ASSERT_TRUE(stored.has_value());
    // The stored form is Base64 of something other than the UTF-8 bytes, so the secret is not kept
    // in the clear.
    EXPECT_NE(QByteArray::fromBase64(stored->toLatin1()), QByteArray("p\xc3\xa4ssword"));
    QByteArray tampered = QByteArray::fromBase64(stored->toLatin1());
    tampered[6] = char(tampered[6] ^ 0x10);

    struct Case {
        const char *name;
        QString stored;
        QString secret;
    };
    // Plain Base64 still reads back, Windows-1252 bytes included. A tampered block, an empty text,
    // a three-character text or a non-Base64 character each give an empty secret.
    for (const Case &c : {Case{"protected", *stored, QString::fromUtf8("pässword")},
                          Case{"plain", QStringLiteral("c2VjcmV0"), QStringLiteral("secret")},
                          Case{"plain Windows-1252", QString::fromLatin1(QByteArray("gr\xfc\xdf").toBase64()),
                               QString::fromUtf8("grüß")},
                          Case{"tampered", QString::fromLatin1(tampered.toBase64()), QString()},
                          Case{"empty", QString(), QString()}, Case{"uneven", QStringLiteral("abc"), QString()},
                          Case{"not Base64", QStringLiteral("ab*d"), QString()}}) {
        EXPECT_EQ(DataProtection::readStoredSecret(c.stored, keyFile), c.secret) << c.name;
    }
}
