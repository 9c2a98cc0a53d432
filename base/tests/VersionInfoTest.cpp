/*
 * Reads version resources with TVersionInfo. The test program itself carries product version 3.20
 * and a legal text. /bin/sh has no resource, so every accessor gives an empty string or null.
 */
#include "FileUtils.h"
#include "VersionInfo.h"

#include <gtest/gtest.h>

TEST(VersionInfo, OwnProgramCarriesTheBuildVersion)
{
    const TVersionInfo info(GetExeName());
    ASSERT_TRUE(info.IsValid());
    EXPECT_EQ(info.ProductVersion(), "3.20");
    EXPECT_FALSE(info.LegalText().isEmpty());
    ASSERT_NE(info.FixedInfo(), nullptr);
    // The upper 16 bits of ProductVersionMS hold the major number, 3 for "3.20".
    EXPECT_EQ(info.FixedInfo()->ProductVersionMS >> 16, 3u);
}

TEST(VersionInfo, AnyOtherFileHasNoResource)
{
    const TVersionInfo info("/bin/sh");
    EXPECT_FALSE(info.IsValid());
    EXPECT_EQ(info.ProductVersion(), "");
    EXPECT_EQ(info.GetStringValue("LegalCopyright"), "");
    EXPECT_EQ(info.FixedInfo(), nullptr);
}

TEST(VersionInfo, BlankPrivateBuildLeavesBuildInfoAsPassed)
{
    QString product, build = "as passed", legal;
    // The expected values show the build text left as passed.
    GetAppVersionInfo(product, build, legal);
    EXPECT_EQ(product, "3.20");
    EXPECT_EQ(build, "as passed");
    EXPECT_FALSE(legal.isEmpty());
}
