/*
 * Tests Te3_SpeedButton with synthetic input. The fixture puts one 100x25 button captioned "&Save"
 * in an active window and counts its OnClick calls. Tests then drive it with presses, releases,
 * hand-built double-click and move events, Return, Space and Alt accelerators. Other tests cover
 * timed repeats scaled through TimerIntervals, drop-down menus, group exclusivity and property
 * limits. The modal tests queue their input with QTimer::singleShot before calling ShowModal,
 * which runs its own loop and returns only once the form closes. The RealX tests, guarded by
 * REQUIRE_REAL_X, repeat the key cases with real pointer and keyboard input, including an OK
 * handler that shows a message and resets the result to mrNone.
 */
#include "RealX.h"
#include "TForm.h"
#include "TMessageForm.h"
#include "TMenu.h"
#include "TMenuItem.h"
#include "TimerIntervals.h"
#include "Te3_Edit.h"
#include "Te3_SpeedButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each test gets a fresh window with the button at (10,10); clicks counts OnClick calls made since
// SetUp.
class SpeedButton : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        button = new Te3_SpeedButton(&window);
        button->setGeometry(10, 10, 100, 25);
        button->SetCaption(QStringLiteral("&Save"));
        button->OnClick = [this] { ++clicks; };
        window.show();
        window.activateWindow();
        // The focus and accelerator checks depend on this window being the active one, so the test
        // stops here if it never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // TimerIntervals is process-wide; resetting it with an empty function keeps one repeat test's
    // scaling out of the next test.
    void TearDown() override { TimerIntervals::Set({}); }

    QWidget window;
    Te3_SpeedButton *button;
    int clicks = 0;
};

TEST_F(SpeedButton, PressTakesTheFocusAndReleaseClicks)
{
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(button->hasFocus());
    EXPECT_EQ(button->State(), bsDown);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->State(), bsUp);
}

// Two quick clicks reach a widget as a press, a release, the double-click
// event in place of the second press, and a release: one click, and the
// double click on a down button only.
TEST_F(SpeedButton, ADoubleClickIsOneClickAndADoubleClickOnADownButton)
{
    // Runs ungrouped (index 0) first, then with group index 1; the counters are reset but the
    // button carries over from the first pass.
    for (const int group : {0, 1}) {
        SCOPED_TRACE(group ? "grouped" : "ungrouped");
        clicks = 0;
        int doubleClicks = 0;
        button->SetGroupIndex(group);
        button->OnDblClick = [&doubleClicks] { ++doubleClicks; };
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        const QPoint centre = button->rect().center();
        // Built by hand so the button gets exactly the order in the comment above: press, release,
        // this double-click event, release.
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, centre, button->mapToGlobal(centre), Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &doubleClick);
        QTest::mouseRelease(button, Qt::LeftButton);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(doubleClicks, group ? 1 : 0);
        // In a group the click leaves the button down and bsExclusive; ungrouped, Down stays
        // false, as WithoutGroupDownStaysFalse also shows.
        EXPECT_EQ(button->Down(), group != 0);
        EXPECT_EQ(button->State(), group ? bsExclusive : bsUp);
    }
}

TEST_F(SpeedButton, ReleaseOutsideDoesNotClick)
{
    QTest::mousePress(button, Qt::LeftButton);
    // The release at x = 150 lies outside the 100-pixel-wide button.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(150, 5));
    EXPECT_EQ(clicks, 0);
}

TEST_F(SpeedButton, PressThatCannotTakeTheFocusDoesNotClick)
{
    auto *edit = new QLineEdit(&window);
    edit->show();
    edit->setFocus();
    // y = 201 puts the button below the 200-pixel-high window. The press still sets bsDown, but
    // the edit keeps the focus and the release gives no click.
    button->setGeometry(10, 201, 100, 25); // below its parent
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(button->State(), bsDown);
    EXPECT_FALSE(button->hasFocus());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 0);
}

TEST_F(SpeedButton, RepeatsWhileHeldAndStopsOnRelease)
{
    // ms/50 turns the default 500 ms initial pause into 10 ms and the 100 ms repeat into 2 ms
    // (defaults checked in PropertyLimits), so 100 ms of holding leaves room for far more than 3
    // repeats.
    TimerIntervals::Set([](int ms) { return ms / 50; }); // 10 ms, then 2 ms
    button->SetAllowTimer(true);
    QTest::mousePress(button, Qt::LeftButton);
    QTest::qWait(100);
    const int whileHeld = clicks;
    EXPECT_GE(whileHeld, 3);
    QTest::mouseRelease(button, Qt::LeftButton);
    const int afterRelease = clicks;
    EXPECT_EQ(afterRelease, whileHeld + 1); // the release's own click
    // No clicks arrive in 50 ms after the release, which shows the repeat timer stopped.
    QTest::qWait(50);
    EXPECT_EQ(clicks, afterRelease);
}

TEST_F(SpeedButton, RepeatPausesOffTheButton)
{
    TimerIntervals::Set([](int ms) { return ms / 50; });
    button->SetAllowTimer(true);
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseMove(button, QPoint(200, 5));
    // The hand-made move reports the left button as held, which is the case under test; x = 200 is
    // off the button.
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 5), button->mapToGlobal(QPointF(200, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
    EXPECT_EQ(button->State(), bsUp);
    // Even 60 ms, past the scaled 10 ms pause, gives no repeat while the pointer is off the
    // button.
    QTest::qWait(60);
    EXPECT_EQ(clicks, 0);
    // Releasing off the button adds no click either.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(clicks, 0);
}

TEST_F(SpeedButton, SpaceIsNoClick)
{
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 0);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST_F(SpeedButton, AcceleratorClicks)
{
    // The "&" before S in the caption makes Alt+S the accelerator; the key goes to the window, not
    // the button.
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}

// Attaches a one-item popup menu, owned by the button's window, as the button's drop-down. When
// the menu is about to show, it logs "menu", and 20 ms later records the menu's position and
// closes it, so the test's press or key can carry on.
struct DropDown {
    explicit DropDown(Te3_SpeedButton *button, QStringList &events) : menu(button->window())
    {
        (new TMenuItem(&menu))->SetCaption(QStringLiteral("First"));
        button->SetDropDownMenu(&menu);
        QObject::connect(menu.Menu(), &QMenu::aboutToShow, [this, &events] {
            events.append(QStringLiteral("menu"));
            // The menu is the timer's context, so the callback is dropped if the menu is destroyed
            // first.
            QTimer::singleShot(20, menu.Menu(), [this] {
                shownAt = menu.Menu()->pos();
                menu.Menu()->close();
            });
        });
    }
    TPopupMenu menu;
    QPoint shownAt;
};

TEST_F(SpeedButton, PressShowsTheDropDownBelowAndDoesNotClick)
{
    QStringList events;
    button->OnClick = [&events] { events.append(QStringLiteral("click")); };
    DropDown dropDown(button, events);
    // WA_NoMouseReplay stops the press that closes the menu from being replayed to the widget
    // under the pointer.
    EXPECT_TRUE(dropDown.menu.Menu()->testAttribute(Qt::WA_NoMouseReplay));
    // One pixel left of the button and at y = 25, the bottom of the 25-pixel-high button.
    EXPECT_EQ(button->DropDownPosition(), QPoint(-1, 25));
    QTest::mousePress(button, Qt::LeftButton);
    // The menu has already opened and closed by the time the press returns, and the press gave no
    // click.
    EXPECT_EQ(events, QStringList({"menu"}));
    EXPECT_EQ(dropDown.shownAt, button->mapToGlobal(QPoint(-1, 25)));
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(events, QStringList({"menu"}));
    EXPECT_EQ(button->State(), bsUp);
}

TEST_F(SpeedButton, EnterShowsTheDropDownAtTheCornerThenClicks)
{
    QStringList events;
    button->OnClick = [&events] { events.append(QStringLiteral("click")); };
    DropDown dropDown(button, events);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    // The Return path shows the menu at the button's top-left corner and then also clicks, after
    // the menu.
    EXPECT_EQ(events, QStringList({"menu", "click"}));
    EXPECT_EQ(dropDown.shownAt, button->mapToGlobal(QPoint(0, 0)));
}

TEST_F(SpeedButton, DownInAGroupReleasesTheOthers)
{
    auto *other = new Te3_SpeedButton(&window);
    other->setGeometry(120, 10, 100, 25);
    other->show();
    button->SetGroupIndex(1);
    other->SetGroupIndex(1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->Down());
    QTest::mouseClick(button, Qt::LeftButton); // all may not be up
    EXPECT_TRUE(button->Down());
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(other->Down());
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(button->State(), bsUp);
    EXPECT_EQ(other->State(), bsExclusive);
    // SetDown(true) releases the other button of the group, just as a click does.
    button->SetDown(true);
    EXPECT_FALSE(other->Down());
}

TEST_F(SpeedButton, WithoutGroupDownStaysFalse)
{
    // With group index 0, SetDown(true) is ignored.
    button->SetDown(true);
    EXPECT_FALSE(button->Down());
}

TEST_F(SpeedButton, HoverMovesTheFocusAmongFlatButtons)
{
    auto *flat = new Te3_SpeedButton(&window);
    flat->setGeometry(120, 10, 100, 25);
    flat->SetFlat(true);
    flat->show();
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    // Entering the flat button takes the focus from the focused button and marks the pointer as
    // inside it.
    QEnterEvent enter(QPointF(5, 5), flat->mapToGlobal(QPointF(5, 5)), flat->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(flat, &enter);
    EXPECT_TRUE(flat->hasFocus());
    EXPECT_TRUE(flat->MouseInControl());
}

TEST_F(SpeedButton, PropertyLimits)
{
    // 7 is clamped to 5 and a margin of -2 is raised to -1; the remaining checks are the defaults
    // of a new button.
    button->SetNumGlyphs(7);
    EXPECT_EQ(button->NumGlyphs(), 5);
    button->SetMargin(-2);
    EXPECT_EQ(button->Margin(), -1);
    EXPECT_EQ(button->Spacing(), -3);
    EXPECT_EQ(button->InitPause(), 500);
    EXPECT_EQ(button->RepeatInterval(), 100);
    EXPECT_EQ(button->Layout(), blGlyphTop);
    EXPECT_TRUE(button->TabStop());
    // An unparented button gets a default size of 100x25.
    Te3_SpeedButton fresh;
    EXPECT_EQ(fresh.size(), QSize(100, 25));
}

TEST(SpeedButtonModal, ClickClosesAModalFormWithItsResult)
{
    TForm form;
    auto *ok = new Te3_SpeedButton(&form);
    ok->SetModalResult(mrOk);
    ok->setGeometry(10, 10, 80, 25);
    form.SetClientSize(200, 100);
    form.endLoad();
    // Runs inside ShowModal's loop, which only starts once ShowModal is called below.
    QTimer::singleShot(20, &form, [&form, ok] {
        form.activateWindow();
        (void)QTest::qWaitForWindowActive(&form, 1000);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // The fallback close ends the loop if the click never lands, so the test fails with a
    // different result instead of hanging.
    QTimer::singleShot(5000, &form, &QWidget::close);
    EXPECT_EQ(form.ShowModal(), mrOk);
}

// Clicks the first button of the message dialog once the window manager
// has it active (the dialog runs a modal loop of its own).
void AnswerTheMessageWhenShown()
{
    // Polls without blocking: the dialog's own modal loop runs the timer.
    auto *poll = new QTimer;
    // Each tick looks for an active TMessageForm; the first one found stops the timer, schedules
    // it for deletion, and clicks the dialog's first button. The timer has no parent and is freed
    // only on that path.
    QObject::connect(poll, &QTimer::timeout, [poll] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *message = qobject_cast<TMessageForm *>(w); message && message->isActiveWindow()) {
                poll->stop();
                poll->deleteLater();
                RealX::Click(message->Buttons().first());
                return;
            }
    });
    poll->start(50);
}

// True while any TMessageForm is visible; refuseOk waits for this to turn false to know the
// message was answered and closed.
bool MessageShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TMessageForm *>(w) && w->isVisible())
            return true;
    return false;
}

// A settings dialog: a text and its OK button, whose handler may refuse.
class ModalOkRealX : public ::testing::Test
{
protected:
    // Every test of this fixture needs real X input.
    void SetUp() override { REQUIRE_REAL_X(); }

    // A new dialog for each way of pressing OK.
    void MakeForm()
    {
        // Replacing the form destroys the previous one along with its child edit and button.
        form = std::make_unique<TForm>();
        form->SetBorderStyle(bsDialog);
        form->SetCaption(QStringLiteral("Settings"));
        sender = new Te3_Edit(form.get());
        sender->setGeometry(10, 10, 180, 24);
        ok = new Te3_SpeedButton(form.get());
        ok->SetModalResult(mrOk);
        ok->SetCaption(QStringLiteral("OK"));
        ok->setGeometry(10, 50, 80, 25);
        form->SetClientSize(200, 90);
        form->endLoad();
        // The first OK press is refused; acceptOk clears refuse before the second press.
        refuse = true;
        resultsInHandler.clear();
        ok->OnClick = [this] {
            // Records the result as the handler finds it; the test expects mrOk for both presses.
            resultsInHandler.append(form->ModalResult());
            if (!refuse)
                return;
            // The message runs its own modal loop and returns only after AnswerTheMessageWhenShown
            // clicks its button.
            ShowMessageForm(QStringLiteral("Brenvik"), QStringLiteral("The file cannot be written."), {"&OK"});
            // Setting the result back after the message closes keeps ShowModal's loop running.
            form->SetModalResult(mrNone);
        };
    }

    std::unique_ptr<TForm> form;
    Te3_Edit *sender = nullptr;
    Te3_SpeedButton *ok = nullptr;
    bool refuse = true;
    QList<int> resultsInHandler;
};

// The button sets the form's modal result, then its OnClick runs; the modal
// loop looks at the result only after that: a handler that tells the user
// why and sets it back to mrNone keeps the form open with what was typed.
TEST_F(ModalOkRealX, AnOkItsHandlerRefusesKeepsTheFormOpenWithWhatWasTyped)
{
    // Both ways start with the focus in the edit, since each step clicks it first, so Tab moves
    // the focus to the OK button before Return.
    struct Press
    {
        const char *how;
        std::function<void(Te3_SpeedButton *)> press;
    };
    const Press presses[] = {
        {"a pointer click", [](Te3_SpeedButton *button) { RealX::Click(button); }},
        {"Enter on the focused button", [](Te3_SpeedButton *) { RealX::Keys(QStringLiteral("Tab Return")); }},
    };
    for (const Press &p : presses) {
        SCOPED_TRACE(p.how);
        MakeForm();
        bool typed = false;
        bool stayedOpen = false;
        QString kept;
        // Each step returns to the modal loop, which only then judges the
        // result of the OK pressed in it.
        const auto acceptOk = [&] {
            // Waits for the form to be active again after the message closes, before any input.
            EXPECT_TRUE(RealX::WaitFor([&] { return form->isActiveWindow(); }, 5000));
            // Captured before the second press, while the refused result should still be mrNone.
            stayedOpen = form->isVisible() && form->ModalResult() == mrNone;
            kept = sender->Text();
            refuse = false;
            RealX::Click(sender);
            p.press(ok);
        };
        const auto refuseOk = [&] {
            // If the form cannot be shown active, closing it makes ShowModal return, so the
            // expectations fail instead of the test hanging.
            if (!RealX::ShowActive(form.get())) {
                form->close();
                return;
            }
            RealX::Click(sender);
            RealX::Type(QStringLiteral("Sender Ltd"));
            typed = sender->Text() == QStringLiteral("Sender Ltd");
            // The poll starts before the press because the press does not return until the message
            // is answered.
            AnswerTheMessageWhenShown();
            p.press(ok);
            // The handler must have run and the message must be gone before the accepting step is
            // queued.
            EXPECT_TRUE(RealX::WaitFor([&] { return !resultsInHandler.isEmpty() && !MessageShown(); }, 5000));
            QTimer::singleShot(0, form.get(), acceptOk);
        };
        // Queued before ShowModal so it runs inside the modal loop.
        QTimer::singleShot(0, form.get(), refuseOk);
        // Ends a loop the pointer or keys could not reach.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, form.get(), &QWidget::close);
        // 30 seconds.
        guard.start(30000);
        EXPECT_EQ(form->ShowModal(), mrOk);
        EXPECT_TRUE(typed);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(kept, QStringLiteral("Sender Ltd"));
        EXPECT_EQ(resultsInHandler, QList<int>({mrOk, mrOk}));
        EXPECT_FALSE(form->isVisible());
    }
}

} // namespace

namespace {

// A window with one button, "Add".
struct OneButtonForm {
    // Loaded but not shown; each test shows it with RealX::ShowActive.
    OneButtonForm()
    {
        form.SetCaption(QStringLiteral("Payments"));
        add = new Te3_SpeedButton(&form);
        add->SetCaption(QStringLiteral("Add"));
        add->setGeometry(10, 10, 80, 25);
        form.SetClientSize(200, 60);
        form.endLoad();
    }
    TForm form;
    Te3_SpeedButton *add = nullptr;
};

} // namespace

// The real pointer: a double click on a button clicks it once, and raises
// its double click only when it is down; two clicks on purpose, the second
// after the double-click interval, click twice.
TEST(SpeedButtonRealX, ADoubleClickClicksOnceTwoClicksTwice)
{
    REQUIRE_REAL_X();
    OneButtonForm shown;
    TForm &form = shown.form;
    Te3_SpeedButton *add = shown.add;
    int clicks = 0;
    int doubleClicks = 0;
    add->OnClick = [&clicks] { ++clicks; };
    add->OnDblClick = [&doubleClicks] { ++doubleClicks; };
    ASSERT_TRUE(RealX::ShowActive(&form));
    struct Case
    {
        const char *how;
        int group;
        std::function<void()> act;
        int clicks;
        int doubleClicks;
    };
    // Each case gives its label, the group index, the input, and the expected click and
    // double-click counts. Only a double click on a grouped button raises OnDblClick, as in the
    // synthetic test.
    const Case cases[] = {
        {"a double click", 0, [add] { RealX::DoubleClick(add); }, 1, 0},
        {"two clicks", 0, [add] { RealX::Click(add); RealX::Click(add); }, 2, 0},
        {"a double click on a grouped button", 1, [add] { RealX::DoubleClick(add); }, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // Counters are reset for each case; the group index set next carries over between cases.
        clicks = doubleClicks = 0;
        add->SetGroupIndex(c.group);
        c.act();
        // The last release has been handled when the input step returns.
        ASSERT_TRUE(RealX::WaitFor([&clicks] { return clicks > 0; }, 5000));
        ASSERT_TRUE(RealX::Sync());
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(doubleClicks, c.doubleClicks);
    }
}

// The keys a focused button answers, pressed on the real keyboard: Return
// and the keypad's Enter (which carries the keypad modifier) click it; Space
// and Enter with Shift or Ctrl do not.
TEST(SpeedButtonRealX, ReturnAndTheKeypadsEnterClickAFocusedButton)
{
    REQUIRE_REAL_X();
    OneButtonForm shown;
    TForm &form = shown.form;
    Te3_SpeedButton *add = shown.add;
    int clicks = 0;
    add->OnClick = [&clicks] { ++clicks; };
    ASSERT_TRUE(RealX::ShowActive(&form));
    add->setFocus();
    ASSERT_TRUE(RealX::WaitFor([add] { return add->hasFocus(); }));
    struct Case
    {
        const char *keys;
        int clicks;
    };
    // Shift+Return and Ctrl+keypad Enter must not click; Space never does.
    for (const Case &c : {Case{"Return", 1}, Case{"KP_Enter", 1}, Case{"space", 0}, Case{"shift+Return", 0},
                          Case{"ctrl+KP_Enter", 0}}) {
        SCOPED_TRACE(c.keys);
        clicks = 0;
        RealX::Keys(QString::fromLatin1(c.keys));
        ASSERT_TRUE(RealX::Sync());
        EXPECT_EQ(clicks, c.clicks);
    }
}
