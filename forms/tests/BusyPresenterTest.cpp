#include "TBusyPresenter.h"

#include "LongWork.h"
#include "TForm.h"
#include "TStatusBar.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>


// Work shown at once sets the busy cursor and its text, keeps the outer
// text for inner work, and takes both away when it ends, also by an
// exception; the window's input is thrown away meanwhile.
TEST(BusyPresenter, ShowsTheWorkWhileItRunsAndTakesItAwayWhenItEnds)
{
    TForm form;
    form.SetClientSize(400, 200);
    auto *bar = new TStatusBar(&form);
    auto *edit = new QLineEdit(&form);
    form.endLoad();
    bar->SetPanelText(QStringLiteral("User mode"));
    TBusyPresenter presenter(bar);

    EXPECT_FALSE(presenter.IsShown());
    try {
        const TLongWork work(QStringLiteral("Preparing the print preview …"), TLongWork::AtOnce);
        EXPECT_TRUE(presenter.IsShown());
        EXPECT_EQ(bar->PanelText(), QStringLiteral("Preparing the print preview …"));
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            const TLongWork inner(QStringLiteral("Saving …"));
            TLongWork::Tick();
            EXPECT_EQ(bar->PanelText(), QStringLiteral("Preparing the print preview …")) << "the outer text stays";
        }
        EXPECT_TRUE(presenter.IsShown()) << "inner work ending ends nothing";
        edit->setText(QString());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(edit, &press);
        EXPECT_TRUE(edit->text().isEmpty()) << "a key typed during the work reached the window";
        throw std::runtime_error("failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(presenter.IsShown());
    EXPECT_EQ(bar->PanelText(), QStringLiteral("User mode"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(edit, &press);
    EXPECT_EQ(edit->text(), QStringLiteral("a")) << "keys reach the window again once the work ended";
}

// A dialog that the work opens (a message box) takes its keys, and the busy
// cursor is not over it.
TEST(BusyPresenter, ADialogTheWorkOpensTakesItsInputWithoutTheBusyCursor)
{
    TForm form;
    auto *bar = new TStatusBar(&form);
    form.endLoad();
    TBusyPresenter presenter(bar);
    const TLongWork work(QStringLiteral("Saving …"), TLongWork::AtOnce);
    QDialog dialog;
    auto *answer = new QLineEdit(&dialog);
    QString typed;
    QTimer::singleShot(0, &dialog, [&] {
        answer->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
        QApplication::sendEvent(answer, &press);
        typed = answer->text();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor over the work's own dialog";
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(typed, QStringLiteral("b"));

}

// Work that has not shown itself yet stays hidden while a dialog it opened
// waits for the user, however long the user takes to answer: the presenter's
// timer runs out in the dialog's loop.
TEST(BusyPresenter, WorkWaitingForItsDialogDoesNotShowItselfBusy)
{
    TForm form;
    auto *bar = new TStatusBar(&form);
    form.endLoad();
    TBusyPresenter presenter(bar);
    const TLongWork work(QStringLiteral("Opening …"));
    QDialog box;
    bool shownMeanwhile = true;
    QTimer::singleShot(TBusyPresenter::ShowAfterMs + 100, &box, [&] {
        TLongWork::Tick();
        shownMeanwhile = presenter.IsShown();
        box.accept();
    });
    box.exec();
    EXPECT_FALSE(shownMeanwhile);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
