/*
 * Reads the version resource compiled into this program and checks that other files and an empty
 * path have none. Also checks that the process-wide regional settings start at their defaults and
 * can be replaced and reset.
 */
#include "KnownFolders.h"
#include "RegionalSettings.h"
#include "VersionResource.h"

#include <gtest/gtest.h>

TEST(VersionResource, OwnProgramHasTheCompiledResourceOtherFilesNone)
{
    const auto own = TVersionResource::Of(KnownFolders::programFilePath());
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->Language, 0x0409);
    EXPECT_EQ(own->CodePage, 0x04B0);
    EXPECT_EQ(own->Strings.value("ProductVersion"), "3.20");
    // The major version is in the high 16 bits and the minor in the low: (3 << 16) | 20 is 196628
    // for version 3.20.
    EXPECT_EQ(own->Fixed.ProductVersionMS, (3u << 16) | 20u);
    EXPECT_FALSE(TVersionResource::Of("/bin/sh").has_value());
    EXPECT_FALSE(TVersionResource::Of(QString()).has_value());
}

TEST(RegionalSettings, DefaultsAndOverride)
{
    EXPECT_EQ(TRegionalSettings::Current().ListSeparator, u';');
    EXPECT_EQ(TRegionalSettings::Current().DecimalSeparator, u'.');
    EXPECT_EQ(TRegionalSettings::Current().ThousandSeparator, u',');
    EXPECT_EQ(TRegionalSettings::Current().ShortDateFormat, "dd.mm.yyyy");
    TRegionalSettings comma;
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
    TRegionalSettings::SetCurrent(comma);
    EXPECT_EQ(TRegionalSettings::Current().DecimalSeparator, u',');
    // Reset so tests run after this one see the defaults again.
    TRegionalSettings::ResetToDefaults();
    EXPECT_EQ(TRegionalSettings::Current().DecimalSeparator, u'.');
}
