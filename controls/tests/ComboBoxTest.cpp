/*
 * Unit tests for the combo box controls, in three groups. The first group checks TCodeItemList's
 * code and text pairs, sorting and French folding, the CodePairLayout geometry and the font name
 * filter, all without widgets. The second covers Te3_ComboBox in a window: item bounds, sorted
 * adds, loading, change and select events, the wheel, colour and lock, item hints and focus
 * reasons. The third covers Te3_CComboBox, which sets a code edit beside the box and keeps code
 * and selection in step. Each fixture builds a window that owns the controls and counts OnChange
 * calls, and tests that send keys first make the window active with ShowActive.
 */
#include "ActiveWindow.h"
#include "CodeItemList.h"
#include "Exceptions.h"
#include "Te3_CComboBox.h"
#include "Te3_ComboBox.h"
#include "Te3_Edit.h"
#include "Te3_Panel.h"
#include "TextMeasure.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// --- pairs, sorting and layout, free of widgets -----------------------------

TEST(CodeItemListTest, ItemsTextSplitsAtTheFirstEqualsAndKeepsCodesInUpperCase)
{
    // Both "=" and "<|>" separate a code from its text, but only the first "=" does, so "XX=a=b"
    // keeps "a=b" as its text. Codes are stored upper-cased, and ItemsText writes every pair back
    // with "=".
    const TCodeItemList list = TCodeItemList::FromItemsText(
        QStringLiteral("de=Germany\r\nFR<|>France\r\nXX=a=b\r\n"));
    EXPECT_EQ(list.Codes, QStringList({"DE", "FR", "XX"}));
    EXPECT_EQ(list.Texts, QStringList({"Germany", "France", "a=b"}));
    EXPECT_EQ(list.ItemsText(), QStringLiteral("DE=Germany\r\nFR=France\r\nXX=a=b\r\n"));
    // IndexOfCode ignores case and answers -1 for a code not in the list.
    EXPECT_EQ(list.IndexOfCode(QStringLiteral("fr")), 1);
    EXPECT_EQ(list.IndexOfCode(QStringLiteral("IT")), -1);
}

TEST(CodeItemListTest, SortingExchangesBothListsInStep)
{
    struct Case {
        TSortedType by;
        QStringList codes;
        QStringList texts;
    };
    const QStringList codes{"B", "A", "c"};
    const QStringList texts{"Zulu", "alpha", "Mike"};
    // Sorting by text ignores case, so "alpha" comes before "Mike" and "Zulu". stNone keeps the
    // given order.
    for (const Case &c : {Case{stText, {"A", "c", "B"}, {"alpha", "Mike", "Zulu"}},
                          Case{stCode, {"A", "B", "c"}, {"alpha", "Zulu", "Mike"}},
                          Case{stNone, codes, texts}}) {
        TCodeItemList list{codes, texts};
        list.Sort(c.by);
        EXPECT_EQ(list.Codes, c.codes) << c.by;
        EXPECT_EQ(list.Texts, c.texts) << c.by;
    }
    // With two codes but one text the lists are out of step, and Sort leaves them as they were.
    TCodeItemList uneven{{"B", "A"}, {"Zulu"}};
    uneven.Sort(stCode);
    EXPECT_EQ(uneven.Codes, QStringList({"B", "A"}));
}

TEST(CodeItemListTest, SortingManyPairsKeepsEveryPairTogether)
{
    TCodeItemList list;
    for (int i = 0; i < 200; ++i) {
        // 73 and 200 share no factor, so i*73 mod 200 visits every key from 0 to 199 once,
        // scrambled: i=1 gives 73 and i=3 gives 19.
        const int key = (i * 73) % 200;
        // Keys are padded to three digits, so string order equals numeric order.
        list.Codes.append(QStringLiteral("C%1").arg(key, 3, 10, QLatin1Char('0')));
        list.Texts.append(QStringLiteral("T%1").arg(key, 3, 10, QLatin1Char('0')));
    }
    list.Sort(stText);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(list.Texts[i], QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')));
        // Each code and text were made from the same key, so equal digits prove each pair moved
        // together.
        EXPECT_EQ(list.Codes[i].mid(1), list.Texts[i].mid(1));
    }
}

// Only the lower-case letters of the third case are folded, and "æ" becomes a single "a". The
// upper-case letters and "ü ë à ù" stay as they are.
TEST(CodeItemListTest, FrenchFoldingReplacesOnlyTheNamedLetters)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {{QStringLiteral("Comté"), QStringLiteral("Comte")},
                 {QStringLiteral("Rivière"), QStringLiteral("Riviere")},
                 {QStringLiteral("âæçèéîôû"), QStringLiteral("aaceeiou")},
                 {QStringLiteral("ÉÈüëàù"), QStringLiteral("ÉÈüëàù")}};
    for (const auto &c : cases)
        EXPECT_EQ(TCodeItemList::FrenchFolded(c.in), c.out) << c.in.toStdString();
}

TEST(CodePairLayoutTest, TheCodeStandsLeftOfTheBox)
{
    const QRect box(100, 10, 135, 21);
    // The box starts at x=100 and the code is 50 wide, so the code edit takes x=50 with the box's
    // top and height.
    EXPECT_EQ(CodePairLayout::CodeEditRect(box, 50, true, true), QRect(50, 10, 50, 21));
    // With the fourth flag false the edit stands one pixel further right, at 51, as
    // SetCtl3D(false) gives below.
    EXPECT_EQ(CodePairLayout::CodeEditRect(box, 50, true, false), QRect(51, 10, 50, 21));
    // With the third flag false the rectangle has no height, and CodeSpace reserves nothing.
    EXPECT_EQ(CodePairLayout::CodeEditRect(box, 50, false, true).height(), 0);
    EXPECT_EQ(CodePairLayout::CodeSpace(50, false), 0);
}

TEST(ComboFontNamesTest, FoundriesGoSymbolFontsAreLeftOutAndTheRestSorted)
{
    const QStringList families{"Arial [Monotype]", "Webdings", "Wingdings 2", "courier",
                               "Arial [Other]",    "Bitstream", "MS Wingding"};
    // The bracketed foundry names are cut off and the two Arials are merged into one. The symbol
    // fonts are dropped, and sorting ignores case, so "Bitstream" comes before "courier".
    EXPECT_EQ(Te3CustomComboBox::FontNames(families), QStringList({"Arial", "Bitstream", "courier"}));
}

// --- the combo box ---------------------------------------------------------

class ComboBoxTest : public ::testing::Test
{
protected:
    // The second edit gives the focus somewhere else to go, and every OnChange call is counted.
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        combo = new Te3_ComboBox(window.get());
        combo->setGeometry(10, 10, 100, 21);
        other = new Te3_Edit(window.get());
        other->setGeometry(10, 200, 100, 21);
        combo->OnChange = [this] { ++changes; };
    }

    void TearDown() override
    {
        window.reset();
        // Installing an empty measurer again keeps a stub set by a hint test from reaching later
        // tests.
        TextMeasure::Set({});
    }

    std::unique_ptr<QWidget> window;
    Te3_ComboBox *combo = nullptr;
    Te3_Edit *other = nullptr;
    int changes = 0;
};

TEST_F(ComboBoxTest, ItemListAnswersEmptyOutOfRangeAndRefusesBadInsertPositions)
{
    combo->SetItemsString(QStringLiteral("one\r\ntwo\r\nthree\r\n"));
    // Reading outside 0..Count-1 gives an empty string rather than throwing.
    EXPECT_EQ(combo->Items().Get(99), QString());
    EXPECT_EQ(combo->Items().Get(-1), QString());
    // Index -1 appends, so "four" lands at index 3.
    combo->Items().Insert(-1, QStringLiteral("four"));
    EXPECT_EQ(combo->Items().Get(3), QStringLiteral("four"));
    // With four items, -2 and 5 are both out of range and throw EOutOfResources, leaving the count
    // at 4.
    for (const int bad : {-2, 5}) {
        try {
            combo->Items().Insert(bad, QStringLiteral("x"));
            ADD_FAILURE() << bad;
        } catch (const EOutOfResources &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unable to insert a line"));
        }
    }
    EXPECT_EQ(combo->Items().Count(), 4);
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(ComboBoxTest, SortedAddInsertsIgnoringCase)
{
    // Once sorted, each Add goes to its place ignoring case.
    combo->SetSorted(true);
    for (const char *item : {"delta", "Bravo", "alpha", "Charlie"})
        combo->Items().Add(QString::fromLatin1(item));
    EXPECT_EQ(combo->Items().Strings(), QStringList({"alpha", "Bravo", "Charlie", "delta"}));
}

TEST_F(ComboBoxTest, ItemsStringIsTheItemsAfterLoading)
{
    // Items set through SetItemsString while loading are kept after endLoad.
    combo->beginLoad();
    combo->SetItemsString(QStringLiteral("first\r\nsecond\r\n"));
    combo->endLoad();
    EXPECT_EQ(combo->Items().Strings(), QStringList({"first", "second"}));

    auto *described = new Te3_ComboBox(window.get());
    described->beginLoad();
    described->Items().Add(QStringLiteral("a"));
    described->Items().Add(QStringLiteral("b"));
    described->endLoad();
    // Items added through Items() between beginLoad and endLoad are not kept.
    EXPECT_EQ(described->Items().Count(), 0);

    described->SetItems({QStringLiteral("x"), QStringLiteral("y")});
    // Every item is followed by "\r\n", the last one too.
    EXPECT_EQ(described->ItemsString(), QStringLiteral("x\r\ny\r\n"));
}

TEST_F(ComboBoxTest, FillingFromCodeRaisesNoChangeButTheUserDoes)
{
    // Filling the list, choosing an index and setting a text from code never count as a change.
    // SetText picks the matching item.
    combo->SetStyle(csDropDownList);
    combo->SetItemsString(QStringLiteral("one\r\ntwo\r\n"));
    combo->Items().Add(QStringLiteral("three"));
    combo->SetItemIndex(1);
    combo->SetText(QStringLiteral("three"));
    EXPECT_EQ(combo->Text(), QStringLiteral("three"));
    EXPECT_EQ(changes, 0);

    ASSERT_TRUE(ShowActive(*window));
    combo->setFocus();
    combo->SetAutoHint(true);
    // One Up from "three" selects "two" and counts one change. With AutoHint on, the hint follows
    // the text.
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->Text(), QStringLiteral("two"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo->Hint(), QStringLiteral("two"));

    int selects = 0;
    combo->OnSelect = [&selects] { ++selects; };
    // Once OnSelect is set, a user's move calls it instead of OnChange.
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(changes, 1) << "OnSelect takes the place of OnChange";
}

TEST_F(ComboBoxTest, TypingIntoAnEditableBoxChangesButAddsNoItem)
{
    combo->SetItemsString(QStringLiteral("one\r\n"));
    ASSERT_TRUE(ShowActive(*window));
    combo->setFocus();
    // In an editable box each typed character counts as a change, so "ab" makes two. Return adds
    // no item and no further change.
    QTest::keyClicks(combo, QStringLiteral("ab"));
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(combo->Text(), QStringLiteral("ab"));
    EXPECT_EQ(combo->Items().Count(), 1);
}

TEST_F(ComboBoxTest, ABoxMadeAsAListOnlyHasNoEditAndCanBecomeEditableLater)
{
    // A box created with csDropDownList has no line edit until its style turns editable.
    auto *list = CreateNamed<Te3_ComboBox>(window.get(), QStringLiteral("cmbList"), csDropDownList);
    EXPECT_EQ(list->objectName(), QStringLiteral("cmbList"));
    EXPECT_EQ(list->Style(), csDropDownList);
    EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(list->lineEdit(), nullptr);
    list->SetItemsString(QStringLiteral("one\r\ntwo\r\n"));
    list->SetItemIndex(1);
    EXPECT_EQ(list->Text(), QStringLiteral("two"));

    // Made editable afterwards it follows the rules of an editable box.
    int listChanges = 0;
    list->OnChange = [&listChanges] { ++listChanges; };
    list->SetStyle(csDropDown);
    ASSERT_NE(list->lineEdit(), nullptr);
    list->setGeometry(10, 100, 100, 21);
    ASSERT_TRUE(ShowActive(*window));
    list->setFocus();
    // Selecting all first lets "ab" replace "two" instead of adding to it.
    list->lineEdit()->selectAll();
    QTest::keyClicks(list, QStringLiteral("ab"));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(listChanges, 2);
    EXPECT_EQ(list->Text(), QStringLiteral("ab"));
    EXPECT_EQ(list->Items().Count(), 2);
}

TEST_F(ComboBoxTest, AnUnfocusedBoxIgnoresTheWheel)
{
    combo->SetStyle(csDropDownList);
    combo->SetItemsString(QStringLiteral("one\r\ntwo\r\n"));
    combo->SetItemIndex(0);
    ASSERT_TRUE(ShowActive(*window));
    other->setFocus();
    // One notch down, sent while the other edit has the focus.
    QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(combo->ItemIndex(), 0);
    // The event is left unaccepted, so Qt can pass it on to the parent.
    EXPECT_FALSE(wheel.isAccepted());
}

TEST_F(ComboBoxTest, DisabledColourAndLock)
{
    combo->SetEnabled(false);
    // A disabled box shows clBtnFace. A colour written while disabled does not survive enabling,
    // which returns clWindow.
    EXPECT_EQ(combo->Color(), clBtnFace());
    combo->SetColor(clYellow());
    combo->SetEnabled(true);
    EXPECT_EQ(combo->Color(), clWindow());

    combo->SetEnabled(false);
    // Unlocking enables the box even though it was disabled before it was locked.
    combo->SetLockedEdit(true);
    EXPECT_FALSE(combo->Enabled());
    combo->SetLockedEdit(false);
    EXPECT_TRUE(combo->Enabled());
}

TEST_F(ComboBoxTest, AnItemTooWideForTheListShowsItsHintAtTheItem)
{
    const QString wide = QStringLiteral("A rather long item text");
    // Only the long item measures wider than the list (1400 against 20), so only row 1 needs a
    // hint.
    TextMeasure::Set([wide](const QFont &, const QString &text) { return text == wide ? 1400 : 20; });
    combo->SetStyle(csDropDownList);
    combo->SetItemsString(QStringLiteral("short\r\n") + wide + QStringLiteral("\r\nsmall\r\n"));
    ASSERT_TRUE(ShowActive(*window));
    combo->showPopup();
    QWidget *viewport = combo->view()->viewport();
    // Sends a mouse move to the centre of a row in the popup and returns that row's rectangle.
    const auto moveTo = [&](int row) {
        const QRect item = combo->view()->visualRect(combo->model()->index(row, 0));
        QMouseEvent move(QEvent::MouseMove, QPointF(item.center()), viewport->mapToGlobal(QPointF(item.center())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        return item;
    };

    const QRect item = moveTo(1);
    ASSERT_NE(combo->HintWindow(), nullptr);
    QLabel *hint = combo->HintWindow();
    EXPECT_EQ(hint->text(), wide);
    // The hint is laid over the item itself, at the row's top-left in screen coordinates.
    EXPECT_EQ(hint->geometry().topLeft(), viewport->mapToGlobal(item.topLeft()));
    EXPECT_TRUE(hint->isVisible());
    moveTo(1);
    EXPECT_EQ(combo->HintWindow(), hint) << "the same item keeps its hint";
    // A row that fits has no hint window, yet HintIndex still follows the mouse to row 0.
    moveTo(0);
    EXPECT_EQ(combo->HintWindow(), nullptr);
    EXPECT_EQ(combo->HintIndex(), 0);
    moveTo(1);
    EXPECT_NE(combo->HintWindow(), nullptr);
    // Closing the popup removes the hint and resets HintIndex to -1.
    combo->hidePopup();
    EXPECT_EQ(combo->HintWindow(), nullptr);
    EXPECT_EQ(combo->HintIndex(), -1);
}

TEST_F(ComboBoxTest, ASimpleBoxShowsNoItemHints)
{
    // Even with every text far too wide, a csSimple box puts up no hint.
    TextMeasure::Set([](const QFont &, const QString &) { return 5000; });
    combo->SetStyle(csSimple);
    combo->SetItemsString(QStringLiteral("one\r\n"));
    const QRect item = combo->view()->visualRect(combo->model()->index(0, 0));
    QMouseEvent move(QEvent::MouseMove, QPointF(item.center()), QPointF(item.center()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(combo->view()->viewport(), &move);
    EXPECT_EQ(combo->HintWindow(), nullptr);
}

TEST_F(ComboBoxTest, FocusMovesOfPopupsNeitherEnterNorLeave)
{
    int enters = 0;
    int exits = 0;
    combo->OnEnter = [&enters] { ++enters; };
    combo->OnExit = [&exits] { ++exits; };
    ASSERT_TRUE(ShowActive(*window));
    // The other edit takes the focus first, and the counters are reset, so the window's first
    // focus does not count.
    other->setFocus(Qt::OtherFocusReason);
    enters = exits = 0;
    // Focus events with these reasons are sent straight to the box and must raise neither OnEnter
    // nor OnExit.
    for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason, Qt::MenuBarFocusReason}) {
        QFocusEvent in(QEvent::FocusIn, reason);
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(combo, &in);
        QApplication::sendEvent(combo, &out);
    }
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(exits, 0);
    // Tab focus reasons do count: one enter and one exit.
    combo->setFocus(Qt::TabFocusReason);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

// --- the code combo --------------------------------------------------------

class CodeComboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 200);
        combo = new Te3_CComboBox(window.get());
        // These bounds are the pair's outer extent. The code edit takes their left part, as the
        // extent test shows.
        combo->SetBounds(50, 10, 185, 21);
        other = new Te3_Edit(window.get());
        other->setGeometry(10, 100, 100, 21);
        combo->OnChange = [this] { ++changes; };
    }

    std::unique_ptr<QWidget> window;
    Te3_CComboBox *combo = nullptr;
    Te3_Edit *other = nullptr;
    int changes = 0;
};

TEST_F(CodeComboTest, CodeAndSelectionStayInStep)
{
    combo->SetItemsString(QStringLiteral("DE=Germany\r\nFR<|>France\r\n"));
    EXPECT_EQ(combo->Codes(), QStringList({"DE", "FR"}));
    EXPECT_EQ(changes, 0) << "filling from code";
    ASSERT_TRUE(ShowActive(*window));

    Te3_Edit *code = combo->CodeEdit();
    code->setFocus(Qt::TabFocusReason);
    // The code edit upper-cases what is typed, and a known code selects its text.
    QTest::keyClicks(code, QStringLiteral("fr"));
    EXPECT_EQ(code->Text(), QStringLiteral("FR"));
    EXPECT_EQ(combo->Text(), QStringLiteral("France"));

    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->Text(), QStringLiteral("Germany"));
    EXPECT_EQ(combo->Code(), QStringLiteral("DE"));

    code->setFocus(Qt::TabFocusReason);
    code->selectAll();
    // An unknown code deselects the box but stays as the Code while its edit has the focus.
    QTest::keyClicks(code, QStringLiteral("it"));
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Code(), QStringLiteral("IT"));
    // Once the focus leaves, an unknown code is cleared.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(combo->Code(), QString());
}

TEST_F(CodeComboTest, ItemIndexWriterTakesTheCodeOfTheIndexHeld)
{
    combo->SetItemsString(QStringLiteral("DE=Germany\r\nFR=France\r\n"));
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Code(), QStringLiteral("FR"));
    // Unlike the plain box, the code box counts a change when its index is set from code.
    EXPECT_EQ(changes, 1);
    // An index past the end leaves nothing selected and no code.
    combo->SetItemIndex(5);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Code(), QString());
    // Both SetCode and SetText ignore case when they look for a pair.
    combo->SetCode(QStringLiteral("de"));
    EXPECT_EQ(combo->Text(), QStringLiteral("Germany"));
    combo->SetText(QStringLiteral("FRANCE"));
    EXPECT_EQ(combo->Code(), QStringLiteral("FR"));
}

TEST_F(CodeComboTest, SortedByTextReordersCodesWithTheTexts)
{
    combo->SetCode(QString());
    // Setting the sort before filling lets the items come in sorted by text, with each code moved
    // along with its text.
    combo->SetSorted(stText);
    combo->SetItemsString(QStringLiteral("B=Zulu\r\nA=Alpha\r\n"));
    EXPECT_EQ(combo->Items().Strings(), QStringList({"Alpha", "Zulu"}));
    EXPECT_EQ(combo->Codes(), QStringList({"A", "B"}));
    EXPECT_EQ(combo->GetItemsText(), QStringLiteral("A=Alpha\r\nB=Zulu\r\n"));
}

TEST_F(CodeComboTest, FrenchLooksTheTextUpWithoutAccents)
{
    combo->SetItemsString(QStringLiteral("A=Comte\r\nB=Comté\r\n"));
    combo->SetItemIndex(1);
    // French folding turns "Comté" into "Comte", and the lookup then finds the first item with
    // that text, whose code is A.
    combo->SetFrench(true);
    EXPECT_EQ(combo->Text(), QStringLiteral("Comte"));
    EXPECT_EQ(combo->Code(), QStringLiteral("A"));
}

TEST_F(CodeComboTest, ThePairKeepsItsOuterExtent)
{
    // The box itself starts after the 50-pixel code edit, while Left() and Width() report the
    // whole pair, 50 and 185.
    EXPECT_EQ(combo->x(), 100);
    EXPECT_EQ(combo->Left(), 50);
    EXPECT_EQ(combo->Width(), 185);
    EXPECT_EQ(combo->CodeEdit()->geometry(), QRect(50, 10, 50, 21));
    // The code edit is a sibling of the box, not its child.
    EXPECT_EQ(combo->CodeEdit()->parentWidget(), combo->parentWidget());

    // With the code hidden, the box fills the whole extent.
    combo->SetVisibleCode(false);
    EXPECT_EQ(combo->x(), 50);
    EXPECT_EQ(combo->width(), 185);
    EXPECT_TRUE(combo->CodeEdit()->isHidden());

    combo->SetVisibleCode(true);
    // With a 30-pixel code edit the box starts at 80 and is 185 - 30 = 155 wide.
    combo->SetCodeWidth(30);
    EXPECT_EQ(combo->x(), 80);
    EXPECT_EQ(combo->width(), 155);
    EXPECT_EQ(combo->CodeEdit()->geometry(), QRect(50, 10, 30, 21));

    combo->SetCtl3D(false);
    EXPECT_EQ(combo->CodeEdit()->x(), 51);
}

TEST_F(CodeComboTest, TheCodeEditIsInNoListOfControlsAndComesBeforeTheBox)
{
    auto *panel = new Te3_Panel(window.get());
    panel->SetBounds(0, 0, 300, 60);
    auto *inner = new Te3_CComboBox(panel);
    // The panel's ControlList holds only the combo box, not its code edit, and the code edit hands
    // the focus on to the box.
    EXPECT_EQ(panel->ControlList(), QList<QWidget *>({inner}));
    EXPECT_EQ(inner->CodeEdit()->nextInFocusChain(), inner);
}

TEST_F(CodeComboTest, DeleteClearsTheSelectionAndLockingTakesTheCode)
{
    combo->SetItemsString(QStringLiteral("DE=Germany\r\n"));
    combo->SetItemIndex(0);
    ASSERT_TRUE(ShowActive(*window));
    combo->setFocus();
    // Delete in the box clears both the selection and the code.
    QTest::keyClick(combo, Qt::Key_Delete);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Code(), QString());

    // Locking the box disables its code edit too, and unlocking enables it again.
    combo->SetLockedEdit(true);
    EXPECT_FALSE(combo->CodeEdit()->Enabled());
    combo->SetLockedEdit(false);
    EXPECT_TRUE(combo->CodeEdit()->Enabled());
}

} // namespace
