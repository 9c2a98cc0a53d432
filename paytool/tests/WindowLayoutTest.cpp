#include "WindowLayout.h"
#include "WindowLayoutStore.h"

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
    TWindowLayout saved = CreatedLayout();
    saved.MainFeesPanelWidth = 321;
    saved.MainColumnWidths = {91, 0};
    saved.DetailColumnWidths = {21, 51, 301, 81, 71, 61, 91};
    saved.WinState = TWindowLayout::Maximised;
    saved.NormalRect = QRect(-1200, 5, 1100, 700);
    TWindowLayoutStore store;
    store.Load(path(), CreatedLayout(), 1.0);
    store.Save(path(), saved);
    saved.Placed = true;

    const TIniFile ini(path());
    EXPECT_TRUE(ReadWindowLayout(ini, CreatedLayout(), 1.0) == saved);
    EXPECT_EQ(ini.ReadString("Main", "Language", ""), "de");
    EXPECT_EQ(ini.ReadString("Main", "ddgDetailFees.ColWidths6", ""), "91");
    EXPECT_EQ(ini.ReadString("Main", "WinWidth", ""), "1100");
}

// The file holds the screen's pixels: a window of 1000 points at a scale
// factor of 2 is 2000 pixels wide, and a run at 1 finds 2000 points.
TEST_F(WindowLayoutFile, TheFileHoldsTheScreensPixelsAtEveryScale)
{
    struct Case {
        qreal ratio;
        QByteArray width, panel, left;
    };
    for (const Case &c : {Case{1.0, "1000", "230", "10"}, Case{1.5, "1500", "345", "15"}, Case{2.0, "2000", "460", "20"}}) {
        write("[Main]\r\n");
        TWindowLayoutStore store;
        store.Load(path(), CreatedLayout(), c.ratio);
        store.Save(path(), CreatedLayout());
        const TIniFile ini(path());
        EXPECT_EQ(ini.ReadString("Main", "WinWidth", "").toLatin1(), c.width) << c.ratio;
        EXPECT_EQ(ini.ReadString("Main", "pnlMainFees.Width", "").toLatin1(), c.panel) << c.ratio;
        EXPECT_EQ(ini.ReadString("Main", "WinLeft", "").toLatin1(), c.left) << c.ratio;
        EXPECT_TRUE(ReadWindowLayout(ini, TWindowLayout(), c.ratio).NormalRect == CreatedLayout().NormalRect)
            << c.ratio;
    }
    // Pixels that are no whole number of points come back as they were
    // when nothing changed.
    write("[Main]\r\npnlMainFees.Width=331\r\nWinWidth=1001\r\n");
    TWindowLayoutStore store;
    const TWindowLayout read = store.Load(path(), CreatedLayout(), 1.5);
    EXPECT_EQ(read.MainFeesPanelWidth, 221);
    store.Save(path(), read);
    EXPECT_EQ(TIniFile(path()).ReadString("Main", "pnlMainFees.Width", ""), "331");
    EXPECT_EQ(TIniFile(path()).ReadString("Main", "WinWidth", ""), "1001");
}

// Two copies on one file: each writes back only the keys it changed (and
// those the file lacked), so the other's changes stay; what a copy could
// not show as stored (a fitted rectangle, a raised width) is no change.
TEST_F(WindowLayoutFile, ACopyWritesOnlyTheLayoutKeysItChanged)
{
    write("[Main]\r\nLanguage=de\r\n");
    TWindowLayoutStore().Save(path(), CreatedLayout());
    TWindowLayoutStore first;
    TWindowLayoutStore second;
    TWindowLayout firstShown = first.Load(path(), CreatedLayout(), 1.0);
    TWindowLayout secondShown = second.Load(path(), CreatedLayout(), 1.0);
    // The second copy's screen cannot take the stored size.
    secondShown.NormalRect.setSize(QSize(600, 400));
    secondShown.DetailColumnWidths[3] = 40;
    second.Shown(secondShown);

    firstShown.DetailColumnWidths[3] = 120;
    firstShown.MainFeesPanelWidth = 300;
    first.UserChanged(TWindowLayoutStore::DetailColumns);
    first.UserChanged(TWindowLayoutStore::MainFeesPanel);
    first.Save(path(), firstShown);
    // The second copy's grid fits its columns to a narrower window: no
    // change of the user's.
    secondShown.DetailColumnWidths[2] = 200;
    secondShown.NormalRect.moveTopLeft(QPoint(50, 60));
    second.Save(path(), secondShown);

    const TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("Main", "ddgDetailFees.ColWidths3", ""), "120");
    EXPECT_EQ(ini.ReadString("Main", "ddgDetailFees.ColWidths2", ""), "300");
    EXPECT_EQ(ini.ReadString("Main", "pnlMainFees.Width", ""), "300");
    EXPECT_EQ(ini.ReadString("Main", "WinLeft", ""), "50");
    EXPECT_EQ(ini.ReadString("Main", "WinTop", ""), "60");
    EXPECT_EQ(ini.ReadString("Main", "WinWidth", ""), "1000");
    EXPECT_EQ(ini.ReadString("Main", "Language", ""), "de");
}

// A key the file lacked is written though it did not change; so is every
// key into a file the copy did not read.
TEST_F(WindowLayoutFile, MissingKeysAndAnotherFileGetEveryKey)
{
    write("[Main]\r\nWinWidth=1000\r\n");
    TWindowLayoutStore store;
    const TWindowLayout read = store.Load(path(), CreatedLayout(), 1.0);
    store.Save(path(), read);
    EXPECT_EQ(TIniFile(path()).ReadSection("Main").size(), WindowLayoutKeys(read, 1.0).size());

    const QString other = dir.filePath("other.ini");
    store.Save(other, read);
    EXPECT_EQ(TIniFile(other).ReadSection("Main").size(), WindowLayoutKeys(read, 1.0).size());
}

TEST_F(WindowLayoutFile, MissingFileKeepsTheCreatedLayout)
{
    EXPECT_TRUE(ReadWindowLayout(TIniFile(path()), CreatedLayout(), 1.0) == CreatedLayout());
}

TEST_F(WindowLayoutFile, BadValuesKeepTheCurrentOnes)
{
    write("[Main]\r\npnlMainFees.Width=-5\r\nddgMainFees.ColWidths0=12px\r\n"
          "ddgMainFees.ColWidths1= 140 \r\nddgDetailFees.ColWidths2=0x40\r\n"
          "WinState=7\r\nWinLeft=-30\r\nWinTop=abc\r\nWinWidth=-1\r\nWinHeight=99999999999\r\n");
    const TWindowLayout read = ReadWindowLayout(TIniFile(path()), CreatedLayout(), 1.0);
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
    EXPECT_THROW(TWindowLayoutStore().Save(dir.filePath("blocked/Brenviktool.ini"), CreatedLayout()), EIniFileError);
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
