#include "FormMain.h"

#include "BatchGridLists.h"
#include "ListCells.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "RecordingNotifier.h"
#include "SyncFeeList.h"
#include "TDLColumn.h"
#include "TMessageForm.h"
#include "TMessageFormPresenter.h"
#include "TemplateFolderFixture.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Label.h"
#include "Te3_SpeedButton.h"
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
        form->FirstActivation = false;
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Closes the window without its save question.
    void closeWindow()
    {
        if (!form)
            return;
        form->Modified = false;
        form->EditState = esBrowsing;
        form.reset();
    }

    Te3_DLDrawGrid &grid() const { return *form->ddgDetailFees; }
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
        form->actNewDocumentExecute();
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
        const QString total = form->lblTotalValue->GetCaption();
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
        EXPECT_EQ(form->lblTotalValue->GetCaption(), total);
        EXPECT_EQ(grid().Row(), row);
        EXPECT_EQ(grid().TopRow(), topRow);
        EXPECT_EQ(grid().GridState(), gsNormal);
    }
}
