/*
 * Checks how TRegionalSettings is built from a locale name and from the locale environment
 * variables. The decimal and thousands separators follow the locale, while the list separator and
 * the date and time formats stay fixed. For a locale the machine has not generated, FromLocale
 * answers nothing, and those tests skip instead of failing. The fixture saves LC_ALL, LC_NUMERIC
 * and LANG before each test and puts them back afterwards, so the values set here do not reach
 * later tests.
 */
#include "RegionalSettings.h"

#include "NumberLocales.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct LocaleRow {
    const char *locale;
    QChar decimal;
    QChar thousands;
};

class RegionalSettingsOfLocale : public ::testing::TestWithParam<LocaleRow>
{
};

} // namespace

// The separators come from the locale; what the files and the date edits
// rely on stays the same under every locale.
TEST_P(RegionalSettingsOfLocale, SeparatorsFromTheLocaleTheRestFixed)
{
    const LocaleRow &row = GetParam();
    const std::optional<TRegionalSettings> settings = TRegionalSettings::FromLocale(row.locale);
    // FromLocale answers nothing for a locale that is not available here, and the row skips then.
    if (!settings)
        GTEST_SKIP() << row.locale << " is not generated on this machine (scripts/deps generates it)";
    EXPECT_EQ(settings->DecimalSeparator, row.decimal);
    EXPECT_EQ(settings->ThousandSeparator, row.thousands);
    EXPECT_EQ(settings->ListSeparator, u';');
    EXPECT_EQ(settings->ShortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(settings->LongTimeFormat, "hh:nn:ss");
}

// RowName names each instance after its locale. "C" and "POSIX" need no generating and give the
// same separators as C.UTF-8.
INSTANTIATE_TEST_SUITE_P(Locales, RegionalSettingsOfLocale,
                         ::testing::Values(LocaleRow{NumberLocales::CUtf8, u'.', u','},
                                           LocaleRow{NumberLocales::EnUs, u'.', u','},
                                           LocaleRow{NumberLocales::DeDe, u',', u'.'},
                                           LocaleRow{NumberLocales::FrFr, u',', QChar(0x202F)},
                                           LocaleRow{"C", u'.', u','}, LocaleRow{"POSIX", u'.', u','}),
                         NumberLocales::RowName<LocaleRow>);

namespace {

// Sets the locale variables for one test and puts the old values back.
class LocaleVariables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : Names)
            if (qEnvironmentVariableIsSet(name))
                m_saved[name] = qgetenv(name);
    }
    void TearDown() override
    {
        for (const char *name : Names) {
            // The keys are the very pointers from Names, so count() finds them by pointer and not
            // by text. A variable that was unset before the test is unset again.
            if (m_saved.count(name))
                qputenv(name, m_saved[name]);
            else
                qunsetenv(name);
        }
    }
    // Only the variables given, the others unset.
    static void set(const std::map<const char *, const char *> &values)
    {
        for (const char *name : Names)
            qunsetenv(name);
        for (const auto &[name, value] : values)
            qputenv(name, value);
    }
    static bool have(const char *locale) { return TRegionalSettings::FromLocale(locale).has_value(); }

    // LC_MONETARY is not among these, so neither set nor TearDown touches it.
    static constexpr const char *Names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::map<const char *, QByteArray> m_saved;
};

} // namespace

TEST_F(LocaleVariables, UserLocaleIsLcAllElseLcNumericElseLang)
{
    if (!have(NumberLocales::DeDe) || !have(NumberLocales::FrFr))
        GTEST_SKIP() << "de_DE.UTF-8 and fr_FR.UTF-8 are not generated on this machine (scripts/deps generates them)";
    set({{"LANG", NumberLocales::DeDe}});
    EXPECT_EQ(TRegionalSettings::FromUserLocale().ThousandSeparator, u'.');
    set({{"LANG", NumberLocales::DeDe}, {"LC_NUMERIC", NumberLocales::FrFr}});
    // LC_NUMERIC wins over LANG, so the thousands separator is the fr_FR one and not de_DE's '.'.
    EXPECT_EQ(TRegionalSettings::FromUserLocale().ThousandSeparator, QChar(0x202F));
    set({{"LANG", NumberLocales::DeDe}, {"LC_NUMERIC", NumberLocales::FrFr}, {"LC_ALL", "C.UTF-8"}});
    // LC_ALL wins over both, and C.UTF-8 gives ','.
    EXPECT_EQ(TRegionalSettings::FromUserLocale().ThousandSeparator, u',');
    // An empty variable counts as unset.
    set({{"LANG", NumberLocales::FrFr}, {"LC_NUMERIC", ""}, {"LC_ALL", ""}});
    EXPECT_EQ(TRegionalSettings::FromUserLocale().ThousandSeparator, QChar(0x202F));
    // Numbers only: another category names no separator.
    set({{"LC_MONETARY", NumberLocales::DeDe}});
    EXPECT_EQ(TRegionalSettings::FromUserLocale().DecimalSeparator, u'.');
    // It is not in Names, so it is unset here by hand to keep it out of later tests.
    qunsetenv("LC_MONETARY");
}

TEST_F(LocaleVariables, NoLocaleOrOneTheSystemLacksKeepsTheDefaults)
{
    set({});
    EXPECT_EQ(TRegionalSettings::FromUserLocale().DecimalSeparator, u'.');
    EXPECT_EQ(TRegionalSettings::FromUserLocale().ThousandSeparator, u',');
    set({{"LC_ALL", "xx_YY.UTF-8"}});
    // FromLocale confirms the locale is missing, so the values below come from the fallback and
    // not from a locale that happens to match them.
    EXPECT_FALSE(TRegionalSettings::FromLocale("xx_YY.UTF-8").has_value());
    EXPECT_EQ(TRegionalSettings::FromUserLocale().DecimalSeparator, u'.');
    EXPECT_EQ(TRegionalSettings::FromUserLocale().ThousandSeparator, u',');
}
