/*
 * Checks the Windows-1252 conversions: decoding and encoding round-trip, characters the code page
 * lacks become "?", and imported files that start with a UTF-8 byte order mark are read as UTF-8.
 */
#include "Windows1252.h"

#include <gtest/gtest.h>

TEST(Windows1252, EveryDefinedByteRoundTrips)
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        if (byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D)
            all.append(char(byte));
    const QString text = Windows1252::decode(all);
    ASSERT_EQ(text.size(), all.size());
    EXPECT_EQ(Windows1252::encode(text), all);
}

TEST(Windows1252, KnownCharactersAndWhatItCannotHold)
{
    EXPECT_EQ(Windows1252::decode("\x80\x8A\x9F\xE9"), QStringLiteral("€ŠŸé"));
    EXPECT_EQ(Windows1252::encode(QStringLiteral("€ Ā ✓")), QByteArray("\x80 ? ?"));
    // A character outside the basic plane is one "?", not two.
    EXPECT_EQ(Windows1252::encode(QString::fromUcs4(U"a\U0001F600b")), QByteArray("a?b"));
}

TEST(Windows1252, ImportedFileWithByteOrderMarkIsUtf8)
{
    EXPECT_EQ(Windows1252::decodeImported("\xEF\xBB\xBF\xE2\x82\xAC;x"), QStringLiteral("€;x"));
    EXPECT_EQ(Windows1252::decodeImported("\x80;x"), QStringLiteral("€;x"));
    // Without the mark, the same UTF-8 bytes are read as three Windows-1252 characters.
    EXPECT_EQ(Windows1252::decodeImported("\xE2\x82\xAC"), QStringLiteral("â‚¬"));
}
