#include "FormMain.h"

#include "BatchGridLists.h"
#include "FeeData.h"
#include "FileUtils.h"
#include "FormMainProbe.h"
#include "HintedCellGestures.h"
#include "ListCells.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MainWindowProgram.h"
#include "NumberLocales.h"
#include "Payment.h"
#include "PaytoolFixtures.h"
#include "RealX.h"
#include "ScriptedFileChooser.h"
#include "ScriptedNotifier.h"
#include "SyncFeeList.h"
#include "TAlignEdit.h"
#include "TAction.h"
#include "TMenuItem.h"
#include "TMessageFormPresenter.h"
#include "TDLColumn.h"
#include "TSplitter.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_Panel.h"
#include "Te3_RadioButton.h"
#include "Te3_SpeedButton.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <initializer_list>

using namespace PaytoolFixtures;

namespace {

// The main window on the screen with a saved two-payment batch open, driven
// by real X input.
class FormMainRealX : public MainWindowProgram
{
protected:
    void SetUp() override
    {
        MainWindowProgram::SetUp();
        batchFile = TestEnvironment::freshDir(QStringLiteral("batches")) + QStringLiteral("/batch.xml");
        ASSERT_NO_FATAL_FAILURE(writeBatch(
            batchFile, {validJQ(QStringLiteral("00000001")), validJQ(QStringLiteral("00000002"))},
            QStringLiteral("28000001")));
        savedBytes = TestFiles::readFile(batchFile);
    }
    void TearDown() override
    {
        closeWithoutQuestion();
        MainWindowProgram::TearDown();
    }

    // The window shown and active, with the batch open.
    void openWindow()
    {
        form = std::make_unique<TFormMain>();
        form->SkipFirstActivation();
        ASSERT_TRUE(RealX::ShowActive(form.get()));
        form->OpenDocument(batchFile);
        ASSERT_EQ(form->Model().EditState(), esBrowsing);
        ASSERT_TRUE(RealX::Sync());
    }
    // Gone without its save question; the batch's lock goes with it.
    void closeWithoutQuestion()
    {
        if (!form)
            return;
        form->CloseWithoutQuestions();
        form.reset();
    }

    Te3_DLDrawGrid &grid() const { return *probe().DetailFees(); }
    QWidget *editor(int column) const { return grid().Columns().GetColumn(column)->Editor(); }
    bool editorOpen(int column) const
    {
        QWidget *shown = editor(column);
        return shown && shown->isVisible() && shown->hasFocus();
    }
    void clickFeeCell(int column, int feeRow) const
    {
        RealX::Click(grid().viewport(), grid().CellRect(column, grid().FixedRows() + feeRow).center());
    }
    void clickPayment(int index) const
    {
        Te3_DLDrawGrid &list = *probe().MainFees();
        RealX::Click(list.viewport(), list.CellRect(0, list.FixedRows() + index).center());
    }
    // The amount editor of the online filing fee, opened as a user does:
    // one click selects the cell, a second (no double click, however soon)
    // opens it.
    void openAmountEditor() const
    {
        clickFeeCell(DetailFeeColumn::Amount, OnlineFiling);
        clickFeeCell(DetailFeeColumn::Amount, OnlineFiling);
        ASSERT_TRUE(RealX::WaitFor([&] { return editorOpen(DetailFeeColumn::Amount); }));
    }
    void typeInEditor(const QString &text) const
    {
        RealX::Keys(QStringLiteral("ctrl+a BackSpace"));
        RealX::Type(text);
    }
    Currency shownAmount() const { return form->FeeList().View().Items(OnlineFiling)->Amount(); }

    // The amount of the selected fee of code 001 of the first payment in
    // `file`, read once the window is gone.
    Currency savedAmount(const QString &file)
    {
        closeWithoutQuestion();
        TMainDocument reread(QString(), templateFile());
        reread.LoadFromFile(file);
        EXPECT_EQ(reread.PaymentCount(), 2);
        if (reread.PaymentCount() == 0)
            return {};
        const TPayment &payment = *reread.GetPayment(0);
        for (int i = 0; i < payment.FeeCount(); ++i) {
            if (payment.Fee(i)->FeeCode() == 1 && payment.Fee(i)->Selected())
                return payment.Fee(i)->Amount();
        }
        return {};
    }

    // The window's components, found by their names.
    TFormMainProbe probe() const { return TFormMainProbe(*form); }

    std::unique_ptr<TFormMain> form;
    QString batchFile;
    QByteArray savedBytes;
};

} // namespace

// An amount typed in a saved payment is an edit: Cancel is offered, moving
// away commits it, coming back shows it and Save writes it.
TEST_F(FormMainRealX, AnAmountTypedInASavedPaymentIsCommittedAndSaved)
{
    REQUIRE_REAL_X();
    openWindow();
    ASSERT_EQ(shownAmount(), money("137.5"));
    openAmountEditor();
    typeInEditor(QStringLiteral("150"));
    RealX::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(RealX::WaitFor([&] { return !editor(DetailFeeColumn::Amount)->isVisible(); }));
    EXPECT_EQ(shownAmount(), money("150"));
    EXPECT_TRUE(probe().TotalValue()->GetCaption().contains(QStringLiteral("150.00")));
    EXPECT_EQ(form->Model().EditState(), esEdited);
    EXPECT_TRUE(probe().CancelOneAction()->Enabled());

    clickPayment(1);
    ASSERT_TRUE(RealX::WaitFor([&] { return form->PaymentList().CurrentIndex == 1; }));
    clickPayment(0);
    ASSERT_TRUE(RealX::WaitFor([&] { return form->PaymentList().CurrentIndex == 0; }));
    EXPECT_EQ(shownAmount(), money("150"));
    EXPECT_TRUE(form->Model().Modified());

    RealX::Keys(QStringLiteral("ctrl+s"));
    EXPECT_FALSE(form->Model().Modified());
    EXPECT_EQ(savedAmount(batchFile), money("150"));
}

// After an edit the commit's checks and the save question are not skipped.
TEST_F(FormMainRealX, AnEditedAmountMeetsTheZeroRefusalAndTheSaveQuestion)
{
    REQUIRE_REAL_X();
    {
        SCOPED_TRACE("zero amount, then another payment");
        openWindow();
        openAmountEditor();
        ScriptedNotifier notifier;
        typeInEditor(QStringLiteral("0"));
        RealX::Keys(QStringLiteral("Return"));
        const QString zero = QStringLiteral("The amount for fee 001 is zero. Please change the amount.");
        ASSERT_TRUE(RealX::WaitFor([&] { return notifier.texts.contains(zero); }));
        notifier.texts.clear();
        clickPayment(1);
        ASSERT_TRUE(RealX::Sync());
        EXPECT_EQ(notifier.texts, QStringList{zero});
        EXPECT_EQ(form->PaymentList().CurrentIndex, 0);
        EXPECT_EQ(probe().MainFees()->Row(), probe().MainFees()->FixedRows());
        EXPECT_EQ(form->Model().EditState(), esEdited);
        closeWithoutQuestion();
    }
    {
        SCOPED_TRACE("the window's close button");
        openWindow();
        openAmountEditor();
        typeInEditor(QStringLiteral("160"));
        RealX::Keys(QStringLiteral("Return"));
        ScriptedNotifier notifier;
        notifier.answers = {QStringLiteral("&Cancel")};
        RealX::SendDeleteWindow(form.get());
        ASSERT_TRUE(RealX::WaitFor([&] { return !notifier.texts.isEmpty(); }));
        EXPECT_EQ(notifier.texts, QStringList{QStringLiteral("Save changes to %1 document?").arg(batchFile)});
        EXPECT_TRUE(form->isVisible());
    }
}

// A Quantity typed as 0, or emptied, in a selected fee: Ctrl+S names the fee
// as the reader of the file would, moves the fee grid's current row back to
// it, as a zero amount does, and writes nothing.
TEST_F(FormMainRealX, ASelectedFeeAtQuantityZeroIsRefusedBySaveNamingTheFee)
{
    REQUIRE_REAL_X();
    for (const char *typed : {"0", ""}) {
        SCOPED_TRACE(typed);
        openWindow();
        clickFeeCell(DetailFeeColumn::Quantity, OnlineFiling);
        clickFeeCell(DetailFeeColumn::Quantity, OnlineFiling);
        ASSERT_TRUE(RealX::WaitFor([&] { return editorOpen(DetailFeeColumn::Quantity); }));
        typeInEditor(QString::fromLatin1(typed));
        RealX::Keys(QStringLiteral("Return"));
        ASSERT_TRUE(RealX::WaitFor([&] { return grid().hasFocus(); }));
        ASSERT_EQ(form->FeeList().View().Items(OnlineFiling)->Quantity, 0);
        // Away from the fee, so that the refusal is seen to move back to it.
        RealX::Keys(QStringLiteral("Down"));
        ASSERT_TRUE(RealX::WaitFor([&] { return grid().Row() == grid().FixedRows() + OnlineFiling + 1; }));

        ScriptedNotifier notifier;
        RealX::Keys(QStringLiteral("ctrl+s"));
        ASSERT_TRUE(RealX::WaitFor([&] { return !notifier.texts.isEmpty(); }));
        ASSERT_TRUE(RealX::Sync());
        EXPECT_EQ(notifier.texts, QStringList{QStringLiteral("The amount for fee 001 is zero. Please change the amount.")});
        EXPECT_EQ(grid().Row(), grid().FixedRows() + OnlineFiling);
        EXPECT_EQ(form->Model().EditState(), esEdited);
        EXPECT_EQ(TestFiles::readFile(batchFile), savedBytes);
        closeWithoutQuestion();
    }
}

// A command that saves, leaves the batch or the payment, with an amount
// still in its open editor, takes the typed amount first.
TEST_F(FormMainRealX, EveryCommandThatSavesOrLeavesTakesTheOpenEditorsText)
{
    REQUIRE_REAL_X();
    const QString elsewhere = QFileInfo(batchFile).absolutePath() + QStringLiteral("/elsewhere.xml");
    struct Case {
        const char *name;
        std::function<void()> command;
        // The file the amount ends in.
        bool savedElsewhere;
        bool asks;
    };
    const Case cases[] = {
        {"Ctrl+S", [] { RealX::Keys(QStringLiteral("ctrl+s")); }, false, false},
        {"Save As from the menu", [] { RealX::Keys(QStringLiteral("alt+f a")); }, true, false},
        {"Ctrl+N", [] { RealX::Keys(QStringLiteral("ctrl+n")); }, false, true},
        {"Ctrl+O", [] { RealX::Keys(QStringLiteral("ctrl+o")); }, false, true},
        {"the close button", [this] { RealX::SendDeleteWindow(form.get()); }, false, true},
        {"another payment, then Ctrl+S",
         [this] {
             clickPayment(1);
             RealX::Keys(QStringLiteral("ctrl+s"));
         },
         false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestFiles::writeFile(batchFile, savedBytes);
        QFile::remove(elsewhere);
        openWindow();
        openAmountEditor();
        typeInEditor(QStringLiteral("300"));
        ScriptedNotifier notifier;
        notifier.answers = {QStringLiteral("&Yes")};
        ScriptedFileChooser chooser;
        chooser.answers = {c.savedElsewhere ? elsewhere : QString()};
        c.command();
        ASSERT_TRUE(RealX::Sync());
        EXPECT_EQ(notifier.texts.size(), c.asks ? 1 : 0) << notifier.texts.join(u'|').toStdString();
        EXPECT_EQ(savedAmount(c.savedElsewhere ? elsewhere : batchFile), money("300"));
    }
}

// In the fee grid Left and Right choose the column, Enter or F2 opens its
// editor; amount, reduction and quantity are reached without the mouse.
TEST_F(FormMainRealX, TheKeyboardReachesEveryEditableColumnOfASelectedFee)
{
    REQUIRE_REAL_X();
    openWindow();
    grid().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(RealX::WaitFor([&] { return grid().hasFocus(); }));
    RealX::Keys(QStringLiteral("Home Left Left Left Left Left Left"));
    ASSERT_EQ(grid().Row(), grid().FixedRows() + OnlineFiling);
    ASSERT_EQ(grid().Col(), 0);
    struct Case {
        const char *keys; // from the column before
        int column;
        const char *open;
        const char *typed;
    };
    const Case cases[] = {
        {"Right Right Right", DetailFeeColumn::Amount, "Return", "200"},
        {"Right", DetailFeeColumn::Reduction, "F2", "10"},
        {"Right", DetailFeeColumn::Quantity, "Return", "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        RealX::Keys(QString::fromLatin1(c.keys));
        ASSERT_EQ(grid().Col(), c.column);
        EXPECT_FALSE(editor(c.column) && editor(c.column)->isVisible());
        RealX::Keys(QString::fromLatin1(c.open));
        ASSERT_TRUE(RealX::WaitFor([&] { return editorOpen(c.column); }));
        typeInEditor(QString::fromLatin1(c.typed));
        RealX::Keys(QStringLiteral("Return"));
        ASSERT_TRUE(RealX::WaitFor([&] { return grid().hasFocus(); }));
    }
    const TFeeData &fee = *form->FeeList().View().Items(OnlineFiling);
    EXPECT_EQ(fee.Amount(), money("200"));
    EXPECT_EQ(fee.Reduction, money("10"));
    EXPECT_EQ(fee.Quantity, 3);
    EXPECT_EQ(fee.Total, money("540"));
    EXPECT_EQ(form->Model().EditState(), esEdited);
    // Left goes back; the row stays and no editor opens on the way.
    RealX::Keys(QStringLiteral("Left Left"));
    EXPECT_EQ(grid().Col(), DetailFeeColumn::Amount);
    EXPECT_EQ(grid().Row(), grid().FixedRows() + OnlineFiling);
    EXPECT_FALSE(editor(DetailFeeColumn::Amount)->isVisible());
}

// Under a German locale the English window shows and takes numbers with
// German separators: the point key types the locale's comma.
TEST_F(FormMainRealX, UnderAGermanLocaleAmountsAndReductionsHaveGermanSeparators)
{
    REQUIRE_REAL_X();
    USE_NUMBER_LOCALE(scope, NumberLocales::DeDe);
    openWindow();
    openAmountEditor();
    typeInEditor(QStringLiteral("1234.5"));
    EXPECT_EQ(qobject_cast<TAlignEdit *>(editor(DetailFeeColumn::Amount))->Text(), "1234,5");
    RealX::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(RealX::WaitFor([&] { return grid().hasFocus(); }));
    RealX::Keys(QStringLiteral("Right F2"));
    ASSERT_TRUE(RealX::WaitFor([&] { return editorOpen(DetailFeeColumn::Reduction); }));
    typeInEditor(QStringLiteral("12,5"));
    RealX::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(RealX::WaitFor([&] { return grid().hasFocus(); }));
    ASSERT_TRUE(RealX::Sync());

    const TFeeData &fee = *form->FeeList().View().Items(OnlineFiling);
    EXPECT_EQ(fee.Amount(), money("1234.5"));
    EXPECT_EQ(fee.Reduction, money("12.5"));
    QStringList cells;
    for (const int column : {DetailFeeColumn::Amount, DetailFeeColumn::Reduction, DetailFeeColumn::Quantity, DetailFeeColumn::Quantity + 1})
        cells << cellText(form->FeeList(), column, OnlineFiling);
    EXPECT_EQ(cells, QStringList({"1.234,50", "12,5", "1", "1.080,18"}));
    EXPECT_EQ(probe().TotalValue()->GetCaption(), QString::fromUtf8("Total:          (1 fees) 1.080,18 \u20AC"));
    // For a look at the window: BRENVIK_SCREENSHOT_DIR names a folder for it.
    const QString folder = qEnvironmentVariable("BRENVIK_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(RealX::ScreenImage(form.get()).save(folder + QStringLiteral("/FormMain-de_DE.png")));
    }
}

namespace {

// A text copied in another program and what the amount editor holds after
// it was pasted over "99", and the amount the fee takes.
struct TPastedAmount {
    const char *clip;
    const char *edited;
    const char *amount;
};

} // namespace

// A number copied in another program (the X clipboard, owned by xclip) and
// pasted with Ctrl+V into the amount editor keeps the value it shows: a '.'
// or ',' that cannot group thousands is the decimal point of a number
// written elsewhere, one that groups stays grouping, and a text no number
// could be, or one with more decimals than the editor takes, is refused,
// leaving the typed amount. No grouped number starts with 0: "0,125" is
// never 125.
class FormMainPasteRealX : public FormMainRealX
{
protected:
    void pasteEach(std::initializer_list<TPastedAmount> pastes, const char *screenshot)
    {
        openWindow();
        for (const TPastedAmount &paste : pastes) {
            SCOPED_TRACE(paste.clip);
            openAmountEditor();
            typeInEditor(QStringLiteral("99"));
            ASSERT_TRUE(RealX::SetForeignClipboard(QString::fromLatin1(paste.clip)));
            RealX::Keys(QStringLiteral("ctrl+a ctrl+v"));
            EXPECT_EQ(qobject_cast<TAlignEdit *>(editor(DetailFeeColumn::Amount))->Text(), QString::fromLatin1(paste.edited));
            // For a look at the pasted amount in its editor: BRENVIK_SCREENSHOT_DIR names a folder for it.
            const QString folder = qEnvironmentVariable("BRENVIK_SCREENSHOT_DIR");
            if (!folder.isEmpty() && paste.clip == pastes.begin()->clip) {
                EXPECT_TRUE(RealX::ScreenImage(form.get()).save(folder + QLatin1Char('/') + QLatin1String(screenshot)));
            }
            RealX::Keys(QStringLiteral("Return"));
            ASSERT_TRUE(RealX::WaitFor([&] { return grid().hasFocus(); }));
            EXPECT_EQ(shownAmount(), money(paste.amount));
        }
    }
};

TEST_F(FormMainPasteRealX, UnderAGermanLocaleAPastedAmountKeepsTheValueItShows)
{
    REQUIRE_REAL_X();
    REQUIRE_FOREIGN_CLIPBOARD();
    USE_NUMBER_LOCALE(scope, NumberLocales::DeDe);
    pasteEach({{"1.234,5", "1234,5", "1234.5"}, {"12.5", "12,5", "12.5"}, {"1.234", "1234", "1234"},
               {"1,2,3", "99", "99"}, {"0.164", "99", "99"}, {"1234.567", "99", "99"}},
              "FormMain-de_DE-paste.png");
}

TEST_F(FormMainPasteRealX, UnderAnEnglishLocaleAPastedAmountKeepsTheValueItShows)
{
    REQUIRE_REAL_X();
    REQUIRE_FOREIGN_CLIPBOARD();
    USE_NUMBER_LOCALE(scope, NumberLocales::EnUs);
    pasteEach({{"0,125", "99", "99"}, {"0,12", "0.12", "0.12"}, {"1,234", "1234", "1234"}, {"12,5", "12.5", "12.5"}},
              "FormMain-en_US-paste.png");
}

namespace {

// The saved values of fee 001 (online filing) of the first payment.
struct TFeeValues {
    Currency Amount;
    Currency Reduction;
    int Quantity = 0;
    bool Selected = false;
    bool operator==(const TFeeValues &) const = default;
};

std::ostream &operator<<(std::ostream &out, const TFeeValues &values)
{
    return out << values.Amount.ToShortText(QLatin1Char('.')).toStdString() << " -"
               << values.Reduction.ToShortText(QLatin1Char('.')).toStdString()
               << "% x" << values.Quantity << (values.Selected ? " selected" : "");
}

TFeeValues ValuesOf(const TFeeData &fee)
{
    return {fee.Amount(), fee.Reduction, fee.Quantity, fee.Selected()};
}

// The batch writer of the main window's tests, reached from outside a test.
struct BatchWriter : MainWindowProgram {
    using MainWindowProgram::writeBatch;
};

// A batch whose first payment has every writable fee selected and fee 001
// at quantity 3. A batch holds no reduction: a fee's reduction is written
// folded into its amount per unit and reads back as 0, so a test that needs
// one types it in the window.
void WriteBatchWithValues(const QString &file)
{
    BatchWriter::writeBatch(
        file, {validJQ(QStringLiteral("00000001")), validJQ(QStringLiteral("00000002"))}, QStringLiteral("28000001"),
        [](TMainDocument &document) {
            TPayment &payment = *document.GetPayment(0);
            for (int i = 0; i < payment.FeeCount(); ++i) {
                if (!payment.Fee(i)->ReadOnly())
                    payment.Fee(i)->SetSelected(true);
            }
            TFeeData &online = *payment.Fees.FindByFeeId(QStringLiteral("001"));
            online.Quantity = 3;
            online.Recalculate();
        });
}

} // namespace

// Escape in a fee's amount, reduction or quantity editor cancels: the editor
// closes, the fee keeps its value, nothing counts as edited, and the batch
// saved afterwards holds what it held.
TEST_F(FormMainRealX, EscapeInAFeeEditorKeepsTheValueAndTheSavedBatch)
{
    REQUIRE_REAL_X();
    ASSERT_NO_FATAL_FAILURE(WriteBatchWithValues(batchFile));
    openWindow();
    // A reduction of 10 %, typed and saved, so that no editable value is 0.
    grid().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(RealX::WaitFor([&] { return grid().hasFocus(); }));
    RealX::Keys(QStringLiteral("Home Left Left Left Left Left Left Right Right Right Right F2"));
    ASSERT_TRUE(RealX::WaitFor([&] { return editorOpen(DetailFeeColumn::Reduction); }));
    typeInEditor(QStringLiteral("10"));
    RealX::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(RealX::WaitFor([&] { return grid().hasFocus(); }));
    RealX::Keys(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(RealX::WaitFor([&] { return !form->Model().Modified(); }));
    ASSERT_EQ(form->Model().EditState(), esBrowsing);
    const TFeeValues before = ValuesOf(*form->FeeList().View().Items(OnlineFiling));
    ASSERT_EQ(before, (TFeeValues{money("137.5"), money("10"), 3, true}));
    struct Case {
        int column;
        const char *open; // keys that open the editor, none: two clicks
        const char *columnKeys;
    };
    const Case cases[] = {
        {DetailFeeColumn::Amount, nullptr, ""},      {DetailFeeColumn::Reduction, nullptr, ""},         {DetailFeeColumn::Quantity, nullptr, ""},
        {DetailFeeColumn::Amount, "Return", "Right Right Right"}, {DetailFeeColumn::Reduction, "F2", "Right Right Right Right"},
        {DetailFeeColumn::Quantity, "Return", "Right Right Right Right Right"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " opened by " << (c.open ? c.open : "clicks"));
        if (c.open) {
            grid().setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(RealX::WaitFor([&] { return grid().hasFocus(); }));
            RealX::Keys(QStringLiteral("Home Left Left Left Left Left Left ") + QString::fromLatin1(c.columnKeys));
            ASSERT_EQ(grid().Col(), c.column);
            RealX::Keys(QString::fromLatin1(c.open));
        } else {
            clickFeeCell(c.column, OnlineFiling);
            ASSERT_TRUE(RealX::WaitPastDoubleClick());
            clickFeeCell(c.column, OnlineFiling);
        }
        ASSERT_TRUE(RealX::WaitFor([&] { return editorOpen(c.column); }));
        RealX::Type(QStringLiteral("7"));
        RealX::Keys(QStringLiteral("Escape"));
        ASSERT_TRUE(RealX::WaitFor([&] { return !editor(c.column)->isVisible() && grid().hasFocus(); }));
        EXPECT_EQ(ValuesOf(*form->FeeList().View().Items(OnlineFiling)), before);
        EXPECT_EQ(form->Model().EditState(), esBrowsing);
        EXPECT_FALSE(probe().CancelOneAction()->Enabled());
        // A second Escape in the grid changes nothing either.
        RealX::Keys(QStringLiteral("Escape"));
        ASSERT_TRUE(RealX::Sync());
        EXPECT_EQ(ValuesOf(*form->FeeList().View().Items(OnlineFiling)), before);
    }
    // Another payment and back: nothing is committed.
    clickPayment(1);
    ASSERT_TRUE(RealX::WaitFor([&] { return form->PaymentList().CurrentIndex == 1; }));
    clickPayment(0);
    ASSERT_TRUE(RealX::WaitFor([&] { return form->PaymentList().CurrentIndex == 0; }));
    EXPECT_FALSE(form->Model().Modified());
    RealX::Keys(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(RealX::Sync());
    closeWithoutQuestion();
    TMainDocument reread(QString(), templateFile());
    reread.LoadFromFile(batchFile);
    ASSERT_EQ(reread.PaymentCount(), 2);
    // Read back, the reduction is in the amount per unit: 137.5 less 10 %.
    const TFeeData &saved = *reread.GetPayment(0)->Fees.FindByFeeId(QStringLiteral("001"));
    EXPECT_EQ(ValuesOf(saved), (TFeeValues{money("123.75"), Currency(), 3, true}));
    EXPECT_EQ(saved.Total, money("371.25"));
}

// Keys that move the current row onto a selected fee move it and open no
// editor, whichever editable column Left and Right have chosen.
TEST_F(FormMainRealX, KeysThatMoveTheRowOpenNoEditor)
{
    REQUIRE_REAL_X();
    ASSERT_NO_FATAL_FAILURE(WriteBatchWithValues(batchFile));
    openWindow();
    const int first = grid().FixedRows();
    const int last = grid().RowCount() - 1;
    ASSERT_GT(last - first, grid().VisibleRowCount()) << "PgDn must not reach the end";
    struct Move {
        const char *key;
        std::function<bool(int from, int to)> moved;
    };
    const Move moves[] = {
        {"Down", [](int from, int to) { return to == from + 1; }},
        {"Down", [](int from, int to) { return to == from + 1; }},
        {"Up", [](int from, int to) { return to == from - 1; }},
        {"Next", [](int from, int to) { return to > from + 1; }},
        {"Prior", [](int from, int to) { return to < from; }},
        {"End", [last](int, int to) { return to == last; }},
        {"Home", [first](int, int to) { return to == first; }},
    };
    grid().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(RealX::WaitFor([&] { return grid().hasFocus(); }));
    RealX::Keys(QStringLiteral("Home Left Left Left Left Left Left Right Right"));
    for (const int column : {DetailFeeColumn::Amount, DetailFeeColumn::Reduction, DetailFeeColumn::Quantity}) {
        RealX::Keys(QStringLiteral("Right"));
        ASSERT_EQ(grid().Col(), column);
        for (const Move &move : moves) {
            SCOPED_TRACE(testing::Message() << move.key << " in column " << column);
            const int from = grid().Row();
            RealX::Keys(QString::fromLatin1(move.key));
            ASSERT_TRUE(RealX::Sync());
            EXPECT_TRUE(move.moved(from, grid().Row())) << from << " -> " << grid().Row();
            EXPECT_FALSE(editor(column) && editor(column)->isVisible());
            EXPECT_TRUE(grid().hasFocus());
        }
    }
    EXPECT_EQ(form->Model().EditState(), esBrowsing);
}

// After an Open that fails, the Filters command and a cancelled Select
// Template the window looks as at its first start: every field, its label
// and the procedure buttons are disabled, on the screen too, and the entry
// is back on a JQ number whatever payment it showed.
TEST_F(FormMainRealX, AFailedOpenDisablesTheLabelsAndButtonsAsAtTheFirstStart)
{
    REQUIRE_REAL_X();
    form = std::make_unique<TFormMain>();
    form->SkipFirstActivation();
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    ASSERT_TRUE(RealX::Sync());
    const TFormMainProbe window = probe();
    const QList<QWidget *> shown = {
        window.BatchRefNumberLabel(), window.SenderLabel(),     window.AccountsLabel(),     window.JQButton(),
        window.PCTButton(),           window.UPPButton(),       window.AppNumberLabel(),    window.PatentNumberLabel(),
        window.ApplicantLabel(),      window.DueDateLabel(),    window.FileRefLabel(),      window.AppNumber(),
        window.Applicant(),           window.BatchRefNumber()};
    QList<QImage> atStart;
    for (QWidget *w : shown) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString() << " at the first start";
        atStart.append(RealX::ScreenImage(w));
    }
    struct Failure {
        const char *name;
        std::function<void()> open;
    };
    std::unique_ptr<TMainDocument> holder;
    const Failure failures[] = {
        {"no template in force",
         [this] {
             Clock::setFixed(QDateTime(QDate(2020, 1, 1), QTime(9, 0)));
             form->OpenDocument(batchFile);
             Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
         }},
        {"no template in force, by Ctrl+O with the message box answered",
         [this] {
             TMessageFormPresenter presenter;
             SetMessageNotifier(&presenter);
             ScriptedFileChooser chooser;
             chooser.answers = {batchFile};
             Clock::setFixed(QDateTime(QDate(2020, 1, 1), QTime(9, 0)));
             EXPECT_TRUE(RealX::AnswerModal([] { RealX::Keys(QStringLiteral("ctrl+o")); }, QStringLiteral("Return")));
             // The screen shows the window without the box once the window
             // manager has taken the box away and given the window the focus.
             EXPECT_TRUE(RealX::WaitFor([this] { return form->isActiveWindow(); }));
             Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
             SetMessageNotifier(nullptr);
         }},
        {"the batch open in another copy",
         [&] {
             const QString held = QFileInfo(batchFile).absolutePath() + QStringLiteral("/held.xml");
             TestFiles::writeFile(held, savedBytes);
             holder = std::make_unique<TMainDocument>(QString(), templateFile());
             holder->LoadFromFile(held);
             ASSERT_EQ(holder->PaymentCount(), 2);
             form->OpenDocument(held);
             holder.reset();
         }},
        // The two commands that close the batch before their dialog opens.
        {"the Filters command, its dialog closed at once",
         [this] {
             TMessageFormPresenter presenter;
             SetMessageNotifier(&presenter);
             EXPECT_TRUE(RealX::AnswerModal([this] { probe().FiltersItem()->trigger(); }, QStringLiteral("alt+c")));
             EXPECT_TRUE(RealX::WaitFor([this] { return form->isActiveWindow(); }));
             SetMessageNotifier(nullptr);
         }},
        {"Select Template cancelled",
         [this] {
             TMessageFormPresenter presenter;
             SetMessageNotifier(&presenter);
             EXPECT_TRUE(RealX::AnswerModal([this] { probe().TemplatesItem()->trigger(); }, QStringLiteral("Escape")));
             EXPECT_TRUE(RealX::WaitFor([this] { return form->isActiveWindow(); }));
             SetMessageNotifier(nullptr);
         }},
    };
    const struct {
        const char *name;
        QStringList numbers;
        std::function<void(TMainDocument &)> prepare;
    } batches[] = {
        {"JQ", {validJQ(QStringLiteral("00000001"))}, {}},
        {"PCT", {QStringLiteral("PCT/JP2003/12345")}, {}},
        {"UP", {validJQ(QStringLiteral("00000001"))},
         [](TMainDocument &document) {
             document.GetPayment(0)->PatentNumber = QStringLiteral("JQ1234567");
             document.GetPayment(0)->Procedure = QStringLiteral("UP");
         }},
    };
    for (const auto &batch : batches)
    for (const Failure &failure : failures) {
        SCOPED_TRACE(testing::Message() << failure.name << " after a " << batch.name << " payment");
        BatchWriter::writeBatch(batchFile, batch.numbers, QStringLiteral("28000001"), batch.prepare);
        form->OpenDocument(batchFile);
        ASSERT_EQ(form->Model().EditState(), esBrowsing);
        ASSERT_TRUE(probe().Applicant()->isEnabled());
        ScriptedNotifier notifier;
        failure.open();
        EXPECT_LE(notifier.texts.size(), 1) << notifier.texts.join(u'|').toStdString();
        ASSERT_EQ(form->Model().EditState(), esNoDocument);
        ASSERT_TRUE(RealX::Sync());
        int i = 0;
        for (QWidget *w : shown) {
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
            EXPECT_EQ(RealX::ScreenImage(w), atStart[i++]) << w->objectName().toStdString();
        }
    }
}

// The save question of a new batch, which has no file name yet, names no
// file and has no double blank where the name would stand.
TEST_F(FormMainRealX, TheSaveQuestionOfANewBatchHasNoDoubleBlank)
{
    REQUIRE_REAL_X();
    form = std::make_unique<TFormMain>();
    form->SkipFirstActivation();
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    RealX::Keys(QStringLiteral("ctrl+n"));
    ASSERT_TRUE(RealX::WaitFor([&] { return form->Model().EditState() == esEdited; }));
    ScriptedNotifier notifier;
    notifier.answers = {QStringLiteral("&Cancel")};
    RealX::SendDeleteWindow(form.get());
    ASSERT_TRUE(RealX::WaitFor([&] { return !notifier.texts.isEmpty(); }));
    EXPECT_EQ(notifier.texts, QStringList{QStringLiteral("Save changes to document?")});
    EXPECT_TRUE(form->isVisible());
}

// The payment list widened or narrowed with its splitter keeps "Cancel" and
// "Delete" side by side at equal widths under "Add".
TEST_F(FormMainRealX, CancelAndDeleteKeepEqualWidthsWhenTheListIsResized)
{
    REQUIRE_REAL_X();
    openWindow();
    TSplitter &splitter = *probe().Splitter();
    for (const int by : {100, -150}) {
        SCOPED_TRACE(by);
        const int before = probe().MainFeesPanel()->width();
        const QPoint grip = splitter.rect().center();
        RealX::Drag(&splitter, grip, grip + QPoint(by, 0));
        ASSERT_TRUE(RealX::WaitFor([&] { return probe().MainFeesPanel()->width() != before; }));
        ASSERT_TRUE(RealX::Sync());
        const QRect cancel = probe().CancelButton()->geometry();
        const QRect del = probe().DeleteButton()->geometry();
        const QRect add = probe().AddButton()->geometry();
        EXPECT_LE(std::abs(cancel.width() - del.width()), 1) << cancel.width() << " " << del.width();
        EXPECT_EQ(cancel.left(), add.left());
        EXPECT_EQ(del.right(), add.right());
        EXPECT_EQ(del.left() - cancel.right() - 1, 4);
    }
}

// Alt with a letter that is no accelerator of the window types nothing into
// the batch reference.
TEST_F(FormMainRealX, AnAltLetterTypesNothingIntoTheBatchReference)
{
    REQUIRE_REAL_X();
    ASSERT_NO_FATAL_FAILURE(openWindow());
    Te3_Edit *reference = probe().BatchRefNumber();
    RealX::Click(reference);
    ASSERT_TRUE(RealX::WaitFor([&] { return reference->hasFocus(); }));
    RealX::Keys(QStringLiteral("ctrl+a BackSpace"));
    RealX::Type(QStringLiteral("REF"));
    RealX::Keys(QStringLiteral("alt+x alt+q"));
    EXPECT_EQ(reference->Text(), QStringLiteral("REF"));
    EXPECT_TRUE(reference->hasFocus());
}

// A click, a double click, a click from the batch reference and a drag on a
// fee whose code, its column narrowed, shows its hint act on the fee grid.
TEST_F(FormMainRealX, GesturesOnAHintedFeeActOnTheFeeGrid)
{
    REQUIRE_REAL_X();
    ASSERT_NO_FATAL_FAILURE(openWindow());
    // Narrowed as a user drags its border, the code column cuts its codes.
    ASSERT_FALSE(grid().Columns().GetColumn(DetailFeeColumn::Code)->WordWrap());
    grid().SetColWidths(DetailFeeColumn::Code, 15);
    ASSERT_TRUE(RealX::Sync());
    const QPoint cell = HintedCellGestures::FindHintedCell(grid());
    ASSERT_NE(cell, QPoint(-1, -1)) << "a fee with a shortened code";
    HintedCellGestures::ActOnTheHintedCell(grid(), cell, [this]() -> QWidget * {
        Te3_Edit *reference = probe().BatchRefNumber();
        reference->setFocus(Qt::OtherFocusReason);
        return reference;
    });
}
