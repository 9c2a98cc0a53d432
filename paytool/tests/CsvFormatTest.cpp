/*
 * Unit tests for the CSV and diskette text formats. They check how TCSVStringList joins and splits
 * delimited lines, and how TCSVFeesList maps columns by its Mode and parses amounts, factors, fee
 * codes and due dates. They also check the fixed-width 182-byte header and detail lines, the
 * nine-character application number and the import log texts. Two helpers build a list from values
 * or from a line, using a chosen delimiter and the double quote. Tests that depend on the decimal
 * separator change process-wide regional settings through a guard that restores the defaults when
 * it leaves scope.
 */
#include "CSVFeesList.h"
#include "CSVStringList.h"
#include "DisketteAppNumber.h"
#include "DisketteLines.h"
#include "ImportLogLines.h"
#include "RegionalSettings.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

TCSVStringList fields(const QStringList &values, QChar delimiter = u';')
{
    TCSVStringList list(delimiter, u'"');
    list.append(values);
    return list;
}

// The parsed TCSVStringList is returned as a QStringList so that cases compare against plain
// lists.
QStringList split(const QString &line, QChar delimiter = u';')
{
    TCSVStringList list(delimiter, u'"');
    list.SetDelimitedText(line);
    return list;
}

// The settings it sets are global, so the destructor must reset them; otherwise a later test would
// parse with this test's separators.
class RegionalGuard
{
public:
    explicit RegionalGuard(QChar decimal, QChar list = u';')
    {
        TRegionalSettings settings;
        settings.DecimalSeparator = decimal;
        settings.ListSeparator = list;
        TRegionalSettings::SetCurrent(settings);
    }
    ~RegionalGuard() { TRegionalSettings::ResetToDefaults(); }
};

} // namespace

// A field is quoted when it holds a blank, a tab, the delimiter or a quote, and inner quotes are
// doubled. A lone empty field is written as "" so that it does not read back as no field at all.
// An empty field beside others stays bare, so {"a", ""} gives "a;".
TEST(CSVStringList, JoinsAsTheClassLibraryDoes)
{
    struct Case {
        QStringList values;
        QString line;
    } cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"", ""}, ";"},
        {{"a", "b c", "d"}, "a;\"b c\";d"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"x;y", "z"}, "\"x;y\";z"},
        {{"tab\there"}, "\"tab\there\""},
        {{"Müller €"}, "\"Müller €\""},
        {{"a", ""}, "a;"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fields(c.values).DelimitedText(), c.line) << c.line.toStdString();
}

// Blanks inside unquoted fields are kept, but leading tabs and a trailing carriage return are
// dropped. An unclosed quote runs to the end of the line. Text after a closing quote starts a new
// field, so "ab"cd;e gives ab, cd and e.
TEST(CSVStringList, SplitsKeepingBlanksInUnquotedFields)
{
    struct Case {
        QString line;
        QStringList values;
    } cases[] = {
        {"a; b ;", {"a", " b ", ""}},
        {"", {}},
        {";", {"", ""}},
        {"a;;b", {"a", "", "b"}},
        {"\"a;b\";\"say \"\"hi\"\"\"", {"a;b", "say \"hi\""}},
        {"\t\ta;\tb", {"a", "b"}},
        {"\"unclosed;field", {"unclosed;field"}},
        {"\"unclosed \"\"", {"unclosed \""}},
        {"\"ab\"\"\";c", {"ab\"", "c"}},
        {"\"\"\"\"", {"\""}},
        {"\"ab\"cd;e", {"ab", "cd", "e"}},
        {"\"\"", {""}},
        {"a;b\r", {"a", "b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(split(c.line), c.values) << c.line.toStdString();
}

TEST(CSVStringList, NulEndsTheLine)
{
    // Everything after the NUL is ignored, including the delimiters that follow it.
    EXPECT_EQ(split(QStringLiteral("a;b") + QChar(u'\0') + QStringLiteral(";c;d")), QStringList({"a", "b"}));
    EXPECT_EQ(split(QString(QChar(u'\0'))), QStringList());
}

// The values include the other delimiter, quotes and an empty field, so a round trip shows that
// quoting protects each of them with either delimiter.
TEST(CSVStringList, JoinedFieldsSplitBackWithEitherDelimiter)
{
    const QStringList values = {"plain", "with blank", "with;semicolon", "with,comma", "\"quoted\"", "", "1,5", "end"};
    for (const QChar delimiter : {QChar(u';'), QChar(u',')})
        EXPECT_EQ(split(fields(values, delimiter).DelimitedText(), delimiter), values);
}

// Mode 2 has the columns procedure, application number, patent number and so on, with the first
// country at 10. Mode 1 drops the procedure column, so each later column moves left by one and
// countries start at 9. Mode 0 also drops the patent number, so countries start at 8.
TEST(CSVFeesList, ColumnsFollowTheLayoutMode)
{
    TCSVFeesList row;
    row.SetDelimitedText(QStringLiteral("JQ;JQ12345678.9;JQ1234567;ref;owner;31.03.2026;001;137.5;1;137.5;AT;CH"));
    EXPECT_EQ(row.Procedure(), "JQ");
    EXPECT_EQ(row.AppNumber(), "JQ12345678.9");
    EXPECT_EQ(row.PatentNumber(), "JQ1234567");
    EXPECT_EQ(row.TotalText(), "137.5");
    EXPECT_EQ(row.FirstCountryIndex(), 10);
    EXPECT_EQ(row.Country(1), "CH");

    row.Mode = 1;
    EXPECT_EQ(row.Procedure(), "");
    EXPECT_EQ(row.AppNumber(), "JQ");
    EXPECT_EQ(row.PatentNumber(), "JQ12345678.9");
    EXPECT_EQ(row.FileReference(), "JQ1234567");
    EXPECT_EQ(row.FirstCountryIndex(), 9);

    row.Mode = 0;
    EXPECT_EQ(row.AppNumber(), "JQ");
    EXPECT_EQ(row.PatentNumber(), "");
    EXPECT_EQ(row.FileReference(), "JQ12345678.9");
    EXPECT_EQ(row.Owner(), "JQ1234567");
    EXPECT_EQ(row.FirstCountryIndex(), 8);
    // A column that the layout lacks has index -1, and its getter returns an empty string.
    EXPECT_EQ(row.ColumnIndex(TCSVFeesList::PatentNumberColumn), -1);
}

// Setters pad the row with empty fields up to their column. The Reaches checks only compare the
// row length with the column index.
TEST(CSVFeesList, SettersPadAndReachTestsLookAtTheRowLength)
{
    TCSVFeesList row;
    row.Mode = 0;
    row.SetPatentNumber(QStringLiteral("JQ1234567"));
    EXPECT_EQ(row, QStringList({"", "", "JQ1234567"})) << "the numbers always use the columns of layout 2";
    row.clear();
    row.SetOwner(QStringLiteral("O"));
    EXPECT_EQ(row, QStringList({"", "", "O"})) << "layout 0: application number, file reference, owner";
    EXPECT_TRUE(row.ReachesOwner());
    EXPECT_TRUE(row.ReachesFileReference());
    EXPECT_FALSE(row.ReachesFeeCode());
    row.AddCountry(QStringLiteral("AT"));
    // In mode 0 the first country is column 8, so AddCountry pads to 8 fields and appends AT,
    // which gives 9.
    EXPECT_EQ(row.size(), 9);
    EXPECT_EQ(row.Country(0), "AT");
    EXPECT_EQ(row.Country(5), "") << "beyond the row";
}

// Each separator is tried in turn as the regional one. The parsers must still accept the other
// separator and ignore blanks, so " 1 234,5 " reads as 1234.5.
TEST(CSVFeesList, ParsersTakeEitherDecimalSeparator)
{
    for (const QChar decimal : {QChar(u'.'), QChar(u',')}) {
        RegionalGuard regional(decimal);
        const QString d(decimal);
        TCSVFeesList row;
        row.SetAmountPerUnitText(QStringLiteral(" 1 234") + d + QStringLiteral("5 "));
        row.SetFactorText(QStringLiteral("3") + d + QStringLiteral("0"));
        row.SetTotalText(QStringLiteral("-12") + d + QStringLiteral("25"));
        // Blanks are dropped and leading zeros ignored, so " 0 05" is fee code 5.
        row.SetFeeCodeText(QStringLiteral(" 0 05"));
        ASSERT_TRUE(row.AmountPerUnit().has_value()) << decimal.toLatin1();
        EXPECT_EQ(row.AmountPerUnit()->ToShortText(u'.'), "1234.5");
        EXPECT_EQ(row.Factor(), 3);
        EXPECT_EQ(row.Total()->ToShortText(u'.'), "-12.25");
        EXPECT_EQ(row.FeeCode(), 5);

        // A file from a machine with the other separator reads the same.
        const QString other = decimal == u'.' ? QStringLiteral(",") : QStringLiteral(".");
        row.SetAmountPerUnitText(QStringLiteral("1") + other + QStringLiteral("5"));
        ASSERT_TRUE(row.AmountPerUnit().has_value()) << other.toStdString();
        EXPECT_EQ(row.AmountPerUnit()->ToShortText(u'.'), "1.5");
        row.SetTotalText(QStringLiteral("-12") + other + QStringLiteral("345"));
        EXPECT_EQ(row.Total()->ToShortText(u'.'), "-12.345");
        row.SetFactorText(QStringLiteral("3") + other + QStringLiteral("0"));
        EXPECT_EQ(row.Factor(), 3);
        // Both separators in one amount make it none: no thousands are guessed.
        for (const char *grouped : {"1,234.5", "1.234,5"}) {
            row.SetAmountPerUnitText(QString::fromLatin1(grouped));
            EXPECT_FALSE(row.AmountPerUnit().has_value()) << grouped << " with " << decimal.toLatin1();
        }
        // The factor is a whole number: "3.0" parses as 3, but "2.5" gives no value.
        row.SetFactorText(QStringLiteral("2") + d + QStringLiteral("5"));
        EXPECT_FALSE(row.Factor().has_value()) << "a factor with a fractional part";
    }
}

// Trailing text such as "5x" or "EUR" makes the whole value unreadable rather than cut off, and a
// field never set gives no value.
TEST(CSVFeesList, EmptyAndJunkValuesDoNotParse)
{
    TCSVFeesList row;
    row.SetFeeCodeText(QStringLiteral("5x"));
    EXPECT_FALSE(row.FeeCode().has_value());
    EXPECT_FALSE(row.AmountPerUnit().has_value()) << "an empty amount";
    EXPECT_FALSE(row.Factor().has_value());
    row.SetTotalText(QStringLiteral("12.5EUR"));
    EXPECT_FALSE(row.Total().has_value());
}

// Only ten characters in dd.mm.yyyy or dd/mm/yyyy form that name a real day parse. Any other text,
// including a trailing blank or 30 February, gives an invalid QDate.
TEST(CSVFeesList, DueDateIsExactlyTenCharactersDayMonthYear)
{
    struct Case {
        const char *text;
        QDate date;
    } cases[] = {
        {"31.03.2026", QDate(2026, 3, 31)},
        {"31/03/2026", QDate(2026, 3, 31)},
        {"31.3.2026", QDate()},
        {"31.03.2026 ", QDate()},
        {"30.02.2026", QDate()},
        {"2026-03-31", QDate()},
        {"", QDate()},
        {"+1.03.2026", QDate()},
    };
    for (const Case &c : cases) {
        TCSVFeesList row;
        row.SetDueDateText(QString::fromLatin1(c.text));
        EXPECT_EQ(row.DueDate(), c.date) << c.text;
    }
}

// A PCT number becomes its country, the last two digits of the year and the last five digits of
// the serial: PCT/XY2004/123456 gives XY0423456. Other numbers lose their non-digits.
TEST(DisketteAppNumber, NineCharacterForms)
{
    struct Case {
        const char *number;
        const char *diskette;
    } cases[] = {
        {"JQ12345678.9", "123456789"},
        {"PCT/JP2003/12345", "JP0312345"},
        {"PCT/JP1999/12345", "JP9912345"},
        {"PCT/JP2004/012345", "JP0412345"},
        {"PCT/XY2004/123456", "XY0423456"},
        {"PCT/US2010/000001", "US1000001"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DisketteAppNumber(QString::fromLatin1(c.number)), QString::fromLatin1(c.diskette)) << c.number;
}

TEST(DisketteLines, HeaderAndDetailAreExactly182Bytes)
{
    const QByteArray header = DisketteLines::HeaderLine(QDate(2026, 1, 15), QString(40, u'R'), QStringLiteral("123456789"));
    ASSERT_EQ(header.size(), 182);
    // The date is written as 00 followed by yymmdd, so 15 January 2026 gives 00260115.
    EXPECT_EQ(header.left(8), "00260115");
    EXPECT_EQ(header.mid(43, 37), QByteArray(37, 'R')) << "the reference is cut to 37";
    EXPECT_EQ(header.mid(101, 8), "12345678") << "the account is cut to 8";

    const QByteArray detail = DisketteLines::DetailLine(5, QStringLiteral("AT"), QStringLiteral("JQ12345678.9"),
                                                        QStringLiteral("Réf € 🙂"), 13225);
    ASSERT_EQ(detail.size(), 182);
    // The line index fills three digits at offsets 15 to 17, so index 5 appears as A005.
    EXPECT_EQ(detail.left(18), "10000000000000A005");
    EXPECT_EQ(detail.mid(28, 2), "AT");
    EXPECT_EQ(detail.mid(32, 9), "123456789");
    EXPECT_EQ(detail.mid(43, 8), "R\xE9" "f \x80 ? ") << "one byte a character, \"?\" for what the code page lacks";
    EXPECT_EQ(detail.mid(109, 1), "1");
    EXPECT_EQ(detail.mid(129, 3), "EUR");
    EXPECT_EQ(detail.mid(133, 10), "0000013225");
    EXPECT_EQ(detail.mid(143, 9), "000000000");
    EXPECT_EQ(detail.mid(152), QByteArray(30, ' '));

    const QByteArray perFee = DisketteLines::DetailLine(1, QString(), QStringLiteral("PCT/JP2003/12345"),
                                                        QString(50, u'F'), 0);
    ASSERT_EQ(perFee.size(), 182);
    // An empty country leaves its two bytes blank instead of shifting the later fields.
    EXPECT_EQ(perFee.mid(28, 2), "  ");
    EXPECT_EQ(perFee.mid(43, 37), QByteArray(37, 'F'));
}

TEST(DisketteLines, AnAmountTooWideForItsFieldIsRefused)
{
    // 10000000000 has eleven digits and does not fit the ten-digit amount field. Index 1000 needs
    // four digits where the line has three.
    EXPECT_ANY_THROW(DisketteLines::DetailLine(1, QString(), QStringLiteral("JQ12345678.9"), QString(), 10000000000LL));
    EXPECT_ANY_THROW(DisketteLines::DetailLine(1000, QString(), QStringLiteral("JQ12345678.9"), QString(), 1));
}

TEST(ImportLogLines, WarningAndErrorForms)
{
    EXPECT_EQ(ImportWarningLine(QStringLiteral("Empty file."), QStringLiteral("/in/a.csv"), 7),
              "WARNING: \"Empty file.\". At file \"/in/a.csv\"; At line 7.");
    EXPECT_EQ(ImportErrorLine(QStringLiteral("Bad"), QStringLiteral("b.txt"), 0), "ERROR: \"Bad\". At file \"b.txt\"; At line 0.");
    // The failure text has no file or line part and ends with a blank after the quoted message.
    EXPECT_EQ(ImportFailureText(QStringLiteral("No such file or directory")), "ERROR: \"No such file or directory\" ");
}
