#include "TDLColumn.h"
#include "TFormEditsDemo.h"
#include "TDGDataListClient.h"
#include "AccessibleChecks.h"
#include "RealX.h"
#include "TForm.h"
#include "TMessageForm.h"
#include "Te3_CheckBox.h"
#include "Te3_CheckScrollBox.h"
#include "Te3_ComboBox.h"
#include "Te3_DateEdit.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_Memo.h"
#include "Te3_PageControl.h"
#include "Te3_Panel.h"
#include "Te3_TabSheet.h"
#include "Te3_SpeedButton.h"

#include <QAccessible>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

QAccessibleInterface *Accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Two fees: a check-box picture column and a description.
class FeeSource : public TDGDataListClient
{
public:
    using TDGDataListClient::TDGDataListClient;
    bool Empty = false;

    void InitGrid() override
    {
        TDGDataListClient::InitGrid();
        Te3_DLDrawGrid *grid = Te3_DLDrawGrid::BoundTo(*this);
        grid->SetColCount(2);
        grid->SetRowCount(3);
        grid->SetFixedRows(1);
        grid->SetFixedCols(0);
        grid->SetTitleVisible(true);
        grid->Columns().GetColumn(0)->SetColumnType(csImage);
        grid->Columns().GetColumn(0)->Title().SetTitleType(csImage);
        grid->Columns().GetColumn(0)->Title().SetCaption(QStringLiteral("check_title"));
        grid->Columns().GetColumn(1)->Title().SetCaption(QStringLiteral("Description"));
        SetEmptyStr(QStringLiteral("No fees"));
        SetEmptyGrid(Empty);
    }
    TDLCellText GetCellText(int ACol, int ARow, int &FirstCol) override
    {
        TDLCellText cell = TDGDataListClient::GetCellText(ACol, ARow, FirstCol);
        FirstCol = ACol;
        if (ACol == 0) {
            cell.Text = ARow == 0 ? QStringLiteral("checked_picture") : QStringLiteral("unchecked_picture");
            cell.Checked = ARow == 0;
        } else {
            cell.Text = QStringLiteral("Fee %1").arg(ARow + 1);
        }
        return cell;
    }
};

} // namespace

TEST(ControlAccessibility, CaptionsReadAsShown)
{
    TForm form;
    auto *box = new Te3_CheckBox(&form);
    box->SetCaption(QStringLiteral("Fees && charges")); // a check box shows every "&"
    auto *plain = new Te3_Label(&form);
    plain->SetShowAccelChar(false);
    plain->SetCaption(QStringLiteral("R&D"));
    auto *label = new Te3_Label(&form);
    label->SetCaption(QStringLiteral("&Notes:"));
    auto *memo = new Te3_Memo(&form);
    label->SetFocusControl(memo);
    form.endLoad();
    EXPECT_EQ(Accessible(box)->text(QAccessible::Name), QStringLiteral("Fees && charges"));
    EXPECT_EQ(Accessible(plain)->text(QAccessible::Name), QStringLiteral("R&D"));
    EXPECT_EQ(Accessible(memo)->text(QAccessible::Name), QStringLiteral("Notes:"));
    EXPECT_EQ(Accessible(memo)->role(), QAccessible::EditableText);
    EXPECT_TRUE(Accessible(memo)->state().multiLine);
    EXPECT_EQ(Accessible(memo)->childCount(), 0); // its viewport and marker are no objects of their own
}

// A focusable control with neither a label nor a caption is named by the tab
// of the page it stands on, read when asked; a label still names its
// control, and a pane or text that takes no focus stays unnamed.
TEST(ControlAccessibility, ANamelessControlOnAPageIsNamedByItsTab)
{
    TForm form;
    auto *pages = new Te3_PageControl(&form);
    auto *page = new Te3_TabSheet(pages);
    page->SetPageControl(pages);
    page->SetCaption(QStringLiteral("&Fees/Filters"));
    auto *panel = new Te3_Panel(page);
    panel->SetCaption(QString());
    auto *combo = new Te3_ComboBox(panel);
    auto *memo = new Te3_Memo(page);
    auto *label = new Te3_Label(page);
    label->SetCaption(QStringLiteral("Notes:"));
    auto *labelled = new Te3_Edit(page);
    label->SetFocusControl(labelled);
    auto *outside = new Te3_Edit(&form);
    form.endLoad();
    EXPECT_EQ(Accessible(combo)->text(QAccessible::Name), QStringLiteral("Fees/Filters"));
    EXPECT_EQ(Accessible(memo)->text(QAccessible::Name), QStringLiteral("Fees/Filters"));
    EXPECT_EQ(Accessible(labelled)->text(QAccessible::Name), QStringLiteral("Notes:"));
    EXPECT_EQ(Accessible(panel)->text(QAccessible::Name), QString());
    EXPECT_EQ(Accessible(outside)->text(QAccessible::Name), QString());
    page->SetCaption(QStringLiteral("Gebühren/Filter"));
    EXPECT_EQ(Accessible(combo)->text(QAccessible::Name), QStringLiteral("Gebühren/Filter"));
}

TEST(ControlAccessibility, ReadOnlyCheckBoxKeepsItsCheckedState)
{
    TForm form;
    auto *box = new Te3_CheckBox(&form);
    box->SetChecked(true);
    box->SetReadOnly(true); // drawn greyed
    form.endLoad();
    const QAccessible::State state = Accessible(box)->state();
    EXPECT_TRUE(state.checked);
    EXPECT_TRUE(state.readOnly);
    EXPECT_FALSE(state.checkStateMixed);
}

TEST(ControlAccessibility, PasswordEditGivesOnlyItsEcho)
{
    TForm form;
    auto *edit = new Te3_Edit(&form);
    edit->SetPasswordChar(QLatin1Char('*'));
    edit->SetText(QStringLiteral("secret"));
    form.endLoad();
    QAccessibleInterface *iface = Accessible(edit);
    EXPECT_TRUE(iface->state().passwordEdit);
    EXPECT_FALSE(iface->text(QAccessible::Value).contains(QLatin1String("secret")));
    EXPECT_FALSE(iface->textInterface()->text(0, 6).contains(QLatin1String("secret")));
}

TEST(ControlAccessibility, PressAndToggleActionsClickAsTheUserDoes)
{
    TForm form;
    auto *button = new Te3_SpeedButton(&form);
    button->SetCaption(QStringLiteral("&Save"));
    int clicks = 0;
    button->OnClick = [&clicks] { ++clicks; };
    auto *box = new Te3_CheckBox(&form);
    form.endLoad();
    EXPECT_EQ(Accessible(button)->text(QAccessible::Name), QStringLiteral("Save"));
    Accessible(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    Accessible(box)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(clicks, 0); // queued: never inside the screen reader's call
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(box->Checked());

    button->SetEnabled(false);
    EXPECT_FALSE(Accessible(button)->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
}

// A disabled check list offers no item's toggle, and a toggle asked for all
// the same ticks nothing, as a click on it does.
TEST(ControlAccessibility, ADisabledCheckListOffersNoToggle)
{
    TForm form;
    auto *list = new Te3_CheckScrollBox(&form);
    list->SetItems({QStringLiteral("Fees"), QStringLiteral("Charges")});
    form.endLoad();
    QAccessibleActionInterface *item = Accessible(list->GetCheckBox(0))->actionInterface();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->actionNames().contains(QAccessibleActionInterface::toggleAction()));

    list->SetEnabled(false);
    EXPECT_FALSE(item->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    item->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->GetChecked(0));
}

TEST(ControlAccessibility, ComboBoxReadsTheChosenItem)
{
    TForm form;
    auto *box = new Te3_ComboBox(&form);
    box->SetStyle(csDropDownList);
    box->SetItems({QStringLiteral("One"), QStringLiteral("Two")});
    box->SetItemIndex(1);
    form.endLoad();
    QAccessibleInterface *iface = Accessible(box);
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("Two"));
    EXPECT_FALSE(iface->state().editable); // a pick list only
    // The text a screen reader reads as the value, and the item list with
    // the chosen item selected.
    ASSERT_NE(iface->textInterface(), nullptr);
    EXPECT_EQ(iface->textInterface()->text(0, iface->textInterface()->characterCount()), QStringLiteral("Two"));
    ASSERT_EQ(iface->childCount(), 1);
    QAccessibleInterface *list = iface->child(0);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->parent(), iface);
    EXPECT_EQ(iface->indexOfChild(list), 0);
    ASSERT_EQ(list->childCount(), 2);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("Two"));

    box->SetItemIndex(0);
    EXPECT_EQ(iface->textInterface()->text(0, iface->textInterface()->characterCount()), QStringLiteral("One"));
}

// What is not shown is not read: a page whose tab is not chosen or is
// hidden (the Debug page) is no part of the tree, nor is anything on it.
TEST(ControlAccessibility, HiddenPagesAreNoPartOfTheTree)
{
    TFormEditsDemo form;
    form.show();
    const QString tree = AccessibleChecks::Tree(Accessible(&form));
    EXPECT_TRUE(tree.contains(QStringLiteral("Pane \"Fees\""))) << tree.toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("The fees of the selected payment")));
    EXPECT_FALSE(tree.contains(QStringLiteral("Pane \"States\""))) << tree.toStdString();
    EXPECT_FALSE(tree.contains(QStringLiteral("Pane \"Debug\""))) << tree.toStdString();

    auto *pages = form.findChild<Te3_PageControl *>(QStringLiteral("pgcPages"));
    pages->SetActivePage(form.findChild<Te3_TabSheet *>(QStringLiteral("tshStates")));
    const QString shown = AccessibleChecks::Tree(Accessible(&form));
    EXPECT_TRUE(shown.contains(QStringLiteral("Pane \"States\""))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("The fees of the selected payment")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Pane \"Debug\"")));
}

TEST(ControlAccessibility, DataListGridReadsItsSourceAndTellsPicturesAsCheckStates)
{
    Te3_DLDrawGrid grid;
    grid.resize(300, 100);
    FeeSource source;
    grid.SetDataList(&source);
    QAccessibleTableInterface *table = Accessible(&grid)->tableInterface();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    // A picture title has no words: over check boxes it says what a tick means.
    EXPECT_EQ(table->columnDescription(0), QStringLiteral("Selected"));
    EXPECT_EQ(table->columnDescription(1), QStringLiteral("Description"));
    EXPECT_EQ(table->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("Fee 2"));
    EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), QString()); // not the picture's name
    EXPECT_TRUE(table->cellAt(0, 0)->state().checked);
    EXPECT_FALSE(table->cellAt(1, 0)->state().checked);
    EXPECT_TRUE(table->cellAt(1, 0)->state().checkable);

    FeeSource empty;
    empty.Empty = true;
    grid.SetDataList(&empty);
    EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("No fees"));
    EXPECT_FALSE(table->cellAt(0, 0)->state().checkable);
}

namespace {

// A fee grid on `parent` whose description column is edited in a typed edit.
TDLColumn *EditableDescription(QWidget &parent, FeeSource &source, Te3_DLDrawGrid *&grid)
{
    grid = new Te3_DLDrawGrid(&parent);
    grid->setGeometry(0, 0, 300, 100);
    grid->SetDataList(&source);
    TDLColumn *column = grid->Columns().GetColumn(1);
    column->SetReadOnly(false);
    column->SetClassEditor(QStringLiteral("Te3_Edit"));
    return column;
}

} // namespace

TEST(ControlAccessibility, ColumnEditorIsNamedByItsColumn)
{
    QWidget window;
    FeeSource source;
    Te3_DLDrawGrid *grid = nullptr;
    TDLColumn *column = EditableDescription(window, source, grid);
    window.show();
    grid->ShowColumnEditor(1, 0, true);
    ASSERT_NE(column->Editor(), nullptr);
    EXPECT_EQ(Accessible(column->Editor())->text(QAccessible::Name), QStringLiteral("Description"));
}

// A column editor stands hidden beside its grid until a cell is edited: only
// then is it in the tree.
TEST(ControlAccessibility, AColumnEditorIsInTheTreeOnlyWhileItEdits)
{
    TForm form;
    FeeSource source;
    Te3_DLDrawGrid *grid = nullptr;
    EditableDescription(form, source, grid);
    form.endLoad();
    form.show();
    const QString editor = QStringLiteral("EditableText \"Description\"");
    EXPECT_FALSE(AccessibleChecks::Tree(Accessible(&form)).contains(editor)) << AccessibleChecks::Tree(Accessible(&form)).toStdString();
    grid->ShowColumnEditor(1, 0, true);
    EXPECT_TRUE(AccessibleChecks::Tree(Accessible(&form)).contains(editor)) << AccessibleChecks::Tree(Accessible(&form)).toStdString();
}

namespace {

QStringList g_announced;

void RecordAlerts(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::Alert && event->object())
        g_announced << event->object()->objectName();
}

} // namespace

// Accessibility events are sent only while the platform's bridge is active:
// with the accessibility bus (ctest's controls_tests_AtSpi entry).
TEST(MessageFormAtSpi, ShowingTheDialogAnnouncesIt)
{
    REQUIRE_REAL_X();
    REQUIRE_AT_SPI();
    g_announced.clear();
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(RecordAlerts);
    {
        const std::unique_ptr<TMessageForm> box = CreateTitledMessageForm(
            QStringLiteral("Warning"), QStringLiteral("Save changes?"), mkWarning, {QStringLiteral("&Yes")}, QString());
        box->setObjectName(QStringLiteral("box"));
        TForm plain;
        plain.setObjectName(QStringLiteral("plain"));
        plain.endLoad();
        plain.show();
        box->show();
        EXPECT_EQ(g_announced, QStringList{QStringLiteral("box")}); // only the alert is announced
    }
    QAccessible::installUpdateHandler(previous);
}


// Tab onto the date edit: the focus is told before anything of the entry
// mask that the edit puts up meanwhile (a screen reader that hears of the
// caret first never reads the field's label).
TEST(DateEditAtSpi, EnteringTellsTheFocusBeforeTheEntryMask)
{
    REQUIRE_REAL_X();
    REQUIRE_AT_SPI();
    TForm form;
    auto *before = new Te3_Edit(&form);
    before->setObjectName(QStringLiteral("before"));
    before->SetBounds(8, 8, 100, 21);
    auto *date = new Te3_DateEdit(&form);
    date->setObjectName(QStringLiteral("date"));
    date->SetBounds(8, 40, 100, 21);
    form.endLoad();
    ASSERT_TRUE(RealX::ShowActive(&form));
    before->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(RealX::WaitFor([&] { return before->hasFocus(); }));
    const QString shown = date->text();
    QStringList events;
    {
        const AccessibleChecks::TEventRecorder recorder;
        date->setFocus(Qt::TabFocusReason);
        events = AccessibleChecks::TEventRecorder::Of(QStringLiteral("date"));
    }
    EXPECT_NE(date->text(), shown); // the entry mask is up
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.first(), QStringLiteral("Focus")) << events.join(u'\n').toStdString();
}

// Another item chosen: the box's new text is told, which is how Orca hears
// a combo box's value change.
TEST(ComboBoxAtSpi, ANewItemIsToldAsTheBoxsText)
{
    REQUIRE_REAL_X();
    REQUIRE_AT_SPI();
    TForm form;
    auto *box = new Te3_ComboBox(&form);
    box->setObjectName(QStringLiteral("box"));
    box->SetStyle(csDropDownList);
    box->SetItems({QStringLiteral("One"), QStringLiteral("Two")});
    box->SetItemIndex(0);
    form.endLoad();
    ASSERT_TRUE(RealX::ShowActive(&form));
    QStringList events;
    {
        const AccessibleChecks::TEventRecorder recorder;
        box->setCurrentIndex(1);
        events = AccessibleChecks::TEventRecorder::Lines();
    }
    EXPECT_TRUE(events.contains(QStringLiteral("TextInserted box Two"))) << events.join(u'\n').toStdString();
}
