#include "DepositAccountLine.h"

#include <gtest/gtest.h>

namespace {

struct LineCase {
    const char *settingsLine; // as the settings store lists it
    const char *number;
    const char *holder;
    const char *writtenSettingsLine;
    const char *listLine; // as the account combo and the settings dialog list it
};

const LineCase lineCases[] = {
    {"12345678=Smith", "12345678", "Smith", "12345678=Smith", "12345678 Smith"},
    {"12345678=Smith & Sons", "12345678", "Smith & Sons", "12345678=Smith & Sons", "12345678 Smith & Sons"},
    // Only the first "=" separates: the holder keeps the others.
    {"42=A=B", "42", "A=B", "42=A=B", "42 A=B"},
    // An account saved without a holder.
    {"7=", "7", "", "7=", "7 "},
    // The blank a batch's unknown account was once stored with is no holder.
    {"28000099= ", "28000099", "", "28000099=", "28000099 "},
    // A line without "=" is a number without a holder.
    {"28000001", "28000001", "", "28000001=", "28000001 "},
    // Blanks around either part are not kept.
    {" 5 =  Padded Holder  ", "5", "Padded Holder", "5=Padded Holder", "5 Padded Holder"},
    {"", "", "", "=", " "},
};

} // namespace

TEST(DepositAccountLine, SettingsLinesParseAndWriteInBothForms)
{
    for (const LineCase &c : lineCases) {
        SCOPED_TRACE(c.settingsLine);
        const TDepositAccountLine account = TDepositAccountLine::FromSettingsLine(QString::fromUtf8(c.settingsLine));
        EXPECT_EQ(account.Number(), QString::fromUtf8(c.number));
        EXPECT_EQ(account.Holder(), QString::fromUtf8(c.holder));
        EXPECT_EQ(account.SettingsLine(), QString::fromUtf8(c.writtenSettingsLine));
        EXPECT_EQ(account.ListLine(), QString::fromUtf8(c.listLine));

        // The list line reads back as the same account.
        const TDepositAccountLine listed = TDepositAccountLine::FromListLine(account.ListLine());
        EXPECT_EQ(listed.Number(), account.Number());
        EXPECT_EQ(listed.Holder(), account.Holder());
    }
}

TEST(DepositAccountLine, ListLinesSplitAtTheFirstBlank)
{
    const struct {
        const char *listLine;
        const char *number;
        const char *holder;
    } cases[] = {
        {"28000001 Holder Name", "28000001", "Holder Name"},
        {"28000001 ", "28000001", ""},
        {"28000001", "28000001", ""},
        {"28000001  Two Blanks ", "28000001", "Two Blanks"},
        {"42 A=B", "42", "A=B"},
        // A line that starts with a blank has no number.
        {" 28000001 X", "", "28000001 X"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.listLine);
        const TDepositAccountLine account = TDepositAccountLine::FromListLine(QString::fromUtf8(c.listLine));
        EXPECT_EQ(account.Number(), QString::fromUtf8(c.number));
        EXPECT_EQ(account.Holder(), QString::fromUtf8(c.holder));
    }
}

TEST(DepositAccountLine, TypedValuesAreTrimmed)
{
    const TDepositAccountLine account(QStringLiteral(" 12345678 "), QStringLiteral("  Smith "));
    EXPECT_EQ(account.SettingsLine(), QStringLiteral("12345678=Smith"));
    EXPECT_EQ(account.ListLine(), QStringLiteral("12345678 Smith"));
}

TEST(DepositAccountLine, OnlyNumbersASettingsKeyAndAListLineCanHoldAreStorable)
{
    const struct {
        const char *number;
        bool storable;
    } cases[] = {
        {"28000001", true}, {"  28000001 ", true}, {"", false},     {"   ", false}, {"28 01", false},
        {"28=01", false},   {"28\n01", false},     {"[28]", false}, {"28]", false}, {"28\t01", false},
        {"[28", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TDepositAccountLine::IsStorableNumber(QString::fromLatin1(c.number)), c.storable) << c.number;
}
