#pragma once

#include "RegionalSettings.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <optional>
#include <string>
#include <tuple>

// The tests of texts that show or take numbers run in a table over these
// locales (scripts/deps generates them): the C locale, US English, German
// ("1.234,50") and French ("1 234,50", with a narrow no-break space).
// A row names its locale in `locale`.
namespace NumberLocales {

inline constexpr const char *CUtf8 = "C.UTF-8";
inline constexpr const char *EnUs = "en_US.UTF-8";
inline constexpr const char *DeDe = "de_DE.UTF-8";
inline constexpr const char *FrFr = "fr_FR.UTF-8";

// A locale name as a test name: every character that is no letter or digit
// as "_" (de_DE_UTF_8).
inline std::string TestName(std::string name)
{
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The test name of a table row: its locale.
template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row> &info)
{
    return TestName(info.param.locale);
}

// A row of a file written under one locale and read under another.
using Pair = std::tuple<const char *, const char *>;

// Its test name: de_DE_UTF_8_to_C_UTF_8.
inline std::string PairName(const ::testing::TestParamInfo<Pair> &info)
{
    return TestName(std::string(std::get<0>(info.param)) + "_to_" + std::get<1>(info.param));
}

// A locale in force until the scope ends as in a program started under it:
// its regional settings, and the C library's numbers (which the application
// object takes from the environment, and libxml2 and libxslt use); then the
// defaults and the C library's earlier locale again.
class Scope
{
public:
    explicit Scope(const char *locale) : m_settings(TRegionalSettings::FromLocale(QByteArray(locale)))
    {
        if (!m_settings)
            return;
        TRegionalSettings::SetCurrent(*m_settings);
        m_previous = std::setlocale(LC_NUMERIC, nullptr);
        std::setlocale(LC_NUMERIC, locale);
    }
    ~Scope()
    {
        TRegionalSettings::ResetToDefaults();
        if (m_settings)
            std::setlocale(LC_NUMERIC, m_previous.c_str());
    }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

    bool Available() const { return m_settings.has_value(); }

private:
    std::optional<TRegionalSettings> m_settings;
    std::string m_previous;
};

} // namespace NumberLocales

// Declares `scope` with the settings of `locale` in force; skips the test when
// the system lacks the locale.
#define USE_NUMBER_LOCALE(scope, locale)                                                                 \
    const NumberLocales::Scope scope(locale);                                                           \
    if (scope.Available()) {                                                                             \
    } else                                                                                               \
        GTEST_SKIP() << (locale) << " is not generated on this machine (scripts/deps generates it)"
