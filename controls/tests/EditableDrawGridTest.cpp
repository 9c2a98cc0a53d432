/*
 * Drives a Te3DrawGrid on a shown, active form with real Qt key and mouse events, then checks what
 * the grid's callbacks recorded. The fixture holds the cell texts the grid reads through
 * OnGetEditText and writes back through OnSetEditText. It also keeps a log of the callbacks and a
 * count of beeps taken from the Beep hook. Tests compare that state after the input. Pick-list
 * tests open their editor through OpenPickList. TearDown clears the Beep, TextMeasure and popup
 * tick hooks that tests replace, so one test's stub cannot reach the next.
 */
#include "Beep.h"
#include "IniFile.h"
#include "TForm.h"
#include "TIniStorage.h"
#include "TPopupListbox.h"
#include "TRxInplaceEdit.h"
#include "TestEnvironment.h"
#include "Te3DrawGrid.h"
#include "TextMeasure.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A shown, active form with a 5 x 10 grid (one fixed row and column) whose
// cells hold "c,r" texts; beeps and events are counted or recorded.
class EditableGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The beep hook only counts, so tests can check that a refused action beeps without any
        // sound; TearDown resets it.
        Beep::Set([this] { ++beeps; });
        form = std::make_unique<TForm>();
        form->resize(420, 260);
        grid = CreateNamed<Te3DrawGrid>(form.get(), "grdTest");
        grid->SetBounds(0, 0, 420, 260);
        grid->SetColCount(5);
        grid->SetRowCount(10);
        // Every cell, fixed ones included, holds "column,row"; the editor tests open on cell
        // (1,1), so its loaded text is "1,1".
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 10; ++r)
                cells[{c, r}] = QStringLiteral("%1,%2").arg(c).arg(r);
        // QHash::value returns an empty string for a key that is not in the map.
        grid->OnGetEditText = [this](int c, int r, QString &v) { v = cells.value({c, r}); };
        grid->OnSetEditText = [this](int c, int r, const QString &v) {
            cells[{c, r}] = v;
            log << "set " + v;
        };
        grid->OnFixedCellClick = [this](int c, int r) { log << QStringLiteral("fixed %1,%2").arg(c).arg(r); };
        grid->OnEditChange = [this] { log << "change " + grid->Editor()->text(); };
        grid->OnCancelEdit = [this] { log << "cancel"; };
        form->endLoad();
        form->show();
        form->activateWindow();
        // Key events need an active window; a fatal failure here stops the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The grid gets the focus, so key clicks sent to it reach the current cell.
        grid->setFocus();
    }
    void TearDown() override
    {
        Beep::Set({});
        TextMeasure::Set({});
        TPopupListbox::SetTicks({});
    }

    // The bits are ORed into the current options, so the constructor's options stay set.
    void UseEditing(TGridOptions more = 0) { grid->SetOptions(grid->Options() | GridOptions({goEditing}) | more); }
    // Characters Qt's test keys do not know (Cyrillic) go in as key events
    // with their text.
    static void TypeText(QWidget *widget, const QString &text)
    {
        // Each character becomes one KeyPress with Qt::Key_unknown and the character as its text;
        // no release event is sent.
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(widget, &press);
        }
    }
    // CellRect is in viewport coordinates, so the mouse events below are sent to the viewport.
    QPoint At(int c, int r) const { return grid->CellRect(c, r).center(); }
    // Opens the editor on `cell` with a pick list of `items`.
    TRxInplaceEdit *OpenPickList(const QStringList &items)
    {
        // F2 opens the editor on the current cell and Alt+Down drops its list. EXPECT is used
        // instead of ASSERT because ASSERT only works in functions returning void.
        UseEditing();
        grid->OnGetEditStyle = [](int, int, TEditStyle &style) { style = esPickList; };
        grid->OnGetPicklist = [items](int, int, QStringList &list) { list = items; };
        QTest::keyClick(grid, Qt::Key_F2);
        TRxInplaceEdit *editor = grid->Editor();
        EXPECT_TRUE(editor && editor->isVisible());
        QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
        EXPECT_TRUE(editor->ListVisible());
        return editor;
    }

    std::unique_ptr<TForm> form;
    Te3DrawGrid *grid = nullptr;
    // Keyed by (column, row).
    QHash<QPair<int, int>, QString> cells;
    QStringList log;
    int beeps = 0;
};

TEST_F(EditableGrid, ConstructorValuesAndTranslation)
{
    // Checks the grid's defaults straight after construction, before any test changes them.
    EXPECT_EQ(grid->Options(), 175);
    EXPECT_EQ(grid->DefaultRowHeight(), 18);
    EXPECT_EQ(grid->PressedCell(), (TGridCoord{-1, -1}));
    EXPECT_EQ(grid->GetTranslationClass(), "Te3DLDrawGrid");
    EXPECT_TRUE(grid->IsTranslatableProp("Hint"));
    EXPECT_FALSE(grid->IsTranslatableProp("Name"));
}

TEST_F(EditableGrid, FixedCellClicksWhenReleasedOverItself)
{
    grid->SetFixedButtons(true);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, At(2, 0));
    EXPECT_EQ(grid->PressedCell(), (TGridCoord{2, 0}));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, At(2, 0));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, At(3, 0));
    QTest::mouseMove(grid->viewport(), At(4, 0));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, At(4, 0)); // over another cell: no click
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, At(2, 3));   // not fixed: no button
    EXPECT_EQ(log, (QStringList{"fixed 2,0"}));
    EXPECT_EQ(beeps, 0);
}

TEST_F(EditableGrid, ScrollingOrSizingEndsAButtonPress)
{
    grid->SetFixedButtons(true);
    grid->SetRowCount(100);
    int sized = 0;
    grid->OnColumnSized = [&] { ++sized; };
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, At(2, 0));
    grid->SetTopRow(20);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, At(2, 0));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, At(2, 0));
    grid->SetColWidths(3, 30);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, At(2, 0));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(sized, 1);
}

TEST_F(EditableGrid, RefusedButtonOnlyBeeps)
{
    grid->SetFixedButtons(true);
    grid->OnCheckButton = [](int c, int, bool &enabled) { enabled = c != 1; };
    int downs = 0;
    grid->OnMouseDown = [&](Qt::MouseButton, Qt::KeyboardModifiers, bool, int, int) { ++downs; };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, At(1, 0));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(downs, 0);
    EXPECT_TRUE(log.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, At(0, 4));
    EXPECT_EQ(log, (QStringList{"fixed 0,4"}));
}

TEST_F(EditableGrid, DoubleClickOnAButtonIsTwoPresses)
{
    grid->SetFixedButtons(true);
    int dblClicks = 0;
    grid->OnDblClick = [&] { ++dblClicks; };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, At(2, 0));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, At(2, 0));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, At(2, 0));
    EXPECT_EQ(log, (QStringList{"fixed 2,0", "fixed 2,0"}));
    EXPECT_EQ(dblClicks, 0);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, At(2, 2));
    EXPECT_EQ(dblClicks, 1); // a data cell's double click stays one
}

TEST_F(EditableGrid, PressedCellIsPaintedSunken)
{
    grid->SetFixedButtons(true);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, At(2, 0));
    const QRect pressed = grid->CellRect(2, 0);
    const QImage image = grid->viewport()->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(pressed.topLeft())), clBtnShadow());
    EXPECT_EQ(QColor(image.pixel(grid->CellRect(3, 0).topLeft())), clBtnHighlight());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, At(2, 0));
}

TEST_F(EditableGrid, EscapeDropsTheTypedTextAndCtrlEscapeGoesOn)
{
    UseEditing();
    QTest::keyClick(grid, Qt::Key_Z);
    ASSERT_TRUE(grid->Editor()->isVisible());
    QTest::keyClick(grid->Editor(), Qt::Key_Y);
    EXPECT_EQ(log, (QStringList{"change z", "change zy"})); // typing changes; loading did not
    QTest::keyClick(grid->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(grid->Editor()->isVisible());
    EXPECT_EQ(cells.value({1, 1}), "1,1");
    EXPECT_EQ(log.last(), "cancel");

    log.clear();
    int seen = 0;
    // Ctrl+Escape reaches OnKeyDown once but neither closes nor cancels the editor; Return then
    // writes "1,1" back.
    grid->OnKeyDown = [&](int &key, TShiftState) { seen += key == VK_ESCAPE; };
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(grid->Editor(), Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(seen, 1);               // the class library had it
    EXPECT_TRUE(grid->Editor()->isVisible());
    EXPECT_FALSE(log.contains("cancel"));
    QTest::keyClick(grid->Editor(), Qt::Key_Return);
    EXPECT_EQ(log, (QStringList{"set 1,1"})); // the text goes back only when the editor closes
}

TEST_F(EditableGrid, AlwaysShownEditorWritesEveryChange)
{
    grid->clearFocus();
    UseEditing(GridOptions({goAlwaysShowEditor}));
    ASSERT_TRUE(grid->Editor() && grid->Editor()->isVisible()); // shown without the focus
    EXPECT_FALSE(grid->Editor()->hasFocus());
    grid->setFocus();
    EXPECT_TRUE(grid->Editor()->hasFocus()); // the grid's focus goes to it
    // The caret goes to the end, so the typed letters follow "1,1".
    grid->Editor()->end(false);
    QTest::keyClicks(grid->Editor(), "ab");
    EXPECT_EQ(log, (QStringList{"change 1,1a", "set 1,1a", "change 1,1ab", "set 1,1ab"}));
    // A press closes the editor; it opens again on the new cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, At(3, 4));
    EXPECT_TRUE(grid->Editor()->isVisible());
    EXPECT_EQ(grid->Editor()->text(), "3,4");
    EXPECT_EQ(grid->Editor()->geometry(), grid->CellRect(3, 4));
}

TEST_F(EditableGrid, TwelveItemsShowEightRowsAndAScrollBar)
{
    TextMeasure::Set([](const QFont &, const QString &text) { return int(text.size()) * 5; });
    QStringList items;
    for (int i = 0; i < 12; ++i)
        items << QStringLiteral("Item %1").arg(i);
    TRxInplaceEdit *editor = OpenPickList(items);
    TPopupListbox *list = editor->ActiveList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isWindow());
    EXPECT_TRUE(list->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(editor->hasFocus()); // the editor keeps the keyboard
    const int rowHeight = list->sizeHintForRow(0);
    EXPECT_EQ(list->height(), 8 * rowHeight + 4);
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_EQ(list->width(), editor->width() + scrollBar);
    // The list opens as its own window right below the editor, in global coordinates.
    EXPECT_EQ(list->geometry().top(), editor->mapToGlobal(QPoint(0, editor->height())).y());

    QTest::keyClick(editor, Qt::Key_Escape); // closes the list, not the editor
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_TRUE(editor->isVisible());
    QStringList few{"a", "b"};
    grid->OnGetPicklist = [few](int, int, QStringList &list) { list = few; };
    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(list->height(), 2 * rowHeight + 4);
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    EXPECT_EQ(list->width(), editor->width());
}

TEST_F(EditableGrid, SearchFollowsTypedLettersWithinThePause)
{
    qint64 now = 100000;
    TPopupListbox::SetTicks([&] { return now; });
    TRxInplaceEdit *editor = OpenPickList({"Apple", "Banana", "Blueberry", "Cherry", "Борщ", "Блины"});
    TPopupListbox *list = editor->ActiveList();
    QTest::keyClick(editor, Qt::Key_B);
    EXPECT_EQ(list->currentItem()->text(), "Banana");
    now += 3999;
    QTest::keyClick(editor, Qt::Key_L);
    EXPECT_EQ(list->currentItem()->text(), "Blueberry");
    EXPECT_EQ(list->SearchText(), "bl");
    now += 4001; // a pause: the next letter starts a new search
    QTest::keyClick(editor, Qt::Key_C);
    EXPECT_EQ(list->currentItem()->text(), "Cherry");
    EXPECT_EQ(list->SearchText(), "c");
    TypeText(editor, QStringLiteral("бл"));
    EXPECT_EQ(list->SearchText(), QStringLiteral("cбл"));
    // "cбл" matches no item, so the current item stays.
    EXPECT_EQ(list->currentItem()->text(), "Cherry"); // no item starts with it: the selection stays
    QTest::keyClick(editor, Qt::Key_Backspace);
    TypeText(editor, QStringLiteral("БЛ"));
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Блины"));
    EXPECT_EQ(editor->text(), "1,1"); // the keys went to the list, not the text

    QTest::keyClick(editor, Qt::Key_Backspace);
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(editor, Qt::Key_A);
    // The search text stops growing at 32 characters, whatever was in it before.
    EXPECT_EQ(list->SearchText().size(), 32); // the 33rd letter is not added
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
}

TEST_F(EditableGrid, AcceptingTakesTheItemAndNothingSelectedKeepsTheText)
{
    TRxInplaceEdit *editor = OpenPickList({"one", "two"});
    EXPECT_EQ(editor->ActiveList()->currentRow(), -1); // the text "1,1" is no item
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(editor->text(), "1,1");
    EXPECT_TRUE(log.isEmpty());

    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(editor, Qt::Key_T);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(editor->text(), "two");
    EXPECT_EQ(log, (QStringList{"change two"}));
    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(editor->ActiveList()->currentItem()->text(), "two"); // the editor's text is selected
}

TEST_F(EditableGrid, PressElsewhereClosesTheListWithoutTakingTheItem)
{
    TRxInplaceEdit *editor = OpenPickList({"one", "two"});
    QTest::keyClick(editor, Qt::Key_O);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, At(3, 5));
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(cells.value({1, 1}), "1,1");
    EXPECT_FALSE(log.contains("change one"));
}

TEST_F(EditableGrid, ReleaseInTheListAccepts)
{
    TRxInplaceEdit *editor = OpenPickList({"one", "two", "three"});
    TPopupListbox *list = editor->ActiveList();
    // The click is in the list's viewport coordinates, on item 1, "two".
    const QPoint second = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(editor->text(), "two");
}

TEST_F(EditableGrid, EllipsisButtonAndCtrlEnterClick)
{
    UseEditing();
    grid->OnGetEditStyle = [](int, int, TEditStyle &style) { style = esEllipsis; };
    int clicks = 0;
    grid->OnEditButtonClick = [&] { ++clicks; };
    QTest::keyClick(grid, Qt::Key_F2);
    TRxInplaceEdit *editor = grid->Editor();
    QTest::mouseClick(editor, Qt::LeftButton, {}, editor->ButtonRect().center());
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), "1,1");
    // Released off the button: no click.
    QTest::mousePress(editor, Qt::LeftButton, {}, editor->ButtonRect().center());
    QTest::mouseMove(editor, QPoint(2, 2));
    QTest::mouseRelease(editor, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks, 2);
}

TEST_F(EditableGrid, ShowEditorRefusalKeepsEditorModeOff)
{
    UseEditing();
    grid->OnShowEditor = [](int c, int, bool &allow) { allow = c != 1; };
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_FALSE(grid->EditorMode());
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_TRUE(grid->EditorMode());
}

TEST_F(EditableGrid, ColumnWidthsRoundTripThroughTheStorage)
{
    const QString file = TestEnvironment::freshDir("gridwidths") + "/layout.ini";
    TIniFile ini(file);
    TIniStorage storage;
    storage.SetIniFile(&ini);
    storage.SetRootSection("Layout\\");
    grid->SetIniStorage(&storage);
    grid->SetColWidths(2, 91);
    storage.SaveRequest();
    const QString section = "Layout\\TFormgrdTest";
    EXPECT_EQ(ini.ReadInteger(section, "Item2", -1), 91);
    EXPECT_EQ(ini.ReadInteger(section, "Item4", -1), 64);

    ini.WriteString(section, "Item0", "40");
    ini.WriteString(section, "Item1", "-5");
    ini.WriteString(section, "Item3", "12px");
    ini.WriteString(section, "Item4", "");
    grid->SetColWidths(2, 10);
    storage.LoadRequest();
    EXPECT_EQ(grid->ColWidths(0), 40);
    EXPECT_EQ(grid->ColWidths(1), 64); // negative: kept
    EXPECT_EQ(grid->ColWidths(2), 91);
    EXPECT_EQ(grid->ColWidths(3), 64); // no number: kept
    EXPECT_EQ(grid->ColWidths(4), 64);
}

TEST_F(EditableGrid, DestructionWithAnOpenEditorReportsNothing)
{
    TRxInplaceEdit *editor = OpenPickList({"one"});
    ASSERT_TRUE(editor->hasFocus());
    int focusChanges = 0;
    grid->OnChangeFocus = [&] { ++focusChanges; };
    delete grid;
    EXPECT_EQ(focusChanges, 0);
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
