#include "Versions.h"

#include <gtest/gtest.h>

TEST(Versions, FormVersionTextParts)
{
    struct Case {
        QString text;
        int build;
    };
    for (const Case &c : {Case{"FRMA010003", 3}, Case{"FRMA019999", 9999}, Case{"FRMA01", -1}, Case{"FRMA01x003", -1},
                          Case{"FRMA01 003", -1}, Case{"FRMA01-003", -1}, Case{"FRMA0100031", 3}}) {
        EXPECT_EQ(ParseBuild(c.text), c.build) << c.text.toStdString();
        EXPECT_EQ(IsFormVersionText(c.text), c.build >= 0);
    }
    EXPECT_EQ(FormCodeOf("FRMA010003"), "FRMA01");
    EXPECT_EQ(PrefixOf("FRMA010003"), "FR");
}

TEST(Versions, FormListKeepsEveryBuildOfAFormWithoutRegardToCase)
{
    Te3FormList forms;
    forms.AddVersions({"FRMA010003", "frma010012", "DEAB020001"});
    EXPECT_EQ(forms.Count(), 2);
    EXPECT_TRUE(forms.HasForm("FrMa01"));
    EXPECT_FALSE(forms.HasForm("FRMA02"));
    EXPECT_TRUE(forms.HasVersion("FRMA010003"));
    EXPECT_TRUE(forms.HasVersion("FRMA010012"));
    EXPECT_FALSE(forms.HasVersion("FRMA010004"));
    EXPECT_FALSE(forms.HasVersion("XXXX010003"));
    const TVersion *version = forms.FindForm("frma01");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->Text, "FRMA010003");
    EXPECT_EQ(version->Build, 12);
    EXPECT_EQ(version->Builds, (QStringList{"12", "3"}));
}
