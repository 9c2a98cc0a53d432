#include "WindowLayout.h"

#include "EIniFileError.h"
#include "IniFile.h"
#include "TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TWindowLayout CreatedLayout()
{
    TWindowLayout layout;
    layout.MainFeesPanelWidth = 230;
    layout.MainColumnWidths = {90, 120};
    layout.DetailColumnWidths = {20, 50, 300, 80, 70, 60, 90};
    layout.NormalRect = QRect(10, 20, 1000, 600);
    return layout;
}

bool operator==(const TWindowLayout &a, const TWindowLayout &b)
{
    return a.MainFeesPanelWidth == b.MainFeesPanelWidth && a.MainColumnWidths == b.MainColumnWidths
           && a.DetailColumnWidths == b.DetailColumnWidths && a.WinState == b.WinState
           && a.NormalRect == b.NormalRect && a.Placed == b.Placed;
}

struct WindowLayoutFile : ::testing::Test {
    QTemporaryDir dir;
    QString path() const { return dir.filePath("Brenviktool.ini"); }
    void write(const QByteArray &text) { TestFiles::writeFile(path(), text); }
};

TEST_F(WindowLayoutFile, RoundTripsEveryKey)
{
    write("[Main]\r\nLanguage=de\r\n");
    TIniFile ini(path());
    TWindowLayout saved = CreatedLayout();
    saved.MainFeesPanelWidth = 321;
    saved.MainColumnWidths = {91, 0};
    saved.DetailColumnWidths = {21, 51, 301, 81, 71, 61, 91};
    saved.WinState = TWindowLayout::Maximised;
    saved.NormalRect = QRect(-1200, 5, 1100, 700);
    WriteWindowLayout(ini, saved);
    saved.Placed = true;

    EXPECT_TRUE(ReadWindowLayout(ini, CreatedLayout()) == saved);
    EXPECT_EQ(ini.ReadString("Main", "Language", ""), "de");
    EXPECT_EQ(ini.ReadString("Main", "ddgDetailFees.ColWidths6", ""), "91");
    EXPECT_EQ(ini.ReadString("Main", "WinWidth", ""), "1100");
}

TEST_F(WindowLayoutFile, MissingFileKeepsTheCreatedLayout)
{
    EXPECT_TRUE(ReadWindowLayout(TIniFile(path()), CreatedLayout()) == CreatedLayout());
}

TEST_F(WindowLayoutFile, BadValuesKeepTheCurrentOnes)
{
    write("[Main]\r\npnlMainFees.Width=-5\r\nddgMainFees.ColWidths0=12px\r\n"
          "ddgMainFees.ColWidths1= 140 \r\nddgDetailFees.ColWidths2=0x40\r\n"
          "WinState=7\r\nWinLeft=-30\r\nWinTop=abc\r\nWinWidth=-1\r\nWinHeight=99999999999\r\n");
    const TWindowLayout read = ReadWindowLayout(TIniFile(path()), CreatedLayout());
    const TWindowLayout created = CreatedLayout();
    EXPECT_EQ(read.MainFeesPanelWidth, created.MainFeesPanelWidth);
    EXPECT_EQ(read.MainColumnWidths, QList<int>({90, 140}));
    EXPECT_EQ(read.DetailColumnWidths, created.DetailColumnWidths);
    EXPECT_EQ(read.WinState, TWindowLayout::Normal);
    EXPECT_EQ(read.NormalRect, QRect(-30, 20, 1000, 600));
    // One position of the two is no placement.
    EXPECT_FALSE(read.Placed);
}

TEST_F(WindowLayoutFile, AFailedWriteRaisesAndLeavesTheFile)
{
    // The settings file's folder is a regular file: nothing can be written.
    TestFiles::writeFile(dir.filePath("blocked"), "x");
    TIniFile ini(dir.filePath("blocked/Brenviktool.ini"));
    EXPECT_THROW(WriteWindowLayout(ini, CreatedLayout()), EIniFileError);
    EXPECT_EQ(TestFiles::readFile(dir.filePath("blocked")), "x");
}

TEST(WinStateOf, MinimisedBeforeMaximised)
{
    EXPECT_EQ(WinStateOf(false, false), 0);
    EXPECT_EQ(WinStateOf(true, true), 1);
    EXPECT_EQ(WinStateOf(true, false), 1);
    EXPECT_EQ(WinStateOf(false, true), 2);
}

} // namespace
