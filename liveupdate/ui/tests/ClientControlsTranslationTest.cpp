#include "TMLForm.h"
#include "Te3_Bevel.h"
#include "Te3_Gauge.h"
#include "Te3_GroupBox.h"

#include <gtest/gtest.h>

TEST(ClientControlsTranslation, GroupBoxCaptionAndHintAreTranslatedBevelAndGaugeOnlyTheirHint)
{
    TMLForm form;
    form.setObjectName("FormDownload");
    auto *box = CreateNamed<Te3_GroupBox>(&form, "GroupBox");
    box->SetCaption("Downloading");
    box->SetHint("Progress");
    auto *gauge = CreateNamed<Te3_Gauge>(box, "ProgressBar");
    gauge->SetHint("Bytes");
    auto *bevel = CreateNamed<Te3_Bevel>(&form, "Bevel1");
    bevel->SetHint("Line");

    QStringList keys;
    TMLForm::SetWindowTextLookup([&keys](const QString &key, const QString &text) {
        keys.append(key);
        return QStringLiteral("[%1]").arg(text);
    });
    TMLForm::TranslateComponent(&form);
    TMLForm::SetWindowTextLookup({});

    EXPECT_TRUE(keys.contains("FormDownload.GroupBox.Caption"));
    EXPECT_TRUE(keys.contains("FormDownload.GroupBox.Hint"));
    EXPECT_TRUE(keys.contains("FormDownload.GroupBox.ProgressBar.Hint"));
    EXPECT_TRUE(keys.contains("FormDownload.Bevel1.Hint"));
    EXPECT_EQ(keys.filter(".Bevel1.").size(), 1);
    EXPECT_EQ(keys.filter(".ProgressBar.").size(), 1);
    EXPECT_EQ(box->Caption(), "[Downloading]");
    EXPECT_EQ(box->toolTip(), "[Progress]");
    EXPECT_EQ(bevel->Hint(), "[Line]");
    EXPECT_EQ(gauge->Hint(), "[Bytes]");
}

TEST(ClientControlsTranslation, TranslationClassesAreTheMiddleLayers)
{
    const Te3_Bevel bevel;
    const Te3_Gauge gauge;
    const Te3_GroupBox box;
    EXPECT_EQ(bevel.GetTranslationClass(), "Te3Bevel");
    EXPECT_EQ(gauge.GetTranslationClass(), "Te3Gauge");
    EXPECT_EQ(box.GetTranslationClass(), "Te3GroupBox");
    EXPECT_TRUE(box.IsTranslatableProp("caption"));
    EXPECT_FALSE(bevel.IsTranslatableProp("Caption"));
    EXPECT_FALSE(gauge.IsTranslatableProp("Caption"));
}
