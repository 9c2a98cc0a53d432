// The printers every test file gets (testsupport/QtPrinters.h): a failed
// expectation shows Qt values as the text they hold.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

// Each row's expectation fails on purpose inside a fake reporter that catches only this thread's
// results, so the failure is recorded instead of failing this test. The recorded message must hold
// the row's text form of the Qt value and no "0x", which would mean gtest printed an address or
// raw bytes in place of the value.
TEST(QtPrinters, FailedExpectationsShowQtValuesAsText)
{
    const struct {
        const char *name;
        std::function<void()> failing;
        const char *shown;
    } rows[] = {
        {"QString with a quote and a line break",
         [] { EXPECT_EQ(QStringLiteral("say \"a\"\nb"), QStringLiteral("x")); }, R"("say \"a\"\nb")"},
        {"QString with a non-ASCII character", [] { EXPECT_EQ(QStringLiteral("\u00e9t\u00e9"), QString()); },
         "\"\u00e9t\u00e9\""},
        // A literal is text too, never the address it stands at.
        {"string literal compared with a QString", [] { EXPECT_EQ(QStringLiteral("text"), "other"); },
         "\"other\""},
        {"raw bytes", [] { EXPECT_EQ(QByteArray("a\xff\r"), QByteArray()); }, R"("a\xff\r")"},
        {"string list", [] { EXPECT_EQ((QStringList{"a", "b c"}), QStringList()); }, R"({"a", "b c"})"},
        {"character", [] { EXPECT_EQ(QChar(u'\u00e9'), QChar(u'e')); }, "U+00E9 \"\u00e9\""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ::testing::TestPartResultArray results;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            row.failing();
        }
        // An EXPECT_EQ yields one result; none would mean the values compared equal and the row
        // proved nothing.
        ASSERT_EQ(results.size(), 1);
        const std::string message = results.GetTestPartResult(0).message();
        EXPECT_NE(message.find(row.shown), std::string::npos) << message;
        EXPECT_EQ(message.find("0x"), std::string::npos) << message;
    }
}
