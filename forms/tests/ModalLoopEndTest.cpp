#include "ProgramEnd.h"
#include "TForm.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// The program ending while a modal form waits (a logout ends every event
// loop): the form ends as if hidden by code, with no result and without
// asking its close query; so does the dialog below it, and a form shown
// modal afterwards returns at once, so the program never stays in a loop.
TEST(ModalLoopEnd, TheProgramsEndClosesEveryModalFormWithoutAResult)
{
    const auto dialog = std::make_unique<TForm>();
    const auto question = std::make_unique<TForm>(dialog.get());
    int queries = 0;
    for (TForm *form : {dialog.get(), question.get()})
        form->OnCloseQuery = [&queries](bool &) { ++queries; };
    int dialogResult = -1, questionResult = -1, laterResult = -1;
    // A question over the dialog, as a handler of the dialog asks it.
    dialog->OnShow = [&] {
        QTimer::singleShot(0, dialog.get(), [&] {
            questionResult = question->ShowModal();
            // What the handler opens after the end is not waited for.
            const auto later = std::make_unique<TForm>(dialog.get());
            laterResult = later->ShowModal();
            EXPECT_FALSE(later->isVisible());
        });
    };
    ProgramEnd::RunEndedDuring([&] { dialogResult = dialog->ShowModal(); },
                               [&] { return QApplication::activeModalWidget() == question.get(); });
    EXPECT_EQ(questionResult, mrNone);
    EXPECT_EQ(laterResult, mrNone);
    EXPECT_EQ(dialogResult, mrNone);
    EXPECT_FALSE(question->isVisible());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(queries, 0);
}
