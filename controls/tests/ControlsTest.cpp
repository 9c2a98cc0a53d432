/*
 * Checks the Te3 controls one behaviour at a time with Google Test and Qt's test helpers. It
 * covers the controls' own Enabled and Visible flags against Qt's inherited state, the split hint,
 * the colours taken while disabled or read-only, the required-field marker, locked editing passed
 * to children, scroll-box ranges, memo text and key defaults, and label shortening. Each test
 * builds its widgets on the stack or under a local window, so Qt's parent ownership frees them at
 * the end. Tests that read pixels, geometry or focus show the window first. The shortening tests
 * replace real font metrics with a fixed width of 10 pixels a character.
 */
#include "TControl.h"
#include "TLockable.h"
#include "TextMeasure.h"
#include "Te3_Label.h"
#include "Te3_ListBox.h"
#include "Te3_Memo.h"
#include "Te3_Panel.h"
#include "Te3_ScrollBox.h"

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(EnabledVisible, DisabledPanelGreysChildrenButKeepsTheirFlags)
{
    // Qt's isEnabled and isVisible give the state inherited from the parents, while Enabled and
    // Visible give each control's own flag; disabling the panel must change the first for its
    // children and leave the second alone.
    QWidget window;
    auto *panel = new Te3_Panel(&window);
    auto *label = new Te3_Label(panel);
    auto *list = new Te3_ListBox(panel);
    // Shown first, since an unshown widget's isVisible is false whatever its flags, and the hiding
    // checks below would prove nothing.
    window.show();
    panel->SetEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_TRUE(label->Enabled());
    EXPECT_TRUE(list->Enabled());
    EXPECT_FALSE(panel->Enabled());
    // The list box's own colour rule did not run: only its parent changed.
    EXPECT_EQ(list->Color(), clWindow());
    panel->SetEnabled(true);
    EXPECT_TRUE(label->isEnabled());

    // Only the panel is hidden: the label becomes invisible to Qt yet keeps its own Visible flag,
    // so showing the panel again needs no change on the label.
    panel->SetVisible(false);
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(label->Visible());
    EXPECT_FALSE(panel->Visible());
}

TEST(EnabledVisible, ControlOnANotYetShownFormIsVisible)
{
    // The panel is never shown, so Qt's isVisible would be false for the label; Visible still
    // reports the label's own flag, true until SetVisible(false).
    Te3_Panel panel;
    auto *label = new Te3_Label(&panel);
    EXPECT_TRUE(label->Visible());
    label->SetVisible(false);
    EXPECT_FALSE(label->Visible());
}

TEST(HintText, ShortPartIsTheToolTipLongPartTheStatusTip)
{
    Te3_Panel panel;
    // The text before the '|' becomes the tool tip and the text after it the status tip; a hint
    // with no '|' goes whole into both.
    panel.SetHint(QStringLiteral("Open|Opens a batch file"));
    EXPECT_EQ(panel.toolTip(), "Open");
    EXPECT_EQ(panel.statusTip(), "Opens a batch file");
    panel.SetHint(QStringLiteral("Both"));
    EXPECT_EQ(panel.toolTip(), "Both");
    EXPECT_EQ(panel.statusTip(), "Both");
}

// The frame of a list box placed as in Global Settings keeps its bottom
// line at every scale factor (ctest runs this once more at 1.5, where the
// viewport, rounded to whole device pixels, used to cover that line).
TEST(ListBoxFrame, TheBottomLineShowsAsTheSideLinesDo)
{
    QWidget window;
    // These sizes put the list 385 by 116 pixels at 8,138 inside a 401 by 262 panel.
    window.resize(417, 401);
    auto *panel = new Te3_Panel(&window);
    panel->setGeometry(8, 96, 401, 262);
    auto *list = new Te3_ListBox(panel);
    list->setGeometry(8, 138, 385, 116);
    window.show();
    // grab renders at the screen's device pixel ratio, so the image is in device pixels: at 1.5 it
    // is 1.5 times the list's logical size.
    const QImage image = list->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const int middleX = image.width() / 2, middleY = image.height() / 2;
    // The left edge halfway down is taken as the frame colour; the assertion makes sure it differs
    // from the list's inside, or finding it on the bottom rows would prove nothing.
    const QRgb side = image.pixel(0, middleY);
    ASSERT_NE(side, image.pixel(middleX, middleY)) << "the frame is drawn in the list's own colour";
    bool bottomLine = false;
    // Scans the lowest ceil(ratio)+1 rows of the middle column, so a line moved by rounding is
    // still found: at 1.5 the ceiling is 2, and the three lowest rows are checked.
    for (int y = std::max(0, image.height() - int(std::ceil(ratio)) - 1); y < image.height(); ++y)
        bottomLine = bottomLine || image.pixel(middleX, y) == side;
    EXPECT_TRUE(bottomLine) << "at a device pixel ratio of " << ratio;
}

TEST(DisabledColor, ListBoxReturnsToItsConstructorColour)
{
    // The colour set by SetColor is not kept: disabling takes clBtnFace, DisabledColor replaces it
    // at once while disabled, and enabling gives back clWindow, the constructor's colour, not
    // yellow.
    Te3_ListBox list;
    list.SetColor(clYellow());
    list.SetEnabled(false);
    EXPECT_EQ(list.Color(), clBtnFace());
    list.SetDisabledColor(clGray());
    EXPECT_EQ(list.Color(), clGray());
    list.SetEnabled(true);
    EXPECT_EQ(list.Color(), clWindow());
}

TEST(DisabledColor, NotAppliedWhileLoading)
{
    Te3_ListBox list;
    // Between beginLoad and endLoad, SetEnabled stores the flag but does not swap the colour, so
    // yellow stays; endLoad keeps the flag.
    list.beginLoad();
    list.SetColor(clYellow());
    list.SetEnabled(false);
    EXPECT_EQ(list.Color(), clYellow());
    list.endLoad();
    EXPECT_FALSE(list.Enabled());
}

TEST(DisabledColor, MemoTurningReadOnlyAfterLoadingTakesItAndGivesBackItsColour)
{
    // Unlike the list box, the memo remembers the colour it had before turning read-only and takes
    // yellow back when read-only ends.
    Te3_Memo memo;
    memo.SetColor(clYellow());
    memo.SetReadOnly(true);
    EXPECT_EQ(memo.Color(), clBtnFace());
    memo.SetDisabledColor(clGray());
    EXPECT_EQ(memo.Color(), clGray());
    memo.SetReadOnly(false);
    EXPECT_EQ(memo.Color(), clYellow());
}

TEST(DisabledColor, MemoReadOnlyFromTheFormDescriptionKeepsItsColour)
{
    Te3_Panel form;
    form.beginLoad();
    // A memo created under a loading form reports IsLoading until the form's endLoad, so its
    // read-only flag is set without the disabled colour and clWindow stays.
    auto *memo = new Te3_Memo(&form);
    EXPECT_TRUE(memo->IsLoading());
    memo->SetReadOnly(true);
    form.endLoad();
    EXPECT_FALSE(memo->IsLoading());
    EXPECT_TRUE(memo->ReadOnly());
    EXPECT_EQ(memo->Color(), clWindow());
}

TEST(DisabledColor, EnablingAReadOnlyMemoKeepsTheDisabledColour)
{
    Te3_Memo memo;
    // Re-enabling a memo that is still read-only keeps clBtnFace: the read-only state alone still
    // calls for the disabled colour.
    memo.SetReadOnly(true);
    memo.SetEnabled(false);
    memo.SetEnabled(true);
    EXPECT_EQ(memo.Color(), clBtnFace());
}

// Grabs the widget afresh on each call, so every check sees a paint made after the last property
// change.
QColor PixelOf(QWidget &widget, int x, int y)
{
    return widget.grab().toImage().pixelColor(x, y);
}

TEST(RequiredMarker, PanelFillsItsTriangleRedAndGreyWhenDisabled)
{
    QWidget window;
    auto *panel = new Te3_Panel(&window);
    // With no outer bevel on a 100-wide panel, the marker is a triangle with 5-pixel legs from x
    // 90 to 95, 1 pixel below the top edge, its right corner 5 pixels left of the panel's width.
    panel->setGeometry(0, 0, 100, 41);
    panel->SetBevelOuter(bvNone);
    panel->SetMnShow(true);
    window.show();
    EXPECT_EQ(panel->MarkerPolygon(), QPolygon({QPoint(90, 1), QPoint(95, 1), QPoint(95, 6)}));
    // (94,2) lies inside the triangle and must be red, (92,1) on its top edge is the black
    // outline, and (80,3) is outside it, on the panel face.
    EXPECT_EQ(PixelOf(*panel, 94, 2), clRed());
    EXPECT_EQ(PixelOf(*panel, 92, 1), clBlack());
    EXPECT_EQ(PixelOf(*panel, 80, 3), clBtnFace());
    panel->SetEnabled(false);
    EXPECT_EQ(PixelOf(*panel, 94, 2), clGray());
    // Turning the marker off repaints its place in the panel's face colour.
    panel->SetMnShow(false);
    EXPECT_EQ(PixelOf(*panel, 94, 2), clBtnFace());
}

TEST(RequiredMarker, MemoDrawsItLeftOfItsVerticalScrollBar)
{
    QWidget window;
    auto *memo = new Te3_Memo(&window);
    memo->setGeometry(0, 0, 200, 80);
    memo->SetMnShow(true);
    window.show();
    // On the 200-wide memo the triangle starts at the top edge, from x 190 to 195.
    EXPECT_EQ(memo->MarkerPolygon(), QPolygon({QPoint(190, 0), QPoint(195, 0), QPoint(195, 5)}));
    memo->SetScrollBars(msVertical);
    // s is the scroll bar's width plus 1; with a vertical bar the triangle's right corner moves
    // left by s, and the pixel at 194 - s, 1 lies inside it.
    const int s = memo->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    EXPECT_EQ(memo->MarkerPolygon().at(1), QPoint(195 - s, 0));
    EXPECT_EQ(PixelOf(*memo, 194 - s, 1), clRed());
}

TEST(LockedEdit, PanelWritesItsDirectChildrenOnlyAndOnlyOnChange)
{
    Te3_Panel panel;
    // TLockable counts in writes the SetLockedEdit calls that reach it.
    auto *child = new TLockable(&panel);
    auto *inner = new Te3_Panel(&panel);
    auto *grandChild = new TLockable(inner);
    auto *label = new Te3_Label(&panel);
    // Only direct children are written: the grandchild under the inner panel stays unlocked, and
    // the inner panel's own state is not set either.
    panel.SetLockedEdit(true);
    EXPECT_TRUE(child->LockedEdit());
    EXPECT_FALSE(grandChild->LockedEdit());
    EXPECT_FALSE(inner->LockedEditState());
    // The same value a second time reaches no child, so writes stays at 1; the label has no locked
    // state and stays enabled through both changes.
    panel.SetLockedEdit(true);
    EXPECT_EQ(child->writes, 1);
    panel.SetLockedEdit(false);
    EXPECT_FALSE(child->LockedEdit());
    EXPECT_TRUE(label->Enabled());
}

TEST(LockedEdit, ScrollBoxPassesItOnToo)
{
    Te3_ScrollBox box;
    auto *child = new TLockable(&box);
    box.SetLockedEdit(true);
    EXPECT_TRUE(child->LockedEdit());
    // The box's control list holds exactly the one child.
    EXPECT_EQ(box.ControlList(), QList<QWidget *>({child}));
}

TEST(ScrollBox, ScrollBarsStartAsTheyAreAndFollowLaterValues)
{
    Te3_ScrollBox box;
    // The first SetScrollBars on a new box leaves both bars shown, and later calls apply:
    // ssVertical hides the horizontal bar, ssNone then hides both, and ScrollBars reports the last
    // value.
    box.SetScrollBars(ssNone);
    EXPECT_TRUE(box.HorzScrollBarVisible());
    EXPECT_TRUE(box.VertScrollBarVisible());
    box.SetScrollBars(ssVertical);
    EXPECT_FALSE(box.HorzScrollBarVisible());
    EXPECT_TRUE(box.VertScrollBarVisible());
    box.SetScrollBars(ssNone);
    EXPECT_FALSE(box.HorzScrollBarVisible());
    EXPECT_FALSE(box.VertScrollBarVisible());
    EXPECT_EQ(box.ScrollBars(), ssNone);
}

TEST(ScrollBox, ScrolledAreaCoversItsChildren)
{
    QWidget window;
    auto *box = new Te3_ScrollBox(&window);
    box->setGeometry(0, 0, 100, 80);
    auto *child = new Te3_Panel(box);
    // The child reaches x 10+300 = 310 and y 200+20 = 220, so after UpdateScrollRange the scrolled
    // area is 310 by 220, larger than the 100 by 80 box.
    child->SetBounds(10, 200, 300, 20);
    window.show();
    box->UpdateScrollRange();
    EXPECT_EQ(box->ClientWidget()->size(), QSize(310, 220));
}

TEST(Memo, WholeTextIsJoinedByCrLfAndPutsTheCaretAtTheStart)
{
    Te3_Memo memo;
    // The text is split at CRLF into three lines. _Text joins them back with CRLF, and setting
    // _Text replaces the lines. After the text is set the caret is at 0 with nothing selected.
    memo.SetLinesString(QStringLiteral("one\r\ntwo\r\nthree"));
    EXPECT_EQ(memo.Lines(), QStringList({"one", "two", "three"}));
    EXPECT_EQ(memo.property("_Text").toString(), "one\r\ntwo\r\nthree");
    EXPECT_EQ(memo.textCursor().position(), 0);
    EXPECT_FALSE(memo.textCursor().hasSelection());
    memo.setProperty("_Text", QStringLiteral("x"));
    EXPECT_EQ(memo.LinesString(), "x");
}

// What the controls do with the properties a form description leaves out,
// as a person meets it: a memo takes Return as a line break (a dialog's
// default button does not take it), keeps Tab for the focus chain and wraps
// a long line; Tab passes a panel by and stops at a list box. (A label's
// defaults are proven by LabelShortening, the disabled colours by
// DisabledColor.)
TEST(Defaults, AMemoTakesReturnWrapsAndLeavesTabToTheFocusChain)
{
    QWidget window;
    auto *memo = new Te3_Memo(&window);
    memo->setGeometry(0, 0, 120, 80);
    auto *after = new Te3_ListBox(&window);
    after->setGeometry(0, 90, 120, 40);
    window.show();
    // The window must be active for the typed keys to reach the memo and for Tab to move the
    // focus.
    QApplication::setActiveWindow(&window);
    memo->setFocus();
    ASSERT_TRUE(memo->hasFocus());
    QTest::keyClicks(memo, QStringLiteral("one"));
    // Return inserts a line break in the memo, so Lines shows two lines afterwards.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("two ") + QString(40, QLatin1Char('x')) + QStringLiteral(" three"));
    EXPECT_EQ(memo->Lines(), QStringList({"one", "two " + QString(40, QLatin1Char('x')) + " three"}));
    // The second line is wider than the memo: wrapped, it takes more than one
    // line on the screen.
    EXPECT_GT(memo->document()->lastBlock().layout()->lineCount(), 1);
    QTest::keyClick(memo, Qt::Key_Tab);
    // Tab inserts no tab character; it moves the focus on to the list box, the next widget in
    // creation order.
    EXPECT_FALSE(memo->toPlainText().contains(QLatin1Char('\t')));
    EXPECT_TRUE(after->hasFocus());
}

TEST(Defaults, TabPassesAPanelByAndStopsAtAListBox)
{
    QWidget window;
    auto *memo = new Te3_Memo(&window);
    // The panel is created between the memo and the list, so in the default tab order it comes
    // right after the memo, and Tab must pass it by.
    auto *panel = new Te3_Panel(&window);
    auto *list = new Te3_ListBox(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    memo->setFocus();
    ASSERT_TRUE(memo->hasFocus());
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_FALSE(panel->hasFocus());
    EXPECT_TRUE(list->hasFocus());
}

// Every character 10 pixels wide, so "..." is 30.
int TenPerChar(const QString &text)
{
    // Ignores the font: "ABCDEFGHIJ" measures 100 and "AB..." measures 50.
    return int(text.size()) * 10;
}

// One shortening case: the caption, the width it must fit, which part is cut, and the text
// expected.
struct ShortenCase {
    const char *caption;
    int width;
    TAlignment deleteAlign;
    const char *shown;
};

// Lets Google Test name a failing case as "caption in width" instead of printing its bytes.
void PrintTo(const ShortenCase &c, std::ostream *os)
{
    *os << c.caption << " in " << c.width;
}

class LabelShortening : public ::testing::TestWithParam<ShortenCase>
{
};

TEST_P(LabelShortening, KeepsWhatFitsAndMarksTheCut)
{
    const ShortenCase c = GetParam();
    EXPECT_EQ(Te3_Label::Shorten(QLatin1String(c.caption), c.width, c.deleteAlign, TenPerChar),
              QLatin1String(c.shown));
}

// In 60 pixels the cut follows deleteAlign: right-justify keeps the start, left-justify keeps the
// end, and centre keeps a character at each side. Every expectation holds when the shown text plus
// 4 pixels fits the width. "ABCDE" (50) is whole in 54, but in 53 it becomes "A..." (40), since
// "AB..." (50) would need 54. In 30 even "..." does not fit, so nothing is shown.
INSTANTIATE_TEST_SUITE_P(
    Captions, LabelShortening,
    ::testing::Values(ShortenCase{"ABCDEFGHIJ", 60, taRightJustify, "AB..."},
                      ShortenCase{"ABCDEFGHIJ", 60, taLeftJustify, "...IJ"},
                      ShortenCase{"ABCDEFGHIJ", 60, taCenter, "A...J"},
                      ShortenCase{"ABCDE", 54, taRightJustify, "ABCDE"},
                      ShortenCase{"ABCDE", 53, taRightJustify, "A..."},
                      ShortenCase{"ABCDE", 30, taRightJustify, ""},
                      ShortenCase{"", 30, taRightJustify, ""}));

TEST(LabelShortening, OnlyWithScaleAndNeitherWordWrapNorAutoSize)
{
    // TextMeasure::Set replaces the measuring for every control, so the label sees 10 pixels a
    // character; it is reset at the end, and a failing EXPECT does not skip that reset.
    TextMeasure::Set([](const QFont &, const QString &text) { return TenPerChar(text); });
    Te3_Label label;
    label.resize(60, 16);
    label.SetCaption(QStringLiteral("ABCDEFGHIJ"));
    // Without Scale the caption shows whole, though at 100 it is wider than the 60-pixel label.
    EXPECT_EQ(label.DisplayText(), "ABCDEFGHIJ");
    label.SetScale(true);
    EXPECT_EQ(label.DisplayText(), "AB...");
    label.SetWordWrap(true);
    EXPECT_EQ(label.DisplayText(), "ABCDEFGHIJ");
    label.SetWordWrap(false);
    // With zero width no shortening is done and the caption shows whole.
    label.resize(0, 16);
    EXPECT_EQ(label.DisplayText(), "ABCDEFGHIJ");
    TextMeasure::Set({});
}

} // namespace

