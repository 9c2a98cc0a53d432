// The main window's layout as a person leaves it: the frame stored and
// restored where the title bar was, on the screen at every scale factor
// (ctest runs the suite also at 1.5 and 2), the sizes a run at another factor
// did not change kept as they were, and columns that can be widened again.
#include "MainWindowProgram.h"

#include "PaytoolFixtures.h"

#include "BatchGridLists.h"
#include "CommandedCopy.h"
#include "FormMain.h"
#include "FormMainProbe.h"
#include "IniFile.h"
#include "RealX.h"
#include "Te3_DLDrawGrid.h"
#include "WindowOnScreen.h"

#include <QScreen>

#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString Main = QStringLiteral("Main");

// The layout a run at scale factor 1 left.
const QStringList RunAtOne = {"WinLeft=60", "WinTop=40", "WinWidth=1100", "WinHeight=700", "WinState=0", "pnlMainFees.Width=300",
                             "ddgMainFees.ColWidths0=120", "ddgMainFees.ColWidths1=150", "ddgDetailFees.ColWidths0=20",
                             "ddgDetailFees.ColWidths1=40", "ddgDetailFees.ColWidths2=330", "ddgDetailFees.ColWidths3=90",
                             "ddgDetailFees.ColWidths4=70", "ddgDetailFees.ColWidths5=50", "ddgDetailFees.ColWidths6=90"};

// Set for a copy's child run: "<common application data>;<common documents>".
const char *const CopyVariable = "BRENVIK_LAYOUT_COPY_CHILD";
const char *const CopyTest = "MainWindowLayoutCopy.ChildIsOneCopyOfTheProgram";

// Drags the right border of `column`'s title in `grid` by `dx` points;
// whether the column's width followed.
bool DragColumnBorder(Te3_DLDrawGrid &grid, int column, int dx)
{
    const int before = grid.ColWidths(column);
    const QRect title = grid.CellRect(column, 0);
    const QPoint border(title.right() + 1, title.center().y());
    RealX::Drag(grid.viewport(), border, border + QPoint(dx, 0));
    return RealX::WaitFor([&] { return grid.ColWidths(column) != before; });
}

// The program with the main window's layout keys in its settings.
class LayoutProgram : public MainWindowProgramInLanguage
{
protected:
    // A main window shown active with a saved one-payment batch open (the
    // grids take input only over a document).
    static std::unique_ptr<TFormMain> StartedCopy()
    {
        const QString batch = TestEnvironment::freshDir(QStringLiteral("batches")) + QStringLiteral("/batch.xml");
        writeBatch(batch, {PaytoolFixtures::validJQ(QStringLiteral("00000001"))}, QStringLiteral("28000001"));
        auto form = std::make_unique<TFormMain>();
        form->SkipFirstActivation();
        if (!RealX::ShowActive(form.get()))
            return nullptr;
        form->OpenDocument(batch);
        return form;
    }
};

class MainWindowLayoutRealX : public LayoutProgram
{
protected:
    void TearDown() override
    {
        form.reset();
        MainWindowProgramInLanguage::TearDown();
    }

    // The settings file's [Main] keys `keys` ("key=value" each), the rest of
    // the layout left out.
    static void storeLayout(const QStringList &keys)
    {
        TIniFile ini(MainIniStorage().IniFileName);
        for (const QString &key : WindowLayoutKeyNames())
            ini.DeleteKey(Main, key);
        for (const QString &key : keys)
            ini.WriteString(Main, key.section(u'=', 0, 0), key.section(u'=', 1));
    }
    static QStringList WindowLayoutKeyNames()
    {
        QStringList names{QStringLiteral("pnlMainFees.Width"), QStringLiteral("WinState"), QStringLiteral("WinTop"),
                          QStringLiteral("WinLeft"), QStringLiteral("WinWidth"), QStringLiteral("WinHeight")};
        for (int c = 0; c < 7; ++c)
            names << QStringLiteral("ddgDetailFees.ColWidths%1").arg(c);
        for (int c = 0; c < 2; ++c)
            names << QStringLiteral("ddgMainFees.ColWidths%1").arg(c);
        return names;
    }
    static QString stored(const QString &key)
    {
        return TIniFile(MainIniStorage().IniFileName).ReadString(Main, key, QStringLiteral("(none)"));
    }
    static QStringList storedLayout()
    {
        QStringList keys;
        for (const QString &key : WindowLayoutKeyNames())
            keys << key + u'=' + stored(key);
        return keys;
    }

    // A main window started on the settings, shown active and framed, with
    // a saved one-payment batch open.
    void start()
    {
        form = StartedCopy();
        ASSERT_TRUE(form);
        ASSERT_TRUE(FramedOnTheScreen(*form));
        ASSERT_TRUE(RealX::Sync());
    }
    // Closed as the program ends: the layout is written.
    void close()
    {
        form->SaveLayout();
        form.reset();
    }
    qreal ratio() const { return form->devicePixelRatio(); }
    TFormMainProbe probe() const { return TFormMainProbe(*form); }

    std::unique_ptr<TFormMain> form;
};

} // namespace

// The stored rectangle is the frame's: the title bar begins where it was,
// wherever that is on the screen; values that put the frame off the screen
// (a title bar above it, stored as the client's corner before) are mended,
// and the next start puts the frame where this one showed it.
TEST_F(MainWindowLayoutRealX, TheFrameComesBackWhereItWasAndWholeOnTheScreen)
{
    REQUIRE_REAL_X();
    struct Case {
        const char *name;
        QStringList keys;
        QPoint expectedPixels; // where the frame begins, when it fits there
    };
    const Case cases[] = {
        {"never placed", {}, {-1, -1}},
        {"placed",
         {"WinLeft=100", "WinTop=90", "WinWidth=1100", "WinHeight=700"},
         {100, 90}},
        {"title bar above the screen", {"WinLeft=0", "WinTop=-20", "WinWidth=1280", "WinHeight=1024"}, {-1, -1}},
        {"right of and below the screen", {"WinLeft=5000", "WinTop=3000", "WinWidth=1000", "WinHeight=600"}, {-1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeLayout(c.keys);
        ASSERT_NO_FATAL_FAILURE(start());
        const QRect first = ManagersFrame(*form);
        if (c.expectedPixels.x() >= 0 && (c.expectedPixels / ratio() + QPoint(first.width(), first.height()))
                                                  .x() <= form->screen()->availableGeometry().right() + 1) {
            EXPECT_LE((first.topLeft() - c.expectedPixels / ratio()).manhattanLength(), 2)
                << first.x() << "," << first.y();
        }
        close();
        ASSERT_NO_FATAL_FAILURE(start());
        const QRect next = ManagersFrame(*form);
        EXPECT_LE((next.topLeft() - first.topLeft()).manhattanLength(), 2)
            << first.x() << "," << first.y() << " then " << next.x() << "," << next.y();
        EXPECT_LE(std::abs(next.width() - first.width()) + std::abs(next.height() - first.height()), 2)
            << first.width() << "x" << first.height() << " then " << next.width() << "x" << next.height();
        close();
    }
}

// The layout a run at 1 left, restored at this factor in English and
// German: the frame whole on the screen, its title bar below the screen's
// top. With BRENVIK_SCREENSHOT_DIR set, the pictures are left there.
TEST_F(MainWindowLayoutRealX, TheRestoredWindowIsWholeOnTheScreenInEnglishAndGerman)
{
    REQUIRE_REAL_X();
    for (const char *language : {"en", "de"}) {
        SCOPED_TRACE(language);
        StartIn(language);
        storeLayout(RunAtOne);
        ASSERT_NO_FATAL_FAILURE(start());
        EXPECT_GE(ManagersFrame(*form).top(), form->screen()->availableGeometry().top());
        LeavePicture(*form, QStringLiteral("MainWindowLayout"), language);
        close();
    }
}

// A run at this scale factor over the layout a run at 1 left: what it could
// not show as stored (a window larger than its screen, a list panel below its
// least width) is no change, and the next run at 1 finds that layout again.
// What the user changes is stored in the screen's pixels.
TEST_F(MainWindowLayoutRealX, ARunThatChangesNothingKeepsTheLayoutAndAChangeIsStoredInPixels)
{
    REQUIRE_REAL_X();
    storeLayout(RunAtOne);
    const QStringList before = storedLayout();
    ASSERT_NO_FATAL_FAILURE(start());
    close();
    EXPECT_EQ(storedLayout(), before);

    // The amount column widened by 30 points.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(DragColumnBorder(*probe().DetailFees(), DetailFeeColumn::Amount, 30));
    const int widened = probe().DetailFees()->ColWidths(DetailFeeColumn::Amount);
    const qreal pixels = ratio();
    close();
    EXPECT_EQ(stored(QStringLiteral("ddgDetailFees.ColWidths3")), QString::number(qRound(widened * pixels)));
    EXPECT_EQ(stored(QStringLiteral("WinWidth")), QStringLiteral("1100"));
}

// The amount column dragged far narrower stops where its border can still
// be taken; from there it is widened again, and a stored width of a pixel
// comes back as wide as that.
TEST_F(MainWindowLayoutRealX, AColumnDraggedNarrowCanBeWidenedAgain)
{
    REQUIRE_REAL_X();
    storeLayout({});
    ASSERT_NO_FATAL_FAILURE(start());
    Te3_DLDrawGrid &grid = *probe().DetailFees();
    const int amount = DetailFeeColumn::Amount;
    const int before = grid.ColWidths(amount);
    // Three characters: a border that can be taken, beside the next one.
    const int few = grid.fontMetrics().horizontalAdvance(QStringLiteral("WWW"));
    ASSERT_TRUE(DragColumnBorder(grid, amount, -(before + 48)));
    const int narrowed = grid.ColWidths(amount);
    EXPECT_GE(narrowed, few);
    ASSERT_TRUE(DragColumnBorder(grid, amount, 40));
    EXPECT_NEAR(grid.ColWidths(amount), narrowed + 40, 2);
    close();

    storeLayout({"ddgDetailFees.ColWidths3=1"});
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_GE(probe().DetailFees()->ColWidths(amount), few);
    close();
}

// Two copies of the program on one user's settings, each a process of its
// own with its window on the screen: the one closed last writes back only
// what it changed, so the other's change to the layout stays.
TEST_F(MainWindowLayoutRealX, TwoCopiesKeepEachOthersLayoutChanges)
{
    REQUIRE_REAL_X();
    storeLayout(RunAtOne);
    const QStringList before = storedLayout();
    const QString folders = QString::fromLocal8Bit(qgetenv("BRENVIK_COMMON_APPDATA")) + u';'
                            + QString::fromLocal8Bit(qgetenv("BRENVIK_COMMON_DOCUMENTS"));
    TCommandedCopy first(CopyVariable, folders, CopyTest);
    ASSERT_EQ(first.Answer(), "started");
    TCommandedCopy second(CopyVariable, folders, CopyTest);
    ASSERT_EQ(second.Answer(), "started");
    const QByteArray fees = first.Run("widen ddgDetailFees 3 40");
    ASSERT_TRUE(fees.startsWith("done ")) << fees.constData();
    const QByteArray payments = second.Run("widen ddgMainFees 0 40");
    ASSERT_TRUE(payments.startsWith("done ")) << payments.constData();
    ASSERT_TRUE(first.Exit());
    ASSERT_TRUE(second.Exit());

    // Each dragged column as the copy that dragged it left it; the window's
    // keys, which neither copy changed, as they were.
    const auto reported = [](const QByteArray &answer, int column) {
        return QString::fromLatin1(answer.mid(5)).split(u' ').value(column + 1);
    };
    EXPECT_EQ(stored(QStringLiteral("ddgDetailFees.ColWidths3")), reported(fees, 3));
    EXPECT_EQ(stored(QStringLiteral("ddgMainFees.ColWidths0")), reported(payments, 0));
    for (const char *key : {"pnlMainFees.Width", "WinState", "WinTop", "WinLeft", "WinWidth", "WinHeight"})
        EXPECT_EQ(stored(QString::fromLatin1(key)), before[WindowLayoutKeyNames().indexOf(QString::fromLatin1(key))].section(u'=', 1))
            << key;
}

// One copy of the program for the test above: its main window on the
// common folders named, driven by the commands "widen <grid> <column>
// <points>" (the column's border dragged), answered with the grid's name and
// its column widths in pixels, and "exit" (closed as the program ends).
namespace {

// The program on the common folders the test that started the copy names.
class MainWindowLayoutCopy : public LayoutProgram
{
protected:
    void SetUp() override
    {
        const QList<QByteArray> folders = qgetenv(CopyVariable).split(';');
        if (folders.size() != 2)
            GTEST_SKIP() << "runs only as a copy started by MainWindowLayoutRealX";
        qputenv("BRENVIK_COMMON_APPDATA", folders[0]);
        qputenv("BRENVIK_COMMON_DOCUMENTS", folders[1]);
        SetProgramFileNameForTesting(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool"));
        PaytoolUnitStart();
        LoadMessageTexts();
        started = true;
    }
    void TearDown() override
    {
        if (started)
            LayoutProgram::TearDown();
    }

    bool started = false;
};

} // namespace

TEST_F(MainWindowLayoutCopy, ChildIsOneCopyOfTheProgram)
{
    REQUIRE_REAL_X();
    std::unique_ptr<TFormMain> form = StartedCopy();
    ASSERT_TRUE(form);
    const qreal ratio = form->devicePixelRatio();
    TCommandedCopy::Say("started");
    for (std::string line; std::getline(std::cin, line);) {
        const QString command = QString::fromStdString(line);
        if (command == QLatin1String("exit")) {
            form->SaveLayout();
            form.reset();
            TCommandedCopy::Say("done");
            return;
        }
        ASSERT_TRUE(RealX::ShowActive(form.get()));
        if (command.startsWith(QLatin1String("widen "))) {
            const QString name = command.section(u' ', 1, 1);
            auto *grid = form->findChild<Te3_DLDrawGrid *>(name);
            ASSERT_TRUE(grid) << line;
            ASSERT_TRUE(DragColumnBorder(*grid, command.section(u' ', 2, 2).toInt(), command.section(u' ', 3).toInt()));
            std::string widths = "done " + name.toStdString();
            for (int c = 0; c < grid->ColCount(); ++c)
                widths += ' ' + std::to_string(qRound(grid->ColWidths(c) * ratio));
            TCommandedCopy::Say(widths);
        } else {
            TCommandedCopy::Say("failed unknown command " + line);
        }
    }
}
