/*
 * Tests the base64 helpers and TEncoderMIME/TDecoderMIME against Python's base64 module. They also
 * cover padding, line breaks inside encoded text, uneven sizes, the Windows-1252 form of texts, a
 * failed decode that leaves its stream alone, encoding counts beyond the end of the data, and
 * characters outside the alphabet.
 */
#include "Base64.h"
#include "DecoderMIME.h"
#include "EncoderMIME.h"

#include <QBuffer>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Returns what() of a thrown std::exception, or an empty string when nothing was thrown. Other
// exception types are not caught.
QString exceptionText(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Asks Python's base64 module for the encoding of each hex line.
QStringList pythonBase64(const QStringList &hexLines)
{
    QProcess python;
    // python3 is started from the PATH. Its script turns each hex line back into bytes and prints
    // their base64.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import base64,sys\n"
                                 "for line in sys.stdin.read().split('\\n'):\n"
                                 "    print(base64.b64encode(bytes.fromhex(line)).decode())\n")});
    // Python splits its input on "\n", so each buffer gives exactly one output line. The empty
    // buffer gives an empty line.
    python.write(hexLines.join(QLatin1Char('\n')).toLatin1());
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished(30000));
    QStringList lines = QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    // print ends the last line with a newline, which leaves one empty string after the split.
    // Removing it keeps the counts equal.
    lines.removeLast();
    return lines;
}

} // namespace

TEST(Base64, AgreesWithPythonOnRandomBuffers)
{
    // The fixed seed makes every run use the same buffers.
    QRandomGenerator random(20240101);
    QList<QByteArray> buffers;
    QStringList hex;
    // There are 101 buffers of 0 to 100 bytes, so every remainder of the length modulo 3 appears
    // many times.
    for (int length = 0; length <= 100; ++length) {
        QByteArray bytes(length, Qt::Uninitialized);
        for (auto &b : bytes)
            b = static_cast<char>(random.bounded(256));
        buffers.append(bytes);
        hex.append(QString::fromLatin1(bytes.toHex()));
    }
    const QStringList expected = pythonBase64(hex);
    // ASSERT stops the test before expected[i] could be read out of range.
    ASSERT_EQ(expected.size(), buffers.size());
    for (int i = 0; i < buffers.size(); ++i) {
        QBuffer in(&buffers[i]);
        in.open(QIODevice::ReadOnly);
        const QString encoded = StreamToBase64(in);
        EXPECT_EQ(encoded, expected[i]) << "length " << i;

        QByteArray decoded;
        QBuffer out(&decoded);
        out.open(QIODevice::WriteOnly);
        // Decoding starts from Python's text, so each direction is checked against the reference
        // on its own.
        Base64ToStream(expected[i], out);
        EXPECT_EQ(decoded, buffers[i]) << "length " << i;
    }
}

TEST(Base64, TextCases)
{
    EXPECT_EQ(StrToBase64(QStringLiteral("abc")), QStringLiteral("YWJj"));
    // Two bytes give three characters and one "=", and one byte gives two characters and "==".
    EXPECT_EQ(StrToBase64(QStringLiteral("ab")), QStringLiteral("YWI="));
    EXPECT_EQ(StrToBase64(QStringLiteral("a")), QStringLiteral("YQ=="));
    EXPECT_EQ(StrToBase64(QString()), QString());
    EXPECT_EQ(Base64ToStr(QString()), QString());
    // The CR LF inside the input is skipped, so this decodes like "YWJj".
    EXPECT_EQ(Base64ToStr(QStringLiteral("YW\r\nJj")), QStringLiteral("abc"));
}

TEST(Base64, TextsTravelAsWindows1252Bytes)
{
    // "ä€" is E4 80 in Windows-1252: 5IA= (its UTF-8 form would be longer).
    EXPECT_EQ(StrToBase64(QStringLiteral("\u00e4\u20ac")), QStringLiteral("5IA="));
    EXPECT_EQ(Base64ToStr(QStringLiteral("5IA=")), QStringLiteral("\u00e4\u20ac"));
}

TEST(Base64, UnevenSizes)
{
    // Without the line break, 6 characters are left, which is not a multiple of 4.
    EXPECT_EQ(exceptionText([] { Base64ToStr(QStringLiteral("YWJ\r\njY")); }),
              QStringLiteral("Uneven size in DecodeToStream."));

    QByteArray data("abcdef");
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    // Asking for 4 of the 6 bytes raises this text.
    EXPECT_EQ(exceptionText([&] { TEncoderMIME().Encode(in, 4); }),
              QStringLiteral("Uneven size in Encode."));
}

TEST(Base64, FailedDecodeLeavesStreamUnchanged)
{
    QByteArray target("keep");
    QBuffer out(&target);
    out.open(QIODevice::ReadWrite);
    out.seek(4);
    // The five-character input throws, and "keep" is left with nothing appended at position 4.
    EXPECT_THROW(Base64ToStream(QStringLiteral("YWJjZ"), out), std::runtime_error);
    EXPECT_EQ(target, QByteArray("keep"));
}

TEST(Base64, EncodeCountIsCutToWhatRemains)
{
    QByteArray data("xyab");
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    in.seek(2);
    // Reading starts at position 2, so only "ab" is left; the count of 3 is cut to 2, which gives
    // "YWI=".
    EXPECT_EQ(TEncoderMIME().Encode(in, 3), QStringLiteral("YWI="));
}

TEST(Base64, LongInputIsOneLine)
{
    const QString encoded = StrToBase64(QString(1000, QLatin1Char('x')));
    // 1000 bytes make 334 groups of 3 (the last one partial), each becoming 4 characters, for 1336
    // in all.
    EXPECT_EQ(encoded.size(), 4 * 334);
    EXPECT_FALSE(encoded.contains(QLatin1Char('\n')));
    EXPECT_FALSE(encoded.contains(QLatin1Char('\r')));
}

TEST(Base64, CharactersOutsideTheAlphabetNeverLeaveTheTable)
{
    // Codes above 127 and other strangers decode to something, never crash.
    const QString strangers = QString(QChar(0x20AC)) + QStringLiteral("\u00ff!*");
    EXPECT_EQ(TDecoderMIME().DecodeBytes(strangers).size(), 3);
    EXPECT_EQ(TDecoderMIME().DecodeBytes(QStringLiteral("Y\u0100==")).size(), 1);
}
