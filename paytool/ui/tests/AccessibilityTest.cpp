/*
 * Tests that the program's windows read correctly through Qt's accessibility interfaces: names
 * taken from labels, roles, states, values, hints, table cells with their column titles, the tick
 * action of the fee grid, and names that follow translation and the display language. The
 * MainWindowAccessibility fixture builds a main window and runs its New document action before
 * each test, so every check sees a freshly opened document. The AccessibleChecks helpers compare
 * whole tables of expected controls (Expect), list focusable controls without a name
 * (NamelessFocusable) and dump a tree as text (Tree). The FormMainAtSpi tests repeat some checks
 * on a real X server through a screen reader's transcript.
 */
#include "AccessibleChecks.h"
#include "AvailableLanguageList.h"
#include "BatchGridLists.h"
#include "FeeData.h"
#include "SyncFeeList.h"
#include "FormMain.h"
#include "FormMainProbe.h"
#include "MLTranslate.h"
#include "MainWindowProgram.h"
#include "MessageTexts.h"
#include "RealX.h"
#include "StartedProgram.h"
#include "TAction.h"
#include "TFormDepositAccounts.h"
#include "TFormTemplateEdit.h"
#include "TFormSupport.h"
#include "TFormLog.h"
#include "TFormLiveUpdate.h"
#include "TFormImportCSV.h"
#include "TFormImportCPA.h"
#include "TFormFilters.h"
#include "TFormAbout.h"
#include "FormNewDocument.h"
#include "TMLForm.h"
#include "TDrawGrid.h"
#include "TInplaceEdit.h"
#include "TickEvents.h"
#include "TMessageForm.h"
#include "Te3_Label.h"
#include "Te3_Edit.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFile>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace AccessibleChecks;
using R = QAccessible::Role;

namespace {

// A short alias for the Focusable flag, so each row of the expected tables stays on one line.
constexpr int Focus = Focusable;

// Qt returns nullptr when no interface exists for the object; most tests below use the result
// without checking it.
QAccessibleInterface *Accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Gives each test a main window whose new document is already open, on top of the program
// environment that MainWindowProgram sets up.
class MainWindowAccessibility : public MainWindowProgram
{
protected:
    void SetUp() override
    {
        MainWindowProgram::SetUp();
        form = std::make_unique<TFormMain>();
        form->SkipFirstActivation();
        // The checks that follow read values of this new document, so the action must succeed
        // before any test body runs.
        EXPECT_TRUE(TFormMainProbe(*form).NewDocumentAction()->Execute());
    }
    void TearDown() override
    {
        // The window goes first, while the environment that the base fixture set up still exists
        // for its destructor.
        form.reset();
        MainWindowProgram::TearDown();
    }

    std::unique_ptr<TFormMain> form;
};

} // namespace

TEST_F(MainWindowAccessibility, EveryControlOfTheHeaderAndTheEntryIsNamedByItsLabel)
{
    // Each row gives the object name, the role and the name a screen reader should hear; where
    // present, the fourth item is the label object that names the control, and the last item is
    // the expected state flags.
    Expect(form.get(), {
        {"FormMain", R::Window, "New document - Ostrand Online Brenvik Tool"},
        {"spbNew", R::PushButton, "New batch", "", Focus},
        {"spbOpen", R::PushButton, "Open", "", Focus},
        {"spbSave", R::PushButton, "Save", "", Focus},
        {"lblBatchRefNumber", R::StaticText, "Batch payment reference:"},
        {"edtBatchRefNumber", R::EditableText, "Batch payment reference:", "lblBatchRefNumber", Focus | Editable},
        {"edSender", R::EditableText, "Name of sender:", "lblSender", Focus | Editable},
        {"cmbAccounts", R::ComboBox, "Deposit account:", "lblAccounts", Focus},
        {"spbAdd", R::PushButton, "Add application / patent", "", Focus},
        {"spbCancel", R::PushButton, "Cancel", "", Focus},
        {"spbDel", R::PushButton, "Delete", "", Focus | Disabled},
        {"rbnJQ", R::RadioButton, "JQ", "", Focus | Checkable | Checked},
        {"rbnPCT", R::RadioButton, "PCT", "", Focus | Checkable},
        {"rbnUPP", R::RadioButton, "UP", "", Focus | Checkable | Disabled},
        {"lblAppNumber", R::StaticText, "Application number:"},
        {"edAppNumber", R::EditableText, "Application number:", "lblAppNumber", Focus | Editable},
        {"edPatentNumber", R::EditableText, "Patent number:", "lblPatentNumber", Focus | Disabled | Editable},
        {"edApplicant", R::EditableText, "Applicant/proprietor name:", "lblApplicant", Focus | Editable},
        {"edDueDate", R::EditableText, "Payable by:", "lblDueDate", Focus | Editable},
        {"edFileRef", R::EditableText, "File reference:", "lblFileRef", Focus | Editable},
        {"tsFees", R::Pane, "Fees/Filters"},
        {"tsStates", R::Pane, "States"},
        {"rbnAllStates", R::RadioButton, "All States - ie more than 6 countries.", "", Focus | Checkable},
        // The filter combo and the fee grid have no label: their page's tab names them.
        {"cmbFeeFilter", R::ComboBox, "Fees/Filters", "", Focus},
        {"ddgDetailFees", R::Table, "Fees/Filters", "", Focus},
        {"ddgMainFees", R::Table, "Payments", "", Focus},
        {"stbMain", R::StatusBar, "User mode"},
    });
}

// Every control of every window that Tab reaches is read with a name.
TEST_F(MainWindowAccessibility, EveryFocusableControlOfEveryWindowHasAName)
{
    // A title for the failure trace and a factory; the factory for the main window returns an
    // empty pointer, which means the fixture's own form.
    struct Window {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Window windows[] = {
        {"main window", [] { return std::unique_ptr<QWidget>(); }},
        {"Global Settings", [] { return std::make_unique<TFormDepositAccounts>(); }},
        {"Filters", [] { return std::make_unique<TFormFilters>(); }},
        {"New document", [] { return std::make_unique<TFormNewDocument>(); }},
        {"About", [] { return std::make_unique<TFormAbout>(); }},
        {"Support", [] { return std::make_unique<TFormSupport>(); }},
        {"Log", [] { return std::make_unique<TFormLog>(); }},
        {"Live Update", [] { return std::make_unique<TFormLiveUpdate>(); }},
        {"CPA import", [] { return std::make_unique<TFormImportCPA>(); }},
        {"CSV import", [] { return std::make_unique<TFormImportCSV>(); }},
        {"Template editor", [] { return std::make_unique<TFormTemplateEdit>(nullptr, templateFile()); }},
    };
    for (const Window &window : windows) {
        SCOPED_TRACE(window.name);
        std::unique_ptr<QWidget> made = window.make();
        // An empty result from the factory selects the fixture's window, so the main window is
        // checked without building a second one.
        QWidget *shown = made ? made.get() : form.get();
        // Tab only reaches widgets that are shown, so each window is shown before its controls are
        // listed.
        shown->show();
        // Comparing with an empty list makes a failure print the object names of the nameless
        // controls.
        EXPECT_EQ(NamelessFocusable(shown), QStringList()) << window.name;
    }
}

TEST_F(MainWindowAccessibility, EditsAndCombosReadTheirValueAndButtonsTheirHint)
{
    QAccessibleInterface *sender = Accessible(form->findChild<QWidget *>(QStringLiteral("edSender")));
    EXPECT_EQ(sender->text(QAccessible::Value), QStringLiteral("Sender Ltd"));
    QAccessibleTextInterface *text = sender->textInterface();
    ASSERT_NE(text, nullptr);
    // "Sender Ltd" has ten characters, and characters 0 to 6 (end excluded) are "Sender".
    EXPECT_EQ(text->characterCount(), 10);
    EXPECT_EQ(text->text(0, 6), QStringLiteral("Sender"));
    // Setting the cursor and reading it back checks that the text interface writes into the edit
    // and does not only read it.
    text->setCursorPosition(3);
    EXPECT_EQ(text->cursorPosition(), 3);

    QAccessibleInterface *accounts = Accessible(form->findChild<QWidget *>(QStringLiteral("cmbAccounts")));
    EXPECT_EQ(accounts->text(QAccessible::Value), QStringLiteral("28000001 First Holder"));

    QAccessibleInterface *del = Accessible(form->findChild<QWidget *>(QStringLiteral("spbDel")));
    EXPECT_EQ(del->text(QAccessible::Description), QStringLiteral("Delete selected payment"));
    QAccessibleInterface *cancel = Accessible(form->findChild<QWidget *>(QStringLiteral("spbCancel")));
    // An empty description is expected because this button's hint would only repeat its name.
    EXPECT_EQ(cancel->text(QAccessible::Description), QString()); // its hint says what its name says
    EXPECT_TRUE(cancel->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

TEST_F(MainWindowAccessibility, TheFeeGridReadsEachFeeWithItsColumnTitles)
{
    QAccessibleTableInterface *table =
        Accessible(form->findChild<QWidget *>(QStringLiteral("ddgDetailFees")))->tableInterface();
    ASSERT_NE(table, nullptr);
    // The grid is compared with the fee list's view, so the expected rows are the ones the grid
    // shows.
    const TSyncFeeList &fees = form->FeeList().View();
    ASSERT_GT(fees.Count(), 0);
    // Rows are counted without the title row, so cellAt row 0 is the first fee.
    EXPECT_EQ(table->rowCount(), fees.Count());
    EXPECT_EQ(table->columnCount(), 7);
    const QStringList titles{QStringLiteral("Selected"), QStringLiteral("Fee code"), QStringLiteral("Description"),
                             QStringLiteral("Amount EUR"), QStringLiteral("Reduction (%)"), QStringLiteral("Quantity"),
                             QStringLiteral("Amount payable EUR")};
    for (int column = 0; column < titles.size(); ++column)
        EXPECT_EQ(table->columnDescription(column), titles[column]) << column;

    // Column 2 is "Description" in the title list above.
    QAccessibleInterface *description = table->cellAt(0, 2);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->text(QAccessible::Name), fees.Items(0)->Description());
    EXPECT_FALSE(description->text(QAccessible::Name).isEmpty());
    const auto headers = description->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->text(QAccessible::Name), QStringLiteral("Description"));
    EXPECT_EQ(table->cellAt(0, 1)->text(QAccessible::Name), fees.Items(0)->FeeCodeText());

    // The check column says whether the fee is chosen, not its picture's name.
    for (int row = 0; row < fees.Count(); ++row) {
        QAccessibleInterface *check = table->cellAt(row, 0);
        EXPECT_TRUE(check->state().checkable);
        // The cell's checked state has to follow each fee's own selection, row by row.
        EXPECT_EQ(check->state().checked, fees.Items(row)->Selected()) << row;
        EXPECT_EQ(check->text(QAccessible::Name), QString());
    }
}

// A tick cell is a check box to a screen reader: it has the action "toggle"
// (the name Orca knows), which ticks the fee as Space does; other cells
// have none.
TEST_F(MainWindowAccessibility, TheTickCellsToggleTheirFee)
{
    QAccessibleTableInterface *table =
        Accessible(form->findChild<QWidget *>(QStringLiteral("ddgDetailFees")))->tableInterface();
    ASSERT_NE(table, nullptr);
    const TSyncFeeList &fees = form->FeeList().View();
    // At least two fees are needed because row 1 is toggled and compared against the first.
    ASSERT_GT(fees.Count(), 1);
    QAccessibleActionInterface *tick = table->cellAt(1, 0)->actionInterface();
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->actionNames(), QStringList{QStringLiteral("toggle")});
    EXPECT_EQ(table->cellAt(1, 1)->actionInterface()->actionNames(), QStringList());
    // The fee starts unticked, so a single toggle must tick it and a second must untick it again.
    ASSERT_FALSE(fees.Items(1)->Selected());

    tick->doAction(QStringLiteral("toggle"));
    // Events are processed so that the toggle's queued effects reach the fee and the grid before
    // they are checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fees.Items(1)->Selected());
    EXPECT_TRUE(table->cellAt(1, 0)->state().checked);
    // The grid's Row counts the title row, so fee row 1 is grid row 2 and Row() - 1 gives 1.
    EXPECT_EQ(form->findChild<TDrawGrid *>(QStringLiteral("ddgDetailFees"))->Row() - 1, 1); // made current
    tick->doAction(QStringLiteral("toggle"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(fees.Items(1)->Selected());
}

// What is not shown is not read: the States page before a designation fee
// is chosen, the fee grid's three column editors while no cell is edited.
TEST_F(MainWindowAccessibility, WhatIsNotShownIsNoPartOfTheTree)
{
    form->show();
    // The tree dump writes each node as its role followed by its quoted name, which is the form
    // the strings below search for.
    const QString tree = Tree(Accessible(form.get()));
    EXPECT_TRUE(tree.contains(QStringLiteral("Table \"Fees/Filters\""))) << tree.toStdString();
    EXPECT_FALSE(tree.contains(QStringLiteral("All States"))) << tree.toStdString();
    EXPECT_FALSE(tree.contains(QStringLiteral("Pane \"States\""))) << tree.toStdString();
    // The three column editors exist as widgets but must be absent from the tree while hidden.
    for (const char *editor : {"Amount EUR", "Reduction (%)", "Quantity"})
        EXPECT_FALSE(tree.contains(QStringLiteral("EditableText \"%1\"").arg(QLatin1String(editor)))) << editor;
}

TEST_F(MainWindowAccessibility, TheMenuBarAndThePageTabsAreQtsOwn)
{
    QAccessibleInterface *bar = Accessible(form->MenuBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::MenuBar);
    ASSERT_GT(bar->childCount(), 0);
    EXPECT_EQ(bar->child(0)->role(), QAccessible::MenuItem);
    EXPECT_EQ(bar->child(0)->text(QAccessible::Name), QStringLiteral("File"));

    auto *tabs = form->findChild<QWidget *>(QStringLiteral("pgcMain"))->findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    QAccessibleInterface *tabList = Accessible(tabs);
    EXPECT_EQ(tabList->role(), QAccessible::PageTabList);
    // At least two tabs are needed here: Fees/Filters first, and the States tab after it.
    ASSERT_EQ(tabList->childCount() >= 2, true);
    EXPECT_EQ(tabList->child(0)->role(), QAccessible::PageTab);
    EXPECT_EQ(tabList->child(0)->text(QAccessible::Name), QStringLiteral("Fees/Filters"));
}

TEST_F(MainWindowAccessibility, NamesFollowTheTranslatedCaptions)
{
    QAccessibleInterface *edit = Accessible(form->findChild<QWidget *>(QStringLiteral("edAppNumber")));
    ASSERT_EQ(edit->text(QAccessible::Name), QStringLiteral("Application number:"));
    // The lookup replaces only the two caption keys and leaves every other text as it was.
    TMLForm::SetWindowTextLookup([](const QString &key, const QString &text) {
        if (key.endsWith(QLatin1String(".lblAppNumber.Caption")))
            return QStringLiteral("Anmelde&nummer:");
        if (key.endsWith(QLatin1String(".spbAdd.Caption")))
            return QStringLiteral("Anmeldung hinzufügen");
        return text;
    });
    TMLForm::TranslateComponent(form.get());
    // The lookup is cleared so later tests see untranslated captions.
    TMLForm::SetWindowTextLookup({});
    // The "&" that marks the access key in the caption is dropped from the accessible name:
    // "Anmelde&nummer:" is read as "Anmeldenummer:".
    EXPECT_EQ(edit->text(QAccessible::Name), QStringLiteral("Anmeldenummer:"));
    EXPECT_EQ(Accessible(form->findChild<QWidget *>(QStringLiteral("spbAdd")))->text(QAccessible::Name),
              QStringLiteral("Anmeldung hinzufügen"));
}

// A list without a caption is named from the message texts, which come in
// the display language as every shown text does.
TEST_F(MainWindowAccessibility, ACaptionlessListIsNamedInTheDisplayLanguage)
{
    // Each case pairs a display language with the name the captionless payment list must get in
    // it.
    const struct {
        quint8 language;
        const char *name;
    } cases[] = {{LangGerman, "Zahlungen"}, {LangFrench, "Paiements"}, {LangEnglish, "Payments"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.language));
        // The old window is destroyed before the language changes, so the new window is built
        // entirely in the new language.
        form.reset();
        MLCurrentLanguage = c.language;
        MLStart();
        ASSERT_NE(MLLoadDictionary(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool.lgf")), nullptr);
        // Message texts are reloaded after the dictionary because the list's name is taken from
        // them.
        LoadMessageTexts();
        form = std::make_unique<TFormMain>();
        EXPECT_EQ(Accessible(form->findChild<QWidget *>(QStringLiteral("ddgMainFees")))->text(QAccessible::Name),
                  QString::fromUtf8(c.name));
        // The window is destroyed before MLStop, while the dictionary it was built with is still
        // loaded.
        form.reset();
        MLStop();
    }
    // English and its message texts are restored so tests that run later see the English names.
    MLCurrentLanguage = LangEnglish;
    LoadMessageTexts();
}

namespace {

// Only the started program is needed here; no main window or document is built.
class GlobalSettingsAccessibility : public StartedProgram
{
};

} // namespace

TEST_F(GlobalSettingsAccessibility, TheDialogNamesEachFieldByItsLabel)
{
    TFormDepositAccounts form;
    Expect(&form, {
        {"FormDepositAccounts", R::Dialog, "Global Settings"},
        {"lblLanguage", R::StaticText, "Language:"},
        {"cmbLanguage", R::ComboBox, "Language:", "lblLanguage", Focus},
        {"edDefWorkDir", R::EditableText, "Working directory:", "lblDefWorkDir", Focus | Editable},
        {"spbAddDir", R::PushButton, "Choose the working directory", "", Focus},
        {"edSenderName", R::EditableText, "Name of sender:", "lblSenderName", Focus | Editable},
        {"lblDepAccounts", R::StaticText, "Deposit accounts"},
        {"edtDepAccNum", R::EditableText, "Number:", "lblDepAccNum", Focus | Editable},
        {"edtDefAccHolder", R::EditableText, "Name of holder:", "lblDefAccHolder", Focus | Editable},
        {"spbAddDepAccount", R::PushButton, "New", "", Focus},
        {"spbDelDepAccount", R::PushButton, "Delete", "", Focus},
        {"lbxDepAccounts", R::List, "Existing deposit accounts:", "lblExistingAccounts", Focus},
        {"btnOK", R::PushButton, "OK", "", Focus},
        {"btnCancel", R::PushButton, "Cancel", "", Focus},
    });
}

TEST_F(GlobalSettingsAccessibility, TheAccountListReadsItsItems)
{
    // Two "number=holder" entries, so the list must show exactly two rows.
    MainIniStorage().DepAccounts = {QStringLiteral("12345678=Smith"), QStringLiteral("23456789=Jones")};
    TFormDepositAccounts form;
    auto *list = form.findChild<QWidget *>(QStringLiteral("lbxDepAccounts"));
    QAccessibleInterface *iface = Accessible(list);
    QAccessibleTableInterface *table = iface->tableInterface();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->cellAt(0, 0)->role(), QAccessible::ListItem);
    EXPECT_FALSE(table->cellAt(0, 0)->text(QAccessible::Name).isEmpty());
    // The list exposes its items both as table cells and as direct children, and both counts must
    // agree.
    EXPECT_EQ(iface->childCount(), 2);
}

TEST(MessageDialogAccessibility, IsAnAlertThatReadsItsTitleTextAndButtons)
{
    // The dialog is built directly with its title, its text, the warning kind and three buttons,
    // two of which carry "&" access keys.
    const std::unique_ptr<TMessageForm> form = CreateTitledMessageForm(
        QStringLiteral("Warning"), QStringLiteral("Save changes?"), mkWarning,
        {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel")}, QString());
    QAccessibleInterface *iface = Accessible(form.get());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::AlertMessage);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Warning"));
    QAccessibleInterface *text = Accessible(form->MessageLabel);
    EXPECT_EQ(text->role(), QAccessible::StaticText);
    EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("Save changes?"));
    QStringList buttons;
    // Buttons are collected from every child widget, because their order in the widget tree is not
    // fixed.
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        QAccessibleInterface *child = Accessible(widget);
        if (child && child->role() == QAccessible::PushButton)
            buttons << child->text(QAccessible::Name);
    }
    // Sorting makes the comparison independent of button order; the names come back without their
    // "&" markers.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({QStringLiteral("Cancel"), QStringLiteral("No"), QStringLiteral("Yes")}));
    // The text is in the alert's tree, where a screen reader looks for it.
    EXPECT_TRUE(Tree(iface).contains(QStringLiteral("StaticText \"Save changes?\""))) << Tree(iface).toStdString();
}

namespace {

// The main window on a real X server, read by a screen reader through the
// accessibility bus (ctest's paytool_ui_tests_AtSpi entry).
class FormMainAtSpi : public MainWindowAccessibility
{
};

} // namespace

TEST_F(FormMainAtSpi, TabbingThroughThePaymentEntryReadsEachFieldByItsLabel)
{
    // Both guards come before anything is shown, so the test does nothing further without a real
    // display and the accessibility bus.
    REQUIRE_REAL_X();
    REQUIRE_AT_SPI();
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    auto *procedure = form->findChild<QWidget *>(QStringLiteral("rbnJQ"));
    procedure->setFocus(Qt::TabFocusReason);
    // Focus changes on a real X server arrive asynchronously, so the test waits until the radio
    // button actually holds focus.
    ASSERT_TRUE(RealX::WaitFor([&] { return procedure->hasFocus(); }));
    // The applicant name is filled in so that its line in the transcript reads "Owner Ltd".
    form->findChild<Te3_Edit *>(QStringLiteral("edApplicant"))->SetText(QStringLiteral("Owner Ltd"));
    const TSyncFeeList &fees = form->FeeList().View();
    ASSERT_GT(fees.Count(), 0);
    // The amount is taken from the accessible cell itself, so the expected line uses the grid's
    // own formatting.
    const QString amount = QAccessible::queryAccessibleInterface(form->findChild<QWidget *>(QStringLiteral("ddgDetailFees")))
                               ->tableInterface()->cellAt(0, 3)->text(QAccessible::Name);
    ASSERT_FALSE(amount.isEmpty());

    // Through the entry into the fee grid, then along the first fee's row.
    const QStringList keys{QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                           QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                           QStringLiteral("Right"), QStringLiteral("Right")};
    const QStringList lines = ReadWithScreenReader(keys);
    QStringList focus;
    QStringList tree;
    for (const QString &line : lines)
        (line.startsWith(QLatin1String("focus | ")) ? focus : tree) << line;
    // The transcript is kept beside the test program for a person to read.
    QFile transcript(QStringLiteral(BRENVIK_PROGRAM_DIR "/../tests/atspi-payment-entry.txt"));
    // The transcript is only written when the file opens, and a failure to write it does not fail
    // the test.
    if (transcript.open(QIODevice::WriteOnly | QIODevice::Truncate))
        transcript.write(lines.join(u'\n').toUtf8() + '\n');

    // The disabled patent number is skipped; an edit reads its text as
    // shown (a masked one with its blanks), and says which label names it.
    const QStringList expected{
        QStringLiteral("focus | radio button | JQ |  | "),
        QStringLiteral("focus | text | Application number: | JQ________._ | Application number:"),
        QStringLiteral("focus | text | Applicant/proprietor name: | Owner Ltd | Applicant/proprietor name:"),
        QStringLiteral("focus | text | Payable by: | __.__.____ | Payable by:"),
        QStringLiteral("focus | text | File reference: |  | File reference:"),
        QStringLiteral("focus | page tab list | Fees/Filters"),
        QStringLiteral("focus | combo box | Fees/Filters | Show all fees (default) | "),
        QStringLiteral("focus | table cell | %1 |  |  | Fee code").arg(fees.Items(0)->FeeCodeText()),
        QStringLiteral("focus | table cell | %1 |  |  | Description").arg(fees.Items(0)->Description()),
        QStringLiteral("focus | table cell | %1 |  |  | Amount EUR").arg(amount),
    };
    ASSERT_EQ(focus.size(), expected.size()) << lines.join(u'\n').toStdString();
    // Each line only has to start with the expected text, so extra fields the reader adds at the
    // end do not matter.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(focus[i].startsWith(expected[i])) << focus[i].toStdString();
    // The patent number is not reached by Tab but must still appear in the tree under its label's
    // name.
    EXPECT_TRUE(tree.join(u'\n').contains(QStringLiteral("text \"Patent number:\""))) << tree.join(u'\n').toStdString();
}

// Space ticks the current fee from any column, and a screen reader hears
// the tick's new state.
TEST_F(FormMainAtSpi, TickingAFeeTellsItsCheckedState)
{
    REQUIRE_REAL_X();
    REQUIRE_AT_SPI();
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    auto *grid = form->findChild<TDrawGrid *>(QStringLiteral("ddgDetailFees"));
    grid->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(RealX::WaitFor([&] { return grid->hasFocus(); }));
    // The first fee starts unticked, which gives every later press a known state.
    const TFeeData *fee = form->FeeList().View().Items(0);
    ASSERT_FALSE(fee->Selected());
    // Four presses in columns 0, 0, 2 and 1 tick, untick, tick and untick the fee, showing that
    // Space works from any column and ends with the fee unticked.
    for (const int column : {0, 0, 2, 1}) {
        SCOPED_TRACE(QStringLiteral("column %1").arg(column).toStdString());
        const bool wasSelected = fee->Selected();
        // The state the screen reader hears must be the fee's new selection; FixedRows is passed
        // because the first fee lies below the title rows.
        EXPECT_EQ(ExpectSpaceTellsTheTick(*grid, column, grid->FixedRows(), 0), !wasSelected);
        EXPECT_EQ(fee->Selected(), !wasSelected);
    }
}
