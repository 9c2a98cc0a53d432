#include "PastedNumber.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Row {
    QChar decimal;
    QChar thousands;
    const char *text;
    std::optional<const char *> read;  // no value: ambiguous, refused
};

constexpr QChar Nbsp = QChar(0x202F);

} // namespace

TEST(PastedNumber, GroupingGoesAndTheDecimalSeparatorBecomesTheLocales)
{
    const Row rows[] = {
        // Nothing to decide.
        {u'.', u',', "", ""},
        {u',', u'.', "-125", "-125"},
        {u',', u'.', "abc", "abc"},
        // A separator that cannot group is the decimal one.
        {u',', u'.', "12.5", "12,5"},
        {u',', u'.', "-12.50", "-12,50"},
        {u',', u'.', ".5", ",5"},
        {u',', u'.', "1234.5", "1234,5"},
        {u'.', u',', "12,5", "12.5"},
        {u'.', u',', "1,2345", "1.2345"},
        // The locale's thousands separator groups where it can.
        {u',', u'.', "1.234", "1234"},
        {u',', u'.', "-1.234.567", "-1234567"},
        {u'.', u',', "1,234", "1234"},
        {u'.', u',', "1,234,567.25", "1234567.25"},
        // The locale's decimal separator stands once; everything else groups.
        {u',', u'.', "1.234,5", "1234,5"},
        {u'.', u',', "1,234.5", "1234.5"},
        {u'.', u',', "1.234", "1.234"},
        {u',', Nbsp, "1\u202F234,5", "1234,5"},
        {u',', Nbsp, "1.234,5", "1234,5"},
        // Another kind of separator before the last one: the last one is the decimal.
        {u',', Nbsp, "1\u202F234.5", "1234,5"},
        {u',', Nbsp, "1.234.567", "1234567"},
        // A lone '.' that groups in one place and separates decimals in another.
        {u',', Nbsp, "1.234", std::nullopt},
        {u'.', QChar(), "1,234", std::nullopt},
        // Separators where no number puts them.
        {u',', u'.', "1,2,3", std::nullopt},
        {u',', u'.', "1.23.4", std::nullopt},
        {u',', u'.', "1234.567.8", std::nullopt},
        {u',', u'.', "1,234.5", std::nullopt},
        {u'.', u',', "1.234,5", std::nullopt},
        {u'.', u',', "1,23.5", std::nullopt},
        {u'.', u',', "12,34,567", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.text) + " under " + QString(row.decimal).toStdString() + " "
                     + QString(row.thousands).toStdString());
        const std::optional<QString> read = ReadPastedNumber(QString::fromUtf8(row.text), row.decimal, row.thousands);
        if (row.read)
            EXPECT_EQ(read, QString::fromUtf8(*row.read));
        else
            EXPECT_EQ(read, std::nullopt) << read->toStdString();
    }
}

namespace {

// The separators of the number locales (testsupport/NumberLocales.h), as
// their regional settings give them.
struct LocaleSeparators {
    const char *name;
    QChar decimal;
    QChar thousands;
};
constexpr LocaleSeparators CLocale{"C", u'.', u','};
constexpr LocaleSeparators EnUs{"en_US", u'.', u','};
constexpr LocaleSeparators DeDe{"de_DE", u',', u'.'};
constexpr LocaleSeparators FrFr{"fr_FR", u',', Nbsp};

struct LocaleRow {
    LocaleSeparators locale;
    const char *text;
    std::optional<const char *> read;
};

} // namespace

// No grouped number starts with 0: in "0,125" the separator stands before
// the decimals under every locale, as in what the program itself writes
// under German ("0,164"). A text that cannot be a grouping anywhere
// ("1234.567") reads its one separator as the decimal one; the locale's
// thousands separator that can group stays grouping. A sign is no digit of
// the first group ("+1,234" groups as "1,234" does).
TEST(PastedNumber, ALeadingZeroOrALongLeadingGroupMakesTheSeparatorTheDecimalOne)
{
    const LocaleRow rows[] = {
        {CLocale, "0,125", "0.125"},     {CLocale, "-0,003", "-0.003"},   {CLocale, "0,164", "0.164"},
        {CLocale, "1234,567", "1234.567"}, {CLocale, "0,125,000", std::nullopt}, {CLocale, "1,234", "1234"},
        {EnUs, "0,125", "0.125"},        {EnUs, "-0,003", "-0.003"},      {EnUs, "+0,125", "+0.125"},
        {EnUs, "00,125", "00.125"},      {EnUs, "012,345", "012.345"},    {EnUs, "0,125.5", std::nullopt},
        {EnUs, "10,125", "10125"},       {EnUs, "1234.567", "1234.567"},  {EnUs, "+1,234", "+1234"},
        {DeDe, "0.164", "0,164"},        {DeDe, "0,164", "0,164"},        {DeDe, "-0.003", "-0,003"},
        {DeDe, "1234.567", "1234,567"},  {DeDe, "1.234", "1234"},         {DeDe, "0.125.000", std::nullopt},
        {DeDe, "1.234.567", "1234567"},  {DeDe, "+1.234", "+1234"},
        {FrFr, "0.125", "0,125"},        {FrFr, "0,125", "0,125"},        {FrFr, "-0.003", "-0,003"},
        {FrFr, "1234.567", "1234,567"},  {FrFr, "1.234", std::nullopt},   {FrFr, "1\u202F234", "1234"},
    };
    for (const LocaleRow &row : rows) {
        SCOPED_TRACE(std::string(row.text) + " under " + row.locale.name);
        const std::optional<QString> read =
            ReadPastedNumber(QString::fromUtf8(row.text), row.locale.decimal, row.locale.thousands);
        if (row.read)
            EXPECT_EQ(read, QString::fromUtf8(*row.read));
        else
            EXPECT_EQ(read, std::nullopt) << read->toStdString();
    }
}
