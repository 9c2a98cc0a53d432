/*
 * Checks how form version texts split into a form code and a four-digit build, how a TVersion
 * gathers build numbers, and how Te3FormList groups versions under forms regardless of letter
 * case.
 */
#include "TVersion.h"
#include "Te3FormList.h"

#include <gtest/gtest.h>

TEST(TVersionTest, FormVersionTextsSplitIntoTheirParts)
{
    EXPECT_EQ(ParseBuild("JQFEES0042"), 42);
    EXPECT_EQ(ParseBuild("JQFEES0000"), 0);
    // A non-digit in the build part, a text with no build part and a dotted version all parse to
    // -1.
    EXPECT_EQ(ParseBuild("JQFEES00x2"), -1);
    EXPECT_EQ(ParseBuild("JQFEES"), -1);
    EXPECT_EQ(ParseBuild("1.2.3"), -1);
    EXPECT_EQ(FormCodeOf("JQFEES0042"), "JQFEES");
    EXPECT_EQ(PrefixOf("JQFEES0042"), "JQ");
    EXPECT_TRUE(IsFormVersionText("JQFEES0001"));
    EXPECT_FALSE(IsFormVersionText("DE"));
}

TEST(TVersionTest, KeepsTheHighestBuildAndEveryBuildOnce)
{
    TVersion version("JQFEES0005");
    version.AddBuild(3);
    version.AddBuild(12);
    version.AddBuild(3);
    EXPECT_EQ(version.Build, 12);
    // The expected order is string order, in which "12" comes before "3". The duplicate 3 appears
    // once.
    EXPECT_EQ(version.Builds, (QStringList{"12", "3", "5"}));
    EXPECT_TRUE(version.HasBuildNumber(3));
    EXPECT_TRUE(version.HasBuildNumber(12));
    EXPECT_FALSE(version.HasBuildNumber(4));

    // SetText discards the gathered builds and keeps only the build of the new text.
    version.SetText("PCFORM0001");
    EXPECT_EQ(version.Builds, QStringList{"1"});
    EXPECT_EQ(version.FormCode, "PCFORM");
}

TEST(Te3FormListTest, FormsAreMatchedWithoutRegardToCase)
{
    Te3FormList forms;
    forms.AddVersions({"JQFEES0005", "jqfees0007", "PCFORM0001"});
    // "JQFEES0005" and "jqfees0007" differ only in case, so they count as one form, and PCFORM
    // makes the second.
    EXPECT_EQ(forms.Count(), 2);
    EXPECT_TRUE(forms.HasForm("JQFEES"));
    EXPECT_TRUE(forms.HasForm("pcform"));
    EXPECT_FALSE(forms.HasForm("UPFORM"));
    EXPECT_TRUE(forms.HasVersion("JQFEES0005"));
    EXPECT_TRUE(forms.HasVersion("JqFeEs0007"));
    EXPECT_FALSE(forms.HasVersion("JQFEES0006"));
    EXPECT_FALSE(forms.HasVersion("UPFORM0001"));
    ASSERT_NE(forms.FindForm("jqfees"), nullptr);
    // FindForm answers the form entry whose Build is the highest build added for it, 7 rather than
    // 5.
    EXPECT_EQ(forms.FindForm("jqfees")->Build, 7);
}
