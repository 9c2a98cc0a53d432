/*
 * Sets the regional short date and long time formats, checks the text given for one fixed moment,
 * and then restores the defaults.
 */
#include "RegionalSettings.h"
#include "ShortDateText.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char *date;
    const char *time;
    const char *text;
};

} // namespace

TEST(ShortDateText, DateAndTimeInTheRegionalFormats)
{
    const QDateTime moment(QDate(2024, 3, 5), QTime(7, 8, 9));
    // Tokens match in either case, 'm' is the month and 'n' the minute, and single letters drop
    // leading zeros. Other characters, such as ". ", pass through unchanged.
    const FormatCase cases[] = {
        {"dd.mm.yyyy", "hh:nn:ss", "05.03.2024 07:08:09"},
        {"d/m/yy", "h:n:s", "5/3/24 7:8:9"},
        {"yyyy-MM-DD", "HH.NN", "2024-03-05 07.08"},
        {"dd. mm. yyyy", "hh.nn", "05. 03. 2024 07.08"},
    };
    for (const FormatCase &c : cases) {
        TRegionalSettings settings;
        settings.ShortDateFormat = QString::fromLatin1(c.date);
        settings.LongTimeFormat = QString::fromLatin1(c.time);
        TRegionalSettings::SetCurrent(settings);
        EXPECT_EQ(ShortDateTimeText(moment), QString::fromLatin1(c.text)) << c.date << " " << c.time;
    }
    // The settings are global for the process, so the defaults are restored before the last check
    // and for later tests.
    TRegionalSettings::ResetToDefaults();
    EXPECT_EQ(ShortDateText(moment.date()), "05.03.2024");
}
