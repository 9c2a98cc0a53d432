/*
 * Tests the tabbed page control at two levels: the pure index helpers in PageModel, and a live
 * control built by the fixture. The helpers map pages to tabs through a list of showing flags,
 * search for the next eligible page with wrap-around, and range-check a page index. The fixture
 * puts sheets A, B and C into a plain window and counts each OnChange in `changes`, which
 * separates changes made by code (which raise none) from those made by clicks and keys. Helpers
 * read the tab texts in order and click a tab at its centre. One subclass runs the real-X check
 * before the shared setup.
 */
#include "ActiveWindow.h"
#include "EListError.h"
#include "PageModel.h"
#include "RealX.h"
#include "TPageTabBar.h"
#include "Te3_Edit.h"
#include "Te3_PageControl.h"
#include "Te3_TabSheet.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// --- the page model --------------------------------------------------------

TEST(PageModelTest, TabsCountOnlyShowingPages)
{
    // Page 1 is not showing, so it has no tab and the later pages move down one tab: page 2 holds
    // tab 1 and page 3 holds tab 2.
    const QList<bool> showing{true, false, true, true};
    const int tabOfPage[] = {0, -1, 1, 2};
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(PageModel::TabIndexOfPage(showing, page), tabOfPage[page]) << page;
    // Only three pages show, so tab 3 lies past the last tab and maps to -1, as a negative tab
    // does.
    const int pageOfTab[] = {0, 2, 3, -1};
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(PageModel::PageOfTab(showing, tab), pageOfTab[tab]) << tab;
    EXPECT_EQ(PageModel::PageOfTab(showing, -1), -1);
}

// The search starts after `start` in the given direction and wraps at either end, so the page it
// begins on is tried last.
TEST(PageModelTest, NextPageSearchWrapsAndSkipsIneligiblePages)
{
    const QList<bool> eligible{true, false, true};
    const struct {
        int start;
        bool forward;
        int found;
    } cases[] = {{2, true, 0}, {0, true, 2}, {0, false, 2}, {2, false, 0}, {-1, true, 0}, {-1, false, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(PageModel::FindNextPage(eligible, c.start, c.forward), c.found) << c.start << c.forward;
    // Only page 1 is eligible, so starting at page 1 the search goes once around and returns page
    // 1 itself.
    EXPECT_EQ(PageModel::FindNextPage({false, true, false}, 1, true), 1) << "a full circle comes back";
    // With no eligible page, and with no pages at all, the result is -1.
    EXPECT_EQ(PageModel::FindNextPage({false, false}, 0, true), -1);
    EXPECT_EQ(PageModel::FindNextPage({}, -1, true), -1);
}

// The second argument is the highest valid index and is inclusive. Index 2 passes with a bound of
// 2, while 3 and -1 throw EListError with the message below.
TEST(PageModelTest, APageIndexOutsideThePagesIsAListError)
{
    for (const int bad : {3, -1}) {
        try {
            PageModel::CheckPageIndex(bad, 2);
            ADD_FAILURE() << bad;
        } catch (const EListError &e) {
            // The message quotes the bad index and the upper bound exactly as they were passed.
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("%1 is an invalid PageIndex value.  PageIndex must be between 0 and 2").arg(bad));
        }
    }
    EXPECT_NO_THROW(PageModel::CheckPageIndex(2, 2));
}

// --- the page control ------------------------------------------------------

class PageControlTest : public ::testing::Test
{
protected:
    // The window owns the page control through its parent, and the control owns the sheets, so
    // resetting `window` destroys the whole tree. Sheets join the control in creation order.
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        pages = new Te3_PageControl(window.get());
        pages->setGeometry(0, 0, 400, 300);
        for (const char *name : {"A", "B", "C"}) {
            auto *page = new Te3_TabSheet(pages);
            page->setObjectName(QString::fromLatin1(name));
            page->SetCaption(QString::fromLatin1(name));
            sheet.append(page);
        }
        // OnChange is hooked only after the sheets exist, so joining the pages adds nothing to
        // `changes`.
        pages->OnChange = [this] { ++changes; };
    }

    // Reads the tab bar, so a page whose tab is hidden does not appear in the list.
    QStringList tabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < pages->TabBar()->count(); ++i)
            texts.append(pages->TabBar()->tabText(i));
        return texts;
    }

    // Clicks the centre of the tab's rectangle, which needs a laid-out tab bar; the tests that
    // click show the window first.
    void clickTab(int tab)
    {
        QTest::mouseClick(pages->TabBar(), Qt::LeftButton, Qt::NoModifier, pages->TabBar()->tabRect(tab).center());
    }

    // Owns the widget tree; the other pointers here are raw and are not owned.
    std::unique_ptr<QWidget> window;
    Te3_PageControl *pages = nullptr;
    // Sheet `i` at setup is page `i`. A test that deletes a sheet must also remove it from this
    // list.
    QList<Te3_TabSheet *> sheet;
    int changes = 0;
};

TEST_F(PageControlTest, PagesJoinInOrderAndTheFirstIsActive)
{
    EXPECT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(tabTexts(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(pages->ActivePage(), sheet[0]);
    EXPECT_EQ(sheet[2]->PageIndex(), 2);
    // The control lists only its three pages; the tab bar is not counted.
    EXPECT_EQ(pages->ControlList().size(), 3) << "the tab row is none of the controls";
    // Only the active page's widget is shown, and the others stay hidden until they are activated.
    EXPECT_FALSE(sheet[0]->isHidden());
    EXPECT_TRUE(sheet[1]->isHidden());
}

// Once B's tab is hidden, C's tab moves into tab 1, so C takes over as the active page at the same
// tab index.
TEST_F(PageControlTest, HidingTheActiveTabActivatesThePageOnItsPlace)
{
    pages->SetActivePage(sheet[1]);
    sheet[1]->SetTabVisible(false);
    EXPECT_EQ(tabTexts(), QStringList({"A", "C"}));
    EXPECT_EQ(pages->ActivePage(), sheet[2]);
    EXPECT_EQ(pages->TabIndex(), 1);

    sheet[1]->SetTabVisible(true);
    pages->SetActivePage(sheet[2]);
    // C holds the last tab, so hiding it leaves no tab at its place, and the last remaining tab
    // (B) takes over.
    sheet[2]->SetTabVisible(false);
    EXPECT_EQ(pages->ActivePage(), sheet[1]) << "past the end: the last tab";
    EXPECT_EQ(changes, 0) << "changes from code raise no OnChange";
}

// A page whose tab is hidden can still be activated from code. Its widget shows, but no tab is
// selected, so both indexes read -1.
TEST_F(PageControlTest, APageWithAHiddenTabCanBeActiveWithoutSelectedTab)
{
    sheet[2]->SetTabVisible(false);
    pages->SetActivePage(sheet[2]);
    EXPECT_EQ(pages->ActivePage(), sheet[2]);
    EXPECT_FALSE(sheet[2]->isHidden());
    EXPECT_EQ(pages->TabIndex(), -1);
    EXPECT_EQ(pages->TabBar()->ShownIndex(), -1);
}

// With A's tab hidden, the tabs are B and C, so tab 1 holds page C, not page B.
TEST_F(PageControlTest, TabIndexActivatesThePageHeldByThatTab)
{
    sheet[0]->SetTabVisible(false);
    pages->SetTabIndex(1);
    EXPECT_EQ(pages->ActivePage(), sheet[2]);
    EXPECT_TRUE(sheet[1]->isHidden());
}

// `stranger` belongs to another control, so setting it as active page leaves B active. An
// out-of-range ActivePageIndex clears the page without raising, unlike CheckPageIndex.
TEST_F(PageControlTest, ActivePageIndexOutOfRangeLeavesNoPageAndForeignPagesAreIgnored)
{
    Te3_PageControl foreign(window.get());
    auto *stranger = new Te3_TabSheet(&foreign);
    pages->SetActivePage(sheet[1]);
    pages->SetActivePage(stranger);
    EXPECT_EQ(pages->ActivePage(), sheet[1]);
    pages->SetActivePageIndex(5);
    EXPECT_EQ(pages->ActivePage(), nullptr);
    EXPECT_EQ(pages->TabIndex(), -1);
}

// Moving C to index 0 also moves its tab to the front, and the selected tab follows the active
// page. Indexes 3 and -1 are out of range for three pages, so they throw and leave the order
// unchanged.
TEST_F(PageControlTest, PageIndexMovesThePageAndItsTabOrRaises)
{
    pages->SetActivePage(sheet[2]);
    sheet[2]->SetPageIndex(0);
    EXPECT_EQ(tabTexts(), QStringList({"C", "A", "B"}));
    EXPECT_EQ(pages->TabIndex(), 0);
    EXPECT_THROW(sheet[1]->SetPageIndex(3), EListError);
    EXPECT_THROW(sheet[1]->SetPageIndex(-1), EListError);
    EXPECT_EQ(tabTexts(), QStringList({"C", "A", "B"}));
}

// Clicks and keys reach the tab bar only in a shown, active window, so the test shows the window
// first.
TEST_F(PageControlTest, ARefusingOnChangingKeepsThePage)
{
    ASSERT_TRUE(ShowActive(*window));
    bool allow = false;
    int asked = 0;
    // OnChanging is asked once for every attempt, and whatever it leaves in AllowChange decides
    // whether the page changes.
    pages->OnChanging = [&](bool &AllowChange) {
        ++asked;
        AllowChange = allow;
    };
    clickTab(2);
    EXPECT_EQ(asked, 1);
    // A refused click leaves both the active page and the tab bar's shown tab on A, and raises no
    // OnChange.
    EXPECT_EQ(pages->ActivePage(), sheet[0]);
    EXPECT_EQ(pages->TabBar()->ShownIndex(), 0);
    EXPECT_EQ(changes, 0);

    allow = true;
    clickTab(2);
    EXPECT_EQ(pages->ActivePage(), sheet[2]);
    EXPECT_EQ(changes, 1);

    pages->TabBar()->setFocus();
    // From tab 2 (C), Left asks a third time and activates B, which is the second accepted change.
    QTest::keyClick(pages->TabBar(), Qt::Key_Left);
    EXPECT_EQ(pages->ActivePage(), sheet[1]);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(changes, 2);
}

// The edit on page C has focus, and B's tab is hidden.
TEST_F(PageControlTest, CtrlTabInsideStepsThroughVisiblePagesCyclically)
{
    auto *edit = new Te3_Edit(sheet[2]);
    sheet[1]->SetTabVisible(false);
    ASSERT_TRUE(ShowActive(*window));
    pages->SetActivePage(sheet[2]);
    edit->setFocus();
    // Ctrl+Tab from C wraps past the end to A, raising one OnChange. Ctrl+Shift+Tab then goes back
    // to C, skipping B because its tab is hidden.
    QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->ActivePage(), sheet[0]);
    EXPECT_EQ(changes, 1);
    QTest::keyClick(pages->TabBar(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages->ActivePage(), sheet[2]);

    // With A also hidden, C is the only visible page, so Ctrl+Tab comes full circle to C and
    // raises no OnChange.
    sheet[0]->SetTabVisible(false);
    changes = 0;
    QTest::keyClick(pages->TabBar(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->ActivePage(), sheet[2]);
    EXPECT_EQ(changes, 0);
}

class PageControlRealX : public PageControlTest
{
protected:
    // The real-X check comes before the shared setup builds any widgets.
    void SetUp() override
    {
        REQUIRE_REAL_X();
        PageControlTest::SetUp();
    }
};

// Real keys: Ctrl+Tab and Ctrl+Shift+Tab step forward and back through the
// visible pages, from the tab bar and from a control on a page.
TEST_F(PageControlRealX, CtrlTabAndCtrlShiftTabStepThroughThePages)
{
    auto *edit = new Te3_Edit(sheet[0]);
    edit->setGeometry(10, 40, 100, 20);
    // Real key events arrive asynchronously, so each step waits until the focus or the page has
    // changed.
    ASSERT_TRUE(RealX::ShowActive(window.get()));
    edit->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(RealX::WaitFor([&] { return edit->hasFocus(); }));
    const struct {
        const char *keys;
        int page;
    } steps[] = {{"ctrl+shift+Tab", 2}, {"ctrl+shift+Tab", 1}, {"ctrl+Tab", 2}, {"ctrl+Tab", 0},
                 {"ctrl+shift+Tab", 2}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.keys);
        RealX::Keys(QString::fromLatin1(step.keys));
        EXPECT_TRUE(RealX::WaitFor([&] { return pages->ActivePage() == sheet[step.page]; }))
            << pages->ActivePageIndex();
    }
    EXPECT_EQ(changes, 5);
}

// OnExit records whether page A was already hidden at the moment its edit lost focus.
TEST_F(PageControlTest, TheFocusLeavesAPageBeforeItHides)
{
    auto *onA = new Te3_Edit(sheet[0]);
    auto *onB = new Te3_Edit(sheet[1]);
    bool hiddenAtExit = true;
    onA->OnExit = [&] { hiddenAtExit = sheet[0]->isHidden(); };
    ASSERT_TRUE(ShowActive(*window));
    onA->setFocus(Qt::TabFocusReason);
    // The focus has to leave A while A is still visible. It then lands on B's edit once B is
    // shown.
    pages->SetActivePage(sheet[1]);
    EXPECT_FALSE(hiddenAtExit);
    EXPECT_TRUE(sheet[0]->isHidden());
    EXPECT_TRUE(onB->hasFocus());
}

// Each sheet's show and hide handlers append to one shared list, which records their order.
TEST_F(PageControlTest, ShowAndHideComeFromActivation)
{
    QStringList events;
    for (Te3_TabSheet *page : sheet) {
        page->OnShow = [&events, page] { events.append(page->objectName() + QStringLiteral(" shown")); };
        page->OnHide = [&events, page] { events.append(page->objectName() + QStringLiteral(" hidden")); };
    }
    pages->SetActivePage(sheet[1]);
    // The new page is shown before the old one is hidden.
    EXPECT_EQ(events, QStringList({"B shown", "A hidden"}));

    events.clear();
    // Deleting the active page B activates the next page, C, which is shown before B reports
    // hidden.
    delete sheet[1];
    sheet.removeAt(1);
    EXPECT_EQ(pages->ActivePage(), sheet[1]) << "the next page after the removed one";
    EXPECT_EQ(tabTexts(), QStringList({"A", "C"}));
    EXPECT_EQ(events, QStringList({"C shown", "B hidden"}));

    events.clear();
    // Destroying the window destroys the control and its pages, and no page is shown or hidden
    // while that happens.
    window.reset();
    EXPECT_TRUE(events.isEmpty()) << "destroying the page control activates nothing";
}

// While the control is loading, a sheet's Highlighted flag does not reach its tab. endLoad applies
// it, and after loading a change reaches the tab at once.
TEST_F(PageControlTest, HighlightedSetWhileLoadingReachesTheTabAfterLoading)
{
    auto *loaded = new Te3_PageControl(window.get());
    loaded->beginLoad();
    auto *first = new Te3_TabSheet(loaded);
    auto *second = new Te3_TabSheet(loaded);
    second->SetHighlighted(true);
    EXPECT_FALSE(loaded->TabBar()->TabHighlighted(1));
    loaded->endLoad();
    EXPECT_TRUE(loaded->TabBar()->TabHighlighted(1));
    EXPECT_FALSE(loaded->TabBar()->TabHighlighted(0));
    first->SetHighlighted(true);
    EXPECT_TRUE(loaded->TabBar()->TabHighlighted(0));
}

} // namespace
