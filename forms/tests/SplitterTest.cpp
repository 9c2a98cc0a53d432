/*
 * Drives TSplitter on a shown TForm with synthetic mouse drags, then checks the sizes and
 * positions that alignment gives. Box builds aligned plain controls, and Drag presses, moves and
 * releases on the splitter. The LeftSplit fixture lays out a 500 x 300 client as a 200-wide list,
 * a splitter and details that fill the rest. Controls are created in layout order, and the
 * splitter resizes the neighbour laid out just before it on its side, as ResizedControl shows.
 */
#include "TForm.h"
#include "TSplitter.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A plain control to split between.
class TBox : public QWidget, public TControl
{
public:
    explicit TBox(QWidget *parent) : QWidget(ClientOf(parent)), TControl(this, parent, true) {}
};

TBox *Box(TForm &form, TAlign align, int width, int height)
{
    auto *box = new TBox(&form);
    // Bounds come before alignment: alLeft keeps this width, alBottom keeps this height, and
    // alClient overrides both.
    box->SetBounds(0, 0, width, height);
    box->SetAlign(align);
    return box;
}

// Drags `splitter` by `delta` with the left button.
void Drag(TSplitter &splitter, QPoint delta)
{
    const QPoint from(1, 1);
    QTest::mousePress(&splitter, Qt::LeftButton, {}, from);
    // The move is sent by hand so that it carries the left button as held. Only the offset from
    // the press point matters, so a drag by (50, 7) moves a left splitter 50.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + delta),
                     QPointF(splitter.mapToGlobal(from + delta)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&splitter, &move);
    QTest::mouseRelease(&splitter, Qt::LeftButton, {}, from + delta);
}

// A window 500 x 300: a list left of a splitter, the rest for the details.
struct LeftSplit : ::testing::Test {
    LeftSplit()
    {
        form.SetClientSize(500, 300);
        list = Box(form, alLeft, 200, 10);
        splitter = new TSplitter(&form);
        details = Box(form, alClient, 10, 10);
        form.show();
    }
    TForm form;
    TBox *list;
    TSplitter *splitter;
    TBox *details;
};

} // namespace

TEST_F(LeftSplit, StandsRightOfTheControlItResizes)
{
    // The list covers x 0 to 199, and the 3-wide splitter starts at 200 and spans the full 300
    // height.
    EXPECT_EQ(splitter->geometry(), QRect(200, 0, 3, 300));
    EXPECT_EQ(splitter->ResizedControl(), list);
    EXPECT_EQ(splitter->MinSize(), 30);
}

TEST_F(LeftSplit, DraggingResizesTheControlAndTheRestFollows)
{
    int moved = 0;
    splitter->OnMoved = [&moved] { ++moved; };
    Drag(*splitter, QPoint(50, 7));
    EXPECT_EQ(list->width(), 250);
    EXPECT_EQ(splitter->x(), 250);
    // The details start at 250 + 3 = 253 and take the remaining 500 - 253 = 247.
    EXPECT_EQ(details->geometry(), QRect(253, 0, 247, 300));
    EXPECT_EQ(moved, 1);
    Drag(*splitter, QPoint(-20, 0));
    EXPECT_EQ(list->width(), 230);
}

struct DragCase {
    const char *what;
    int delta;
    int width;
};

class LeftSplitLimits : public LeftSplit, public ::testing::WithParamInterface<DragCase>
{
};

TEST_P(LeftSplitLimits, KeepsMinSizeOnBothSidesAndTheControlsLimits)
{
    list->setMinimumWidth(100);
    list->setMaximumWidth(400);
    splitter->SetMinSize(40);
    Drag(*splitter, QPoint(GetParam().delta, 0));
    EXPECT_EQ(list->width(), GetParam().width) << GetParam().what;
}

// A +60 drag gives 260. A +250 drag would give 450, so it is capped at the maximum 400 even though
// the rest would keep 47, which is at least 40. A -150 drag would give 50, so it is raised to the
// minimum 100.
INSTANTIATE_TEST_SUITE_P(
    Table, LeftSplitLimits,
    ::testing::Values(DragCase{"within the limits", 60, 260},
                      DragCase{"the control's maximum", 250, 400},
                      DragCase{"the control's minimum", -150, 100}));

TEST_F(LeftSplit, TheRestKeepsMinSize)
{
    splitter->SetMinSize(50);
    Drag(*splitter, QPoint(400, 0));
    // Dragging 400 would leave the rest below MinSize, so the list stops at 447 and the details
    // keep 50.
    EXPECT_EQ(list->width(), 500 - 3 - 50);
    EXPECT_EQ(details->width(), 50);
}

TEST_F(LeftSplit, NoMoveNoOnMoved)
{
    int moved = 0;
    splitter->OnMoved = [&moved] { ++moved; };
    // Moving along the splitter's length changes no width, so OnMoved never fires.
    Drag(*splitter, QPoint(0, 20));
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(list->width(), 200);
}

TEST(Splitter, ABottomSplitterResizesTheControlBelowIt)
{
    TForm form;
    form.SetClientSize(400, 300);
    TBox *buttons = Box(form, alBottom, 10, 27);
    TBox *content = Box(form, alBottom, 10, 94);
    auto *splitter = new TSplitter(&form);
    splitter->SetAlign(alBottom);
    splitter->SetBounds(0, 0, 10, 3);
    TBox *grid = Box(form, alClient, 10, 10);
    form.show();
    // The content's top is 300 - 27 - 94 = 179, and the 3-tall splitter sits just above it at 176.
    EXPECT_EQ(splitter->geometry(), QRect(0, 176, 400, 3));
    EXPECT_EQ(splitter->ResizedControl(), content);

    Drag(*splitter, QPoint(0, -30));
    EXPECT_EQ(content->height(), 124);
    EXPECT_EQ(buttons->height(), 27);
    // The grid gets 300 - 27 - 124 - 3 = 146.
    EXPECT_EQ(grid->geometry(), QRect(0, 0, 400, 146));
}

TEST(Splitter, WithoutANeighbourNothingIsResized)
{
    TForm form;
    form.SetClientSize(400, 300);
    auto *splitter = new TSplitter(&form);
    TBox *rest = Box(form, alClient, 10, 10);
    form.show();
    // Nothing is aligned before the splitter, so it sits at x 0 and the rest begins at its width
    // of 3.
    EXPECT_EQ(splitter->ResizedControl(), nullptr);
    Drag(*splitter, QPoint(40, 0));
    EXPECT_EQ(rest->x(), 3);
}
