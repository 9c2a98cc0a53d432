// Every amount text the program writes under a locale (the shortest text of
// the batch file and the fee editors, the grouped "#,##0.00" of the grids and
// totals, a float edit's text after leaving it) pastes back into a float edit
// under the same locale with the value it was written from.

#include "Currency.h"
#include "EditTypeRules.h"
#include "NumberLocales.h"
#include "RegionalSettings.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A float edit as TAlignEdit makes its rules under the locale in force, wide
// enough for every amount below and for the shortest text's four decimals.
TEditTypeRules wideFloatEdit()
{
    TEditTypeRules rules;
    rules.EditType = TEditTypes::etFloat;
    rules.IntegerPlaces = 13;
    rules.DecimalPlaces = 4;
    rules.MaxLength = rules.MaxLengthForType(0);
    rules.DecimalSeparator = TRegionalSettings::Current().DecimalSeparator;
    rules.ThousandSeparator = TRegionalSettings::Current().ThousandSeparator;
    return rules;
}

// Amounts in ten-thousandths: the edges where a separator could be taken for
// grouping (a leading 0, exactly three decimals, whole thousands), then
// amounts of every length from a fixed seed.
std::vector<qint64> amounts()
{
    std::vector<qint64> raw = {0,        1,         1250,      1640,        -30,          5000,
                               10000,    1234000,   12345670,  10000000,    12340000,     9999999900,
                               -12345670, 1000000000, 1234567890000, 999999999999999};
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 400; ++i) {
        const int digits = 1 + int(random() % 16);
        qint64 limit = 1;
        for (int d = 0; d < digits; ++d)
            limit *= 10;
        const qint64 value = qint64(random() % quint64(limit));
        raw.push_back(random() % 4 == 0 ? -value : value);
    }
    return raw;
}

class WrittenAmountsPasteBack : public ::testing::TestWithParam<const char *>
{
};

} // namespace

TEST_P(WrittenAmountsPasteBack, UnderTheLocaleTheyWereWrittenIn)
{
    USE_NUMBER_LOCALE(scope, GetParam());
    const TRegionalSettings &settings = TRegionalSettings::Current();
    const TEditTypeRules edit = wideFloatEdit();
    TEditTypeRules cents = edit;
    cents.DecimalPlaces = 2;
    for (const qint64 raw : amounts()) {
        const Currency amount = Currency::FromRaw(raw);
        const Currency rounded = Currency::FromRaw(raw - raw % 100);
        const QString shortText = amount.ToShortText(settings.DecimalSeparator);
        const struct {
            QString text;
            Currency value;
        } written[] = {
            {shortText, amount},
            {rounded.ToGroupedText(settings.DecimalSeparator, settings.ThousandSeparator), rounded},
            {cents.ReformatText(rounded.ToShortText(settings.DecimalSeparator)), rounded},
        };
        for (const auto &[text, value] : written) {
            SCOPED_TRACE(text.toStdString());
            const std::optional<QString> pasted = edit.PasteText(text);
            ASSERT_TRUE(pasted.has_value());
            const QString entered = edit.PredictText(TEditState{}, *pasted);
            ASSERT_TRUE(edit.IsValidText(entered)) << entered.toStdString();
            EXPECT_EQ(Currency::Parse(entered, settings.DecimalSeparator), value) << entered.toStdString();
            EXPECT_EQ(edit.GetValue(entered), static_cast<long double>(value.Raw()) / Currency::Scale);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, WrittenAmountsPasteBack,
                         ::testing::Values(NumberLocales::CUtf8, NumberLocales::EnUs, NumberLocales::DeDe,
                                           NumberLocales::FrFr),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return NumberLocales::TestName(info.param);
                         });
