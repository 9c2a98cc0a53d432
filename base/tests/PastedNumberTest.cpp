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
