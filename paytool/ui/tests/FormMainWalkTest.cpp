#include "FormMain.h"

#include "BatchGridLists.h"
#include "FeeFilter.h"
#include "FormMainProbe.h"
#include "ListCells.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "PaytoolFixtures.h"
#include "RecordingNotifier.h"
#include "RegionalSettings.h"
#include "ScriptedFileChooser.h"
#include "SyncFeeList.h"
#include "TAction.h"
#include "TDLColumn.h"
#include "TMessageForm.h"
#include "TMessageFormPresenter.h"
#include "TemplateFolderFixture.h"
#include "TPageTabBar.h"
#include "Te3_CheckBox.h"
#include "Te3_CheckScrollBox.h"
#include "Te3_ComboBox.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_PageControl.h"
#include "Te3_RadioButton.h"
#include "Te3_SpeedButton.h"
#include "Te3_TabSheet.h"
#include "TestFiles.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString CambodiaNote =
    QStringLiteral("Note that pharmaceutical products are excluded currently from patent protection in Cambodia "
                   "until 2033: see OJ Ostrand 2018, A16");

// The main window on a template folder of its own, with a sender, one
// deposit account and an empty filters folder in its settings.
class FormMainWalkTest : public TemplateFolderTest
{
protected:
    void SetUp() override
    {
        TemplateFolderTest::SetUp();
        LoadMessageTexts();
        MainIniStorage().SenderName = QStringLiteral("Sender Ltd");
        MainIniStorage().DepAccounts = {QStringLiteral("28000001=First Holder")};
        MainIniStorage().FiltersDir = TestEnvironment::freshDir(QStringLiteral("filters"));
    }
    void TearDown() override
    {
        closeWindow();
        TemplateFolderTest::TearDown();
    }

    // The installed template in force with `feeXml` added before its
    // designation fee.
    void addTemplateWithFee(const QByteArray &feeXml)
    {
        QByteArray content =
            TestFiles::readFile(PaytoolFixtures::installedDir() + QStringLiteral("/templates/20260101_t.xml"));
        const QByteArray designation = "  <fee read-only=\"no\" default-quantity=\"7\">";
        ASSERT_TRUE(content.contains(designation));
        content.replace(designation, feeXml + designation);
        TestFiles::writeFile(folder + QStringLiteral("/20260101_t.xml"), content);
    }

    // A shown, active main window that skips its first activation.
    void openWindow()
    {
        form = std::make_unique<TFormMain>();
        form->SkipFirstActivation();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Closes the window without its save question.
    void closeWindow()
    {
        if (!form)
            return;
        form->Model().SetModified(false);
        form->Model().Browse();
        form.reset();
    }

    Te3_DLDrawGrid &grid() const { return *probe().DetailFees(); }
    QWindow *window() const { return form->windowHandle(); }
    // The centre of a fee grid cell in the window's coordinates, where the
    // window system delivers the mouse.
    QPoint inWindow(int col, int gridRow) const
    {
        return grid().viewport()->mapTo(form.get(), grid().CellRect(col, gridRow).center());
    }
    // The fee grid's column as it shows it, one text per fee row.
    QStringList column(int col) const { return columnTexts(form->FeeList(), col, form->FeeList().View().Count()); }
    // The grid row of the first fee row whose column `col` shows `text`.
    int gridRowOf(int col, const QString &text) const
    {
        const int row = int(column(col).indexOf(text));
        EXPECT_GE(row, 0) << text.toStdString();
        return row + grid().FixedRows();
    }

    // The window's components, found by their names.
    TFormMainProbe probe() const { return TFormMainProbe(*form); }

    std::unique_ptr<TFormMain> form;
};

// Records every box and shows it as the program does, in the message dialog,
// modal; `whileShown` runs on the dialog once it is up and closes it.
class ShownBoxes final : public TMessageNotifier
{
public:
    explicit ShownBoxes(std::function<void(TMessageForm &)> whileShown) : m_whileShown(std::move(whileShown))
    {
        SetMessageNotifier(this);
    }
    ~ShownBoxes() override { SetMessageNotifier(nullptr); }

    int Show(TMsgDlgType type, const QString &caption, const QString &text, const QStringList &buttons) override
    {
        shown.append({type, caption, text, buttons});
        QTimer::singleShot(0, [this] {
            if (auto *box = qobject_cast<TMessageForm *>(QApplication::activeModalWidget()))
                m_whileShown(*box);
            else
                ADD_FAILURE() << "no message dialog shown";
        });
        return m_presenter.Show(type, caption, text, buttons);
    }

    QList<RecordingNotifier::Shown> shown;

private:
    TMessageFormPresenter m_presenter;
    std::function<void(TMessageForm &)> m_whileShown;
};

} // namespace

// The Cambodia note for fee 423 opens inside the mouse press that selects
// the fee, from the column title (select all) or from the fee's image. Once
// the box has gone, the grid holds no press: a move neither drags the row
// selection nor scrolls, and a release is no second click.
TEST_F(FormMainWalkTest, TheCambodiaNoteInsideAPressLeavesTheGridWithoutAPress)
{
    addTemplateWithFee("  <fee read-only=\"no\" default-quantity=\"1\">\n"
                       "    <type-of-fee>423</type-of-fee>\n"
                       "    <actual-type-of-fee>423</actual-type-of-fee>\n"
                       "    <fee-sub-amount>102</fee-sub-amount>\n"
                       "    <text>Extension fee for Cambodia</text>\n"
                       "  </fee>\n");
    enum class Box { Recorded, ReleasedOverIt, HeldThroughIt };
    struct Case {
        const char *name;
        bool fromTitle;
        Box box;
        // Another window is the active one when the press comes: the grid
        // sees no focus loss and no deactivation when the box opens.
        bool otherWindowActive;
    };
    const Case cases[] = {
        {"title, box answered at once", true, Box::Recorded, false},
        {"title, button up over the box", true, Box::ReleasedOverIt, false},
        {"title, button up over the box, window inactive", true, Box::ReleasedOverIt, true},
        {"title, button held through the box, window inactive", true, Box::HeldThroughIt, true},
        {"image, box answered at once", false, Box::Recorded, false},
        {"image, button up over the box", false, Box::ReleasedOverIt, false},
        {"image, button up over the box, window inactive", false, Box::ReleasedOverIt, true},
        {"image, button held through the box, window inactive", false, Box::HeldThroughIt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        closeWindow();
        openWindow();
        EXPECT_TRUE(probe().NewDocumentAction()->Execute());
        const int cambodiaRow = gridRowOf(1, QStringLiteral("423"));
        const QPoint pressed = c.fromTitle ? inWindow(0, 0) : inWindow(0, cambodiaRow);
        std::optional<QWidget> other;
        if (c.otherWindowActive) {
            other.emplace();
            other->show();
            other->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&*other));
        }

        RecordingNotifier recorded;
        std::optional<ShownBoxes> boxes;
        if (c.box != Box::Recorded) {
            boxes.emplace([&](TMessageForm &box) {
                // The window is blocked: the button comes up over the box.
                if (c.box == Box::ReleasedOverIt)
                    QTest::mouseRelease(window(), Qt::LeftButton, {}, pressed);
                // Its one button, pressed without the mouse that is still down.
                box.Buttons().first()->Click();
            });
        }
        QTest::mousePress(window(), Qt::LeftButton, {}, pressed);
        const QList<RecordingNotifier::Shown> &shown = boxes ? boxes->shown : recorded.shown;
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].type, TMsgDlgType::mtWarning);
        EXPECT_EQ(shown[0].caption, QStringLiteral("Warning"));
        EXPECT_EQ(shown[0].text, CambodiaNote);
        EXPECT_EQ(shown[0].buttons, QStringList{QStringLiteral("&OK")});
        EXPECT_FALSE(QApplication::activeModalWidget());
        if (c.box != Box::Recorded) {
            EXPECT_EQ(grid().GridState(), gsNormal);
        }

        const QStringList marks = column(0);
        EXPECT_EQ(marks.value(cambodiaRow - 1), QStringLiteral("3_check"));
        EXPECT_EQ(marks.count(QStringLiteral("3_check")), c.fromTitle ? 16 : 1);
        const QString total = probe().TotalValue()->GetCaption();
        const int row = grid().Row();
        const int topRow = grid().TopRow();

        // A box answered at once took nothing: the button comes up where it
        // went down. Then down the grid, and the release of a button held
        // through the box.
        const QPoint later = inWindow(2, grid().TopRow() + grid().VisibleRowCount() - 1);
        if (c.box == Box::Recorded)
            QTest::mouseRelease(window(), Qt::LeftButton, {}, pressed);
        QTest::mouseMove(window(), later);
        if (c.box == Box::HeldThroughIt)
            QTest::mouseRelease(window(), Qt::LeftButton, {}, later);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.size(), 1);
        EXPECT_EQ(column(0), marks);
        EXPECT_EQ(probe().TotalValue()->GetCaption(), total);
        EXPECT_EQ(grid().Row(), row);
        EXPECT_EQ(grid().TopRow(), topRow);
        EXPECT_EQ(grid().GridState(), gsNormal);
    }
}


namespace {

// The regional separators a walk runs under.
struct Separators {
    const char *name;
    char16_t decimal;
    char16_t thousands;
};

// What the entry shows of the current payment.
struct ShownPayment {
    QString appNumber;
    QString owner;
    // Per fee row the grid's seven cells, joined by "|".
    QStringList fees;
    bool statesTab = false;
    bool selectedStates = false;
    // The names of the checked lines of the states box.
    QStringList checkedStates;
    QString total;
};

void expectSameShown(const ShownPayment &shown, const ShownPayment &expected)
{
    EXPECT_EQ(shown.appNumber.toStdString(), expected.appNumber.toStdString());
    EXPECT_EQ(shown.owner.toStdString(), expected.owner.toStdString());
    ASSERT_EQ(shown.fees.size(), expected.fees.size());
    for (qsizetype row = 0; row < shown.fees.size(); ++row)
        EXPECT_EQ(shown.fees[row].toStdString(), expected.fees[row].toStdString());
    EXPECT_EQ(shown.statesTab, expected.statesTab);
    EXPECT_EQ(shown.selectedStates, expected.selectedStates);
    EXPECT_EQ(shown.checkedStates.join(u',').toStdString(), expected.checkedStates.join(u',').toStdString());
    EXPECT_EQ(shown.total.toStdString(), expected.total.toStdString());
}

// A batch typed from scratch in the main window with the mouse and the
// keyboard, saved, checked by xmllint and opened again.
class FormMainBatchWalk : public FormMainWalkTest, public ::testing::WithParamInterface<Separators>
{
protected:
    void SetUp() override
    {
        FormMainWalkTest::SetUp();
        TRegionalSettings regional;
        regional.DecimalSeparator = QChar(GetParam().decimal);
        regional.ThousandSeparator = QChar(GetParam().thousands);
        TRegionalSettings::SetCurrent(regional);
        MainIniStorage().AdminMode = false;
        addTemplate(QStringLiteral("20260101_t.xml"), QStringLiteral("Fees in force from 1 January 2026"));
    }

    // `dotted` ("1,234.50") as the regional separators write it.
    static QString local(const char *dotted)
    {
        QString text = QString::fromLatin1(dotted);
        for (QChar &c : text) {
            if (c == u'.')
                c = QChar(GetParam().decimal);
            else if (c == u',')
                c = QChar(GetParam().thousands);
        }
        return text;
    }
    static QString totalLine(int count, const char *dotted)
    {
        return QStringLiteral("Total:          (%1 fees) %2 \u20AC").arg(count).arg(local(dotted));
    }

    void click(QWidget *widget, const QPoint &pos) const
    {
        QTest::mouseClick(window(), Qt::LeftButton, {}, widget->mapTo(form.get(), pos));
    }
    void clickFeeCell(int col, int gridRow) const { QTest::mouseClick(window(), Qt::LeftButton, {}, inWindow(col, gridRow)); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const { QTest::keyClick(window(), key, modifiers); }
    // Types `text` (Latin-1) into the focused control.
    void type(const QString &text) const
    {
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }
    void shortcut(QKeyCombination keys) const { QTest::keySequence(window(), QKeySequence(keys)); }
    // Clicks into an edit and types `text` from its start; in a masked edit
    // a typed literal takes its own place.
    void typeInto(QWidget *edit, const QString &text) const
    {
        click(edit, edit->rect().center());
        key(Qt::Key_Home);
        type(text);
    }
    // Opens the editor of a fee cell with a second click on it, types `text`
    // over its content and ends the edit with Enter.
    void typeInCell(int col, int gridRow, const QString &text) const
    {
        // The first click chooses the row, unless it was the editor's row.
        clickFeeCell(col, gridRow);
        QWidget *editor = grid().Columns().GetColumn(col)->Editor();
        if (!editor || !editor->isVisible())
            clickFeeCell(col, gridRow);
        editor = grid().Columns().GetColumn(col)->Editor();
        ASSERT_TRUE(editor && editor->isVisible()) << col << "," << gridRow;
        ASSERT_EQ(QApplication::focusWidget(), editor);
        key(Qt::Key_Home);
        key(Qt::Key_End, Qt::ShiftModifier);
        type(text);
        key(Qt::Key_Return);
        EXPECT_FALSE(editor->isVisible());
    }
    void clickTab(const QString &caption) const
    {
        QTabBar *tabs = probe().Pages()->TabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == caption) {
                click(tabs, tabs->tabRect(i).center());
                return;
            }
        }
        ADD_FAILURE() << "no tab " << caption.toStdString();
    }
    void clickCheck(QWidget *box) const { click(box, QPoint(6, box->height() / 2)); }
    void checkStateLine(const QString &name) const
    {
        const QStringList &lines = probe().StatesBox()->GetItems();
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].section(u' ', 0, 0) == name) {
                Te3_CheckBox *box = probe().StatesBox()->GetCheckBox(i);
                ASSERT_NE(box, nullptr) << name.toStdString();
                clickCheck(box);
                return;
            }
        }
        ADD_FAILURE() << "no state line " << name.toStdString();
    }
    void clickPayment(int row) const
    {
        Te3_DLDrawGrid &payments = *probe().MainFees();
        click(payments.viewport(), payments.CellRect(0, row + payments.FixedRows()).center());
    }

    ShownPayment shown() const
    {
        ShownPayment payment;
        payment.appNumber = probe().AppNumber()->Text();
        payment.owner = probe().Applicant()->Text();
        for (int row = 0; row < form->FeeList().View().Count(); ++row) {
            QStringList cells;
            for (int col = 0; col < 7; ++col)
                cells << cellText(form->FeeList(), col, row);
            payment.fees << cells.join(u'|');
        }
        payment.statesTab = probe().StatesPage()->TabVisible();
        payment.selectedStates = probe().SelectedStates()->Checked();
        for (int i = 0; i < probe().StatesBox()->GetCount(); ++i) {
            if (probe().StatesBox()->GetChecked(i))
                payment.checkedStates << probe().StatesBox()->GetItems()[i].section(u' ', 0, 0);
        }
        payment.total = probe().TotalValue()->GetCaption();
        return payment;
    }
    // The payment list's two columns, one line per payment.
    QStringList paymentLines() const
    {
        QStringList lines;
        const int count = form->Document().PaymentCount();
        for (int row = 0; row < count; ++row)
            lines << cellText(form->PaymentList(), 0, row) + u'|' + cellText(form->PaymentList(), 1, row);
        return lines;
    }
    // One fee row's cells from the amount on, as the grid shows them.
    QString feeCells(const QString &description) const
    {
        const int row = gridRowOf(2, description) - grid().FixedRows();
        QStringList cells;
        for (int col = 3; col < 7; ++col)
            cells << cellText(form->FeeList(), col, row);
        return cells.join(u'|');
    }
};

} // namespace

TEST_P(FormMainBatchWalk, ABatchTypedFromScratchSavesValidAndReopensAsItWasShown)
{
    // One user filter that shows the filing and search fees only.
    {
        TFilterInfoList filters;
        filters.push_back(std::make_unique<TFilterInfo>(
            QStringLiteral("Filing and search"),
            QStringList{QStringLiteral("001=0"), QStringLiteral("001e=0"), QStringLiteral("002=0")}));
        ASSERT_TRUE(TFilter::SaveFilters(&filters));
    }
    const QString batch = TestEnvironment::freshDir(QStringLiteral("walk")) + QStringLiteral("/walk batch.xml");
    RecordingNotifier notifier;
    ScriptedFileChooser files;
    openWindow();

    shortcut(Qt::CTRL | Qt::Key_N);
    ASSERT_EQ(form->Caption(), QStringLiteral("New document - Ostrand Online Brenvik Tool"));
    ASSERT_EQ(form->Document().PaymentCount(), 1);

    // The first payment: number and applicant typed.
    const QString first = PaytoolFixtures::validJQ(QStringLiteral("00000001"));
    typeInto(probe().AppNumber(), first);
    EXPECT_EQ(probe().AppNumber()->Text(), first);
    typeInto(probe().Applicant(), QStringLiteral("Owner Ltd"));

    // The online filing fee by a click on its image, then the paper one of
    // the same code, which replaces it; its amount typed with a point.
    const QString online = QStringLiteral("Filing fee - online filing");
    const QString paper = QStringLiteral("Filing fee - filing on paper");
    clickFeeCell(0, gridRowOf(2, online));
    EXPECT_EQ(column(0).value(gridRowOf(2, online) - 1), QStringLiteral("3_check"));
    clickFeeCell(0, gridRowOf(2, paper));
    EXPECT_EQ(column(0).value(gridRowOf(2, online) - 1), QStringLiteral("3_uncheck"));
    EXPECT_EQ(column(0).value(gridRowOf(2, paper) - 1), QStringLiteral("3_check"));
    typeInCell(3, gridRowOf(2, paper), QStringLiteral("300.5"));
    EXPECT_EQ(feeCells(paper), local("300.50") + QStringLiteral("|none|1|") + local("300.50"));

    // The search fee by Space on its row; its amount typed with a comma and
    // a reduction of 10 %.
    const QString search = QStringLiteral("Search fee");
    clickFeeCell(2, gridRowOf(2, search));
    key(Qt::Key_Space);
    typeInCell(3, gridRowOf(2, search), QStringLiteral("1500,75"));
    typeInCell(4, gridRowOf(2, search), QStringLiteral("10"));
    EXPECT_EQ(feeCells(search), local("1,500.75") + QStringLiteral("|10|1|") + local("1,350.67"));

    // The claims fee by Space, twelve claims typed.
    const QString claims = QStringLiteral("Claims fee for the 16th to the 50th claim, each");
    clickFeeCell(2, gridRowOf(2, claims));
    key(Qt::Key_Space);
    EXPECT_EQ(feeCells(claims), local("275.25") + QStringLiteral("|none|5|") + local("1,376.25"));
    typeInCell(5, gridRowOf(2, claims), QStringLiteral("12"));
    EXPECT_EQ(feeCells(claims), local("275.25") + QStringLiteral("|none|12|") + local("3,303.00"));

    // The designation fee by Space: all states, then three of them chosen,
    // the CH/LI group counting once.
    const QString designation = QStringLiteral("Designation fee for each designated state");
    clickFeeCell(2, gridRowOf(2, designation));
    EXPECT_FALSE(probe().StatesPage()->TabVisible());
    key(Qt::Key_Space);
    ASSERT_TRUE(probe().StatesPage()->TabVisible());
    EXPECT_EQ(feeCells(designation), local("132.25") + QStringLiteral("|none|7|") + local("925.75"));
    clickTab(QStringLiteral("States"));
    ASSERT_EQ(probe().Pages()->ActivePage(), probe().StatesPage());
    EXPECT_TRUE(probe().AllStates()->Checked());
    clickCheck(probe().SelectedStates());
    ASSERT_TRUE(probe().SelectedStates()->Checked());
    QCoreApplication::processEvents();
    for (const char *name : {"CH/LI", "DE", "FR"})
        checkStateLine(QString::fromLatin1(name));
    EXPECT_EQ(probe().StatesCount()->GetCaption(), QStringLiteral("3 selected."));
    clickTab(QStringLiteral("Fees/Filters"));
    EXPECT_EQ(feeCells(designation), local("132.25") + QStringLiteral("|none|3|") + local("396.75"));

    // 300.50 + 1,350.67 + 396.75 + 3,303.00.
    EXPECT_EQ(probe().TotalValue()->GetCaption(), totalLine(4, "5,350.92"));
    const ShownPayment firstShown = shown();
    EXPECT_EQ(firstShown.checkedStates, QStringList({"CH/LI", "DE", "FR"}));

    // The second payment, its examination fee by a click on its image.
    shortcut(Qt::CTRL | Qt::ALT | Qt::Key_N);
    ASSERT_EQ(form->Document().PaymentCount(), 2);
    const QString second = PaytoolFixtures::validJQ(QStringLiteral("00000002"));
    typeInto(probe().AppNumber(), second);
    typeInto(probe().Applicant(), QStringLiteral("Second Owner"));
    clickFeeCell(0, gridRowOf(2, QStringLiteral("Examination fee")));
    EXPECT_EQ(probe().TotalValue()->GetCaption(), totalLine(1, "1,915.50"));
    EXPECT_FALSE(probe().StatesPage()->TabVisible());
    const ShownPayment secondShown = shown();

    // The filters, chosen with the keyboard: the selected fees only, then
    // the named filter, under which the first payment keeps its total.
    probe().FeeFilter()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down);
    EXPECT_EQ(probe().FeeFilter()->Text(), QStringLiteral("Show selected fees"));
    EXPECT_EQ(column(2), QStringList{QStringLiteral("Examination fee")});
    EXPECT_EQ(probe().TotalValue()->GetCaption(), totalLine(1, "1,915.50"));
    key(Qt::Key_End);
    EXPECT_EQ(probe().FeeFilter()->Text(), QStringLiteral("Filing and search"));
    EXPECT_EQ(column(2), QStringList({online, paper, search}));
    EXPECT_EQ(probe().TotalValue()->GetCaption(), totalLine(1, "1,915.50"));
    clickPayment(0);
    EXPECT_EQ(probe().AppNumber()->Text(), first);
    EXPECT_EQ(column(2), QStringList({online, paper, search}));
    EXPECT_FALSE(probe().StatesPage()->TabVisible());
    EXPECT_EQ(probe().TotalValue()->GetCaption(), totalLine(4, "5,350.92"));

    files.answers = {batch};
    shortcut(Qt::CTRL | Qt::Key_S);
    ASSERT_EQ(files.requests.size(), 1);
    EXPECT_EQ(form->Caption(), batch + QStringLiteral(" - Ostrand Online Brenvik Tool"));
    EXPECT_FALSE(form->Model().Modified());
    const QStringList payments = paymentLines();
    EXPECT_EQ(payments, QStringList({first + QStringLiteral("|Owner Ltd"), second + QStringLiteral("|Second Owner")}));
    EXPECT_TRUE(PaytoolFixtures::xmllintValid(batch, MainIniStorage().DTDDir));

    // Opened again: every fee shown under the default filter, as typed.
    files.answers = {batch};
    shortcut(Qt::CTRL | Qt::Key_O);
    ASSERT_EQ(files.requests.size(), 2);
    EXPECT_EQ(form->Caption(), batch + QStringLiteral(" - Ostrand Online Brenvik Tool"));
    EXPECT_EQ(probe().FeeFilter()->Text(), QStringLiteral("Show all fees (default)"));
    EXPECT_EQ(paymentLines(), payments);
    {
        SCOPED_TRACE("first payment");
        // The batch file keeps the amount after the reduction, not the
        // reduction itself: the search fee comes back at the same total.
        ShownPayment reopened = firstShown;
        const int searchRow = gridRowOf(2, search) - grid().FixedRows();
        reopened.fees[searchRow] = QStringLiteral("3_check|002|Search fee|") + local("1,350.67") +
                                   QStringLiteral("|none|1|") + local("1,350.67");
        expectSameShown(shown(), reopened);
    }
    clickPayment(1);
    {
        SCOPED_TRACE("second payment");
        expectSameShown(shown(), secondShown);
    }
    clickPayment(0);
    clickTab(QStringLiteral("States"));
    EXPECT_TRUE(probe().StatesBox()->Enabled());
    EXPECT_EQ(probe().StatesCount()->GetCaption(), QStringLiteral("3 selected."));
    EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Separators, FormMainBatchWalk,
                         ::testing::Values(Separators{"point", u'.', u','}, Separators{"comma", u',', u'.'}),
                         [](const ::testing::TestParamInfo<Separators> &info) {
                             return std::string(info.param.name);
                         });
