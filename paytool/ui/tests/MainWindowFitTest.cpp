#include "MainWindowProgram.h"

#include "FormMain.h"
#include "FormMainProbe.h"
#include "GridTitles.h"
#include "RealX.h"
#include "TAction.h"
#include "Te3_ComboBox.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_DateEdit.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_PageControl.h"
#include "Te3_Panel.h"
#include "Te3_RadioButton.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QScreen>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The main window at its narrowest on a real 1280 x 1024 screen, in English
// and German, with the payment list at its drawn width, 100 pixels wider
// and at its widest. ctest runs both also at QT_SCALE_FACTOR 1.5 and 2
// (entries paytool_ui_tests_...FitRealX_<factor>), where the screen is
// narrower than the window was drawn for. At 2 the window has 640 pixels:
// the fee grid's titles of several words take two lines there.
class MainWindowFitRealX : public MainWindowProgramInLanguage, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        MainWindowProgram::SetUp();
        StartIn(GetParam());
    }

    // The window shown at its narrowest with a new batch.
    std::unique_ptr<TFormMain> ShowNarrowest()
    {
        auto form = std::make_unique<TFormMain>();
        form->SkipFirstActivation();
        form->resize(form->minimumSize());
        if (!RealX::ShowActive(form.get()))
            return nullptr;
        TFormMainProbe(*form).NewDocumentAction()->Execute();
        form->resize(form->minimumSize());
        return form;
    }

    // Each width of the payment list, the layout settled after it.
    static void ForEachListWidth(const TFormMainProbe &probe, const std::function<void()> &check)
    {
        Te3_Panel *list = probe.MainFeesPanel();
        for (const int width : {260, 360, 400}) {
            SCOPED_TRACE(width);
            list->SetBounds(list->x(), list->y(), width, list->height());
            ASSERT_TRUE(RealX::Sync());
            // The entry's height follows its columns after the alignment.
            QCoreApplication::processEvents();
            check();
        }
    }
};
class MainWindowFieldsFitRealX : public MainWindowFitRealX
{
};
class MainWindowTitlesFitRealX : public MainWindowFitRealX
{
};

QRect InForm(const QWidget *form, const QWidget *control)
{
    return QRect(control->mapTo(form, QPoint()), control->size());
}

} // namespace

// The window and its frame lie on the screen, every header and entry field
// and label lies inside the window, none covers another, and the entry stays
// above the pages.
TEST_P(MainWindowFieldsFitRealX, EveryFieldIsWholeAtTheNarrowestWidth)
{
    REQUIRE_REAL_X();
    const auto form = ShowNarrowest();
    ASSERT_TRUE(form);
    const TFormMainProbe probe(*form);
    const QRect screen = form->screen()->availableGeometry();
    ASSERT_TRUE(RealX::WaitFor([&] { return screen.contains(form->frameGeometry()); }))
        << "frame " << form->frameGeometry().width() << "x" << form->frameGeometry().height() << " on "
        << screen.width() << "x" << screen.height();
    const std::vector<QWidget *> fields = {
        probe.BatchRefNumberLabel(), probe.BatchRefNumber(), probe.SenderLabel(), probe.Sender(),
        probe.AccountsLabel(), probe.Accounts(), probe.JQButton(), probe.PCTButton(), probe.UPPButton(),
        probe.AppNumberLabel(), probe.AppNumber(), probe.PatentNumberLabel(), probe.PatentNumber(),
        probe.ApplicantLabel(), probe.Applicant(), probe.DueDateLabel(), probe.DueDate(), probe.FileRefLabel(),
        probe.FileRef(), probe.Pages()};
    ForEachListWidth(probe, [&] {
        for (QWidget *field : fields) {
            const QRect place = InForm(form.get(), field);
            EXPECT_TRUE(form->rect().contains(place)) << field->objectName().toStdString() << " at " << place.x()
                                                      << "," << place.y() << " " << place.width() << "x"
                                                      << place.height() << " in " << form->width();
            for (QWidget *other : fields) {
                if (other != field && other->parentWidget() == field->parentWidget()) {
                    EXPECT_FALSE(place.intersects(InForm(form.get(), other)))
                        << field->objectName().toStdString() << " covers " << other->objectName().toStdString();
                }
            }
            if (field->parentWidget() == probe.AppNumber()->parentWidget()) {
                EXPECT_LT(place.bottom(), InForm(form.get(), probe.Pages()).top())
                    << field->objectName().toStdString() << " is under the pages";
            }
        }
    });
    form->Model().SetModified(false);
}

TEST_P(MainWindowTitlesFitRealX, TheTitlesOfBothGridsAreWholeAtTheNarrowestWidth)
{
    REQUIRE_REAL_X();
    const auto form = ShowNarrowest();
    ASSERT_TRUE(form);
    const TFormMainProbe probe(*form);
    ForEachListWidth(probe, [&] {
        EXPECT_EQ(CutGridTitles(*probe.DetailFees()).join(u'|').toStdString(), "");
        EXPECT_EQ(CutGridTitles(*probe.MainFees()).join(u'|').toStdString(), "");
    });
    form->Model().SetModified(false);
}

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowFieldsFitRealX, ::testing::Values("en", "de"));
INSTANTIATE_TEST_SUITE_P(Languages, MainWindowTitlesFitRealX, ::testing::Values("en", "de"));
