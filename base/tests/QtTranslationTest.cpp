/*
 * Checks that installing a language code makes Qt's own texts, here the file dialog's, come out in
 * that language, that a later code replaces an earlier one, and that removal or a refused code
 * leaves Qt in English. Each test ends by removing the translation, so none reaches the next test.
 */
#include "QtTranslation.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

struct QtTranslation : ::testing::Test {
    void TearDown() override { RemoveQtTranslation(); }

    static QString fileDialogText(const char *english)
    {
        return QCoreApplication::translate("QFileDialog", english);
    }
};

// Debian's Qt translations (scripts/deps installs them) give the file
// dialog's own words in the window language.
TEST_F(QtTranslation, GivesQtsOwnDialogTextsInTheWindowLanguage)
{
    struct Case {
        QString code;
        QString lookIn;
    };
    // The padded upper-case " DE " gives German, so codes are trimmed and case-folded before
    // lookup.
    const Case cases[] = {{"de", "Suchen in:"}, {"fr", "Voir dans :"}, {" DE ", "Suchen in:"}};
    for (const Case &c : cases) {
        ASSERT_TRUE(InstallQtTranslation(c.code)) << c.code.toStdString();
        EXPECT_EQ(fileDialogText("Look in:"), c.lookIn) << c.code.toStdString();
    }
}

TEST_F(QtTranslation, AnotherLanguageReplacesTheFirstAndRemovalGivesEnglish)
{
    ASSERT_TRUE(InstallQtTranslation("de"));
    ASSERT_TRUE(InstallQtTranslation("fr"));
    EXPECT_EQ(fileDialogText("Look in:"), "Voir dans :");
    RemoveQtTranslation();
    EXPECT_EQ(fileDialogText("Look in:"), "Look in:");
}

TEST_F(QtTranslation, AnUnknownLanguageLeavesQtEnglish)
{
    ASSERT_TRUE(InstallQtTranslation("de"));
    // An unknown code, an empty one and one holding a path are all refused, and after each refusal
    // the German installed first no longer applies.
    for (const QString code : {"xx", "", "../de"}) {
        EXPECT_FALSE(InstallQtTranslation(code)) << code.toStdString();
        EXPECT_EQ(fileDialogText("Look in:"), "Look in:") << code.toStdString();
    }
}

} // namespace
