/*
 * Tests that the grid image handler finds pictures in the program folder's img directory, keeps
 * what it loaded and remembers what it could not load. SetUp builds a fresh program folder holding
 * one picture and points the program file name at it, and TearDown clears that name again.
 */
#include "GridImageHandler.h"

#include "PaytoolFixtures.h"
#include "ProgramGlobals.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

using PaytoolFixtures::installedDir;

// A program folder of its own with one picture in img/.
class GridImageHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestEnvironment::freshDir(QStringLiteral("images"));
        TestFiles::writeFile(folder + "/Brenviktool", "program");
        QDir().mkpath(folder + "/img");
        ASSERT_TRUE(QFile::copy(installedDir() + "/img/3_check.png", folder + "/img/3_check.png"));
        SetProgramFileNameForTesting(folder + "/Brenviktool");
    }
    void TearDown() override { SetProgramFileNameForTesting(QString()); }

    const QPixmap *image(const QString &name)
    {
        // Starts non-null, so a nullptr afterwards shows that GetImage wrote no picture.
        const QPixmap *bitmap = reinterpret_cast<const QPixmap *>(1);
        handler.GetImage(nullptr, name, bitmap);
        return bitmap;
    }

    QString folder;
    TGridImageHandler handler;
};

TEST_F(GridImageHandlerTest, PicturesAreLoadedOnceAndFoundWithoutRegardToCase)
{
    const QPixmap *check = image("3_check");
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isNull());
    // With the file gone, only a kept copy can answer the upper-case name with the same pointer.
    ASSERT_TRUE(QFile::remove(folder + "/img/3_check.png"));
    EXPECT_EQ(image("3_CHECK"), check);
}

TEST_F(GridImageHandlerTest, AMissingPictureIsLookedForOnlyOnce)
{
    EXPECT_EQ(image("3_uncheck"), nullptr);
    ASSERT_TRUE(QFile::copy(installedDir() + "/img/3_uncheck.png", folder + "/img/3_uncheck.png"));
    // The picture now exists, yet the first miss still stands.
    EXPECT_EQ(image("3_uncheck"), nullptr);
    // A file that is no picture gives none too.
    TestFiles::writeFile(folder + "/img/broken.png", "not a picture");
    EXPECT_EQ(image("broken"), nullptr);
}

} // namespace
