/*
 * Tests the pattern form TFormPattern and its controls. Edits are fed by keys, drops, input-method
 * commits, middle clicks, Qt shortcuts and undo. Other tests cover exceptions thrown from
 * handlers, the form's show and close events and modal results, border styles and placement, tab
 * order, radio groups, accelerators and menus, align rectangles and stacking. PatternTest shows
 * the form active with focus on edtName and routes Beep into a counter. `press` and `type` send
 * keys to whatever widget has focus at that moment, so each step acts where the previous one left
 * the focus. FormEventsTest holds its form in a QPointer, so tests that free the form can check
 * that it is gone.
 */
#include "PatternTestForm.h"

#include "Beep.h"
#include "Exceptions.h"
#include "RecordingNotifier.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_MainMenu.h"
#include "Te3_Panel.h"
#include "Te3_RadioButton.h"
#include "Te3_ScrollBox.h"
#include "Te3_SpeedButton.h"
#include "TMenuItem.h"
#include "TMessageForm.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The pattern form shown and active, the focus on its first field.
class PatternTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The beep hook is set before the form is built, so any beep from creation or input adds
        // to `beeps`.
        Beep::Set([this] { ++beeps; });
        form = std::make_unique<TFormPattern>();
        // An ASSERT that fails here ends the test before its body runs.
        ASSERT_TRUE(ShowActive(form.get()));
        form->edtName->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(form->edtName->hasFocus());
    }

    void TearDown() override
    {
        // The form goes first, so beeps during its destruction still reach this fixture. The hook
        // is then reset so no later beep calls into this fixture after it has gone.
        form.reset();
        Beep::Set({});
    }

    // Presses a key in whatever has the focus, as the user would.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The focus widget is read at each press, because the previous key may have moved the
        // focus.
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }

    void type(const QString &text)
    {
        // keyClicks sends one key press and release for each character of `text`.
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, text);
    }

    std::unique_ptr<TFormPattern> form;
    int beeps = 0;
};

// --- entering a masked edit ------------------------------------------------

TEST_F(PatternTest, MaskedEditEnteredByTabTypesFromItsFirstPosition)
{
    // Tab moves from edtName to edtAppNumber. Eight digits typed there fill the mask from its
    // first input position, and the fixed characters stay where the mask puts them.
    press(Qt::Key_Tab);
    ASSERT_TRUE(form->edtAppNumber->hasFocus());
    type(QStringLiteral("12345678"));
    EXPECT_EQ(form->edtAppNumber->EditText(), QStringLiteral("JQ12345678._"));

    press(Qt::Key_Tab);
    ASSERT_TRUE(form->edtDate->hasFocus());
    // The separators in the date mask are not typed; the eight digits fill the digit positions
    // around them.
    type(QStringLiteral("01052023"));
    EXPECT_EQ(form->edtDate->EditText(), QStringLiteral("01.05.2023"));
    EXPECT_EQ(beeps, 0);
}

// Shift+Tab from edtCount reaches edtDate going backwards, and typing still starts at the first
// position rather than at the end.
TEST_F(PatternTest, MaskedEditEnteredByShiftTabTypesFromItsFirstPosition)
{
    form->edtCount->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(form->edtDate->hasFocus());
    type(QStringLiteral("31122024"));
    EXPECT_EQ(form->edtDate->EditText(), QStringLiteral("31.12.2024"));
}

// Four digits are typed, the focus leaves, and then it comes back with Shift+Tab. The fifth digit
// lands right after the first four instead of starting over.
TEST_F(PatternTest, MaskedEditEnteredAgainKeepsItsPlace)
{
    press(Qt::Key_Tab);
    type(QStringLiteral("1234"));
    press(Qt::Key_Tab);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(form->edtAppNumber->hasFocus());
    type(QStringLiteral("5"));
    EXPECT_EQ(form->edtAppNumber->EditText(), QStringLiteral("JQ12345___._"));
}

// A click in the middle of the date edit still starts typing at its first position.
TEST_F(PatternTest, DateEditEnteredByClickTypesFromItsFirstPosition)
{
    QTest::mouseClick(form->edtDate, Qt::LeftButton, {}, QPoint(60, 10));
    ASSERT_TRUE(form->edtDate->hasFocus());
    type(QStringLiteral("01052023"));
    EXPECT_EQ(form->edtDate->EditText(), QStringLiteral("01.05.2023"));
}

// --- every way text enters an edit ------------------------------------------

// One row: the edit, its text before, and what it holds after the route
// brought `incoming` in.
struct TIncomingRow
{
    // `edit` is the objectName that findChild looks up on the form. `before` is set before the
    // route runs, and `after` is the expected EditText.
    const char *edit;
    const char *before;
    const char *incoming;
    const char *after;
};

class IncomingTextTest : public PatternTest
{
protected:
    // Focuses the edit first, then sets its starting text.
    Te3_Edit *prepare(const TIncomingRow &row)
    {
        auto *edit = form->findChild<Te3_Edit *>(QString::fromLatin1(row.edit));
        EXPECT_NE(edit, nullptr);
        edit->setFocus(Qt::TabFocusReason);
        edit->SetText(QString::fromLatin1(row.before));
        return edit;
    }
};

// A drop must pass the same checks as a paste, and it is taken whole or refused whole. "12a-b"
// leaves edtCount empty, and "ab" leaves the masked edit showing only its mask.
TEST_F(IncomingTextTest, DroppedTextTakesThePastesChecks)
{
    const TIncomingRow rows[] = {
        {"edtCount", "", "12a-b", ""},
        {"edtCount", "", "12", "12"},
        {"edtAppNumber", "", "12345678.9", "JQ12345678.9"},
        {"edtAppNumber", "", "ab", "JQ________._"},
        {"edtName", "", "free text", "free text"},
        // A full edit takes nothing: the drop is refused.
        {"edtCount", "12345", "6", "12345"},
        {"edtCount", "12345", "0,125", "12345"},
    };
    for (const TIncomingRow &row : rows) {
        Te3_Edit *edit = prepare(row);
        const QString shown = edit->EditText();
        int changes = 0;
        // Counts OnChange for this row only; it is cleared before the next row.
        edit->OnChange = [&changes] { ++changes; };
        QMimeData data;
        data.setText(QString::fromLatin1(row.incoming));
        // Qt delivers a drop only to a widget the drag has entered.
        QDragEnterEvent enter(QPoint(2, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        // The drop lands at the same point the drag entered.
        QDropEvent drop(QPointF(2, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        EXPECT_EQ(edit->EditText().toStdString(), row.after) << row.edit << " drop " << row.incoming;
        // Only a drop that changed the text reports a change.
        EXPECT_EQ(changes > 0, edit->EditText() != shown) << row.edit << " drop " << row.incoming;
        edit->OnChange = nullptr;
    }
}

// An input-method commit is handled like the same characters typed one by one. Each character that
// breaks the rules is dropped on its own: "12a" keeps "12" in edtCount, whereas a drop of a mixed
// text is refused whole.
TEST_F(IncomingTextTest, InputMethodCommitsAreTypedKeys)
{
    const TIncomingRow rows[] = {
        {"edtCount", "", "12a", "12"},
        {"edtAppNumber", "", "123", "JQ123_____._"},
        {"edtAppNumber", "", "x", "JQ________._"},
        {"edtName", "", "Z\xfcrich", "Z\xfcrich"},
    };
    for (const TIncomingRow &row : rows) {
        Te3_Edit *edit = prepare(row);
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromLatin1(row.incoming));
        QApplication::sendEvent(edit, &commit);
        EXPECT_EQ(edit->EditText(), QString::fromLatin1(row.after)) << row.edit << " commit " << row.incoming;
    }
    EXPECT_GE(beeps, 1); // the letter at a digit position of the mask
}

TEST_F(IncomingTextTest, MiddleClickPastesTheSelectionWithThePastesChecks)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Without a selection clipboard, a middle click brings no text in, even with text on the
    // ordinary clipboard.
    if (!clipboard->supportsSelection()) {
        // Without a selection clipboard a middle click brings nothing in.
        clipboard->setText(QStringLiteral("12a-b"));
        QTest::mouseClick(form->edtCount, Qt::MiddleButton, {}, QPoint(5, 10));
        EXPECT_EQ(form->edtCount->EditText(), QString());
        return;
    }
    const TIncomingRow rows[] = {
        {"edtCount", "", "12a-b", ""},
        {"edtCount", "", "12", "12"},
        {"edtAppNumber", "", "12345678.9", "JQ12345678.9"},
    };
    for (const TIncomingRow &row : rows) {
        Te3_Edit *edit = prepare(row);
        // The text goes to the selection clipboard, which is the one a middle click pastes from.
        clipboard->setText(QString::fromLatin1(row.incoming), QClipboard::Selection);
        QTest::mouseClick(edit, Qt::MiddleButton, {}, QPoint(2, 10));
        EXPECT_EQ(edit->EditText().toStdString(), row.after) << row.edit << " middle click " << row.incoming;
    }
}

// Qt's own editing shortcuts: in a masked edit they would shift the
// characters off their positions, in a typed edit leave a text its type
// refuses. Ctrl+K and Ctrl+U exist only in the X11 key scheme; everywhere
// else they do nothing, which the rows expect too.
TEST_F(IncomingTextTest, QtEditingShortcutsTakeTheChecks)
{
    // A shortcut given as a key and its modifiers.
    struct Row
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Row masked[] = {
        {Qt::Key_Delete, Qt::ControlModifier}, {Qt::Key_K, Qt::ControlModifier},
        {Qt::Key_U, Qt::ControlModifier},      {Qt::Key_Y, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
    };
    // Four digits are typed into edtAppNumber and the cursor is put at position 2. Each shortcut
    // in `masked` must leave the text as it was.
    press(Qt::Key_Tab);
    ASSERT_TRUE(form->edtAppNumber->hasFocus());
    type(QStringLiteral("1234"));
    form->edtAppNumber->setCursorPosition(2);
    for (const Row &row : masked) {
        press(row.key, row.modifiers);
        EXPECT_EQ(form->edtAppNumber->EditText(), QStringLiteral("JQ1234____._")) << row.key;
    }

    // Removing the "1" of 1.25 would leave two decimals where one is allowed.
    form->edtCount->SetEditType(TEditTypes::etFloat);
    // With one decimal place, "1.25" already breaks the rule, but removing its "1" would leave
    // ".25", a text these shortcuts must not produce.
    form->edtCount->SetDecimalPlaces(1);
    form->edtCount->setFocus(Qt::TabFocusReason);
    const Row typed[] = {
        {Qt::Key_Backspace, Qt::ControlModifier}, {Qt::Key_Delete, Qt::ControlModifier},
        {Qt::Key_Delete, Qt::ShiftModifier},      {Qt::Key_X, Qt::ControlModifier},
    };
    for (const Row &row : typed) {
        // Each row starts from the same text with the leading "1" selected, so each shortcut acts
        // on that one character.
        form->edtCount->SetText(QStringLiteral("1.25"));
        form->edtCount->setSelection(0, 1);
        press(row.key, row.modifiers);
        EXPECT_EQ(form->edtCount->EditText(), QStringLiteral("1.25")) << row.key;
    }
    // Shift+Insert pastes, Ctrl+Insert copies, both with the checks.
    form->edtCount->SetText(QString());
    // "1.234" has more decimals than the one allowed, so Shift+Insert leaves the edit empty. "1.2"
    // fits and is pasted.
    QGuiApplication::clipboard()->setText(QStringLiteral("1.234"));
    press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(form->edtCount->EditText(), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("1.2"));
    press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(form->edtCount->EditText(), QStringLiteral("1.2"));
}

// The edit takes only the characters listed in EnumerationChar. Undo and redo are checked against
// the rules in force when they run.
TEST_F(IncomingTextTest, UndoAndRedoAreRefusedWhenTheirTextBreaksTheRules)
{
    Te3_Edit *edit = form->edtCount;
    edit->SetEditType(TEditTypes::etEnumeration);
    edit->SetEnumerationChar(QStringLiteral("0123456789"));
    edit->setFocus(Qt::TabFocusReason);
    type(QStringLiteral("12"));
    // Ctrl+Z takes the edit back to empty, and Ctrl+Y brings "12" back.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->EditText(), QString());
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(edit->EditText(), QStringLiteral("12"));

    // The form narrows the allowed characters; the old texts are no longer
    // allowed, so neither undo nor redo may bring them back.
    edit->selectAll();
    type(QStringLiteral("3"));
    // The rules narrow after "3" is typed. Undo would restore "12", which now breaks them, so the
    // text stays "3" and OnChange is not raised.
    edit->SetEnumerationChar(QStringLiteral("3"));
    int changes = 0;
    edit->OnChange = [&changes] { ++changes; };
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->EditText(), QStringLiteral("3"));
    EXPECT_EQ(changes, 0);
}

} // namespace

// --- guarded handlers ------------------------------------------------------

namespace {

TEST_F(PatternTest, AThrowingOnClickShowsItsMessageAndTheWindowGoesOn)
{
    // The notifier records the messages that the handler guard shows.
    RecordingNotifier notifier;
    int clicks = 0;
    // Each click counts, so the test can tell that the handler ran even when nothing is shown.
    form->btnOk->OnClick = [&clicks] {
        ++clicks;
        throw Exception(QStringLiteral("The batch file is locked."));
    };
    QTest::mouseClick(form->btnOk, Qt::LeftButton);
    // The exception's message is shown once, and the form stays open.
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("The batch file is locked.")});
    EXPECT_TRUE(form->isVisible());

    form->btnOk->OnClick = [&clicks] {
        ++clicks;
        throw EAbort();
    };
    QTest::mouseClick(form->btnOk, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    // EAbort runs the handler but adds no message, so the count stays at one.
    EXPECT_EQ(notifier.shown.size(), 1); // the silent abort shows nothing

    // The edits' events take the same guard.
    form->edtName->OnChange = [] { throw Exception(QStringLiteral("Changed")); };
    form->edtName->setFocus(Qt::TabFocusReason);
    type(QStringLiteral("ab"));
    EXPECT_EQ(form->edtName->EditText(), QStringLiteral("ab"));
    EXPECT_EQ(notifier.shown.size(), 3);
}

} // namespace

// --- form events and the close sequence ------------------------------------

namespace {

// A pattern form that writes down its events.
class FormEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The form has no parent; TearDown deletes it unless a test has freed it.
        form = new TFormPattern;
        // Builds a handler that appends the given event name, one for each form event.
        const auto note = [this](const char *name) { return [this, name] { events.append(QString::fromLatin1(name)); }; };
        form->OnShow = note("Show");
        form->OnActivate = note("Activate");
        form->OnDeactivate = note("Deactivate");
        form->OnHide = note("Hide");
        form->OnDestroy = note("Destroy");
        form->OnCloseQuery = [this](bool &CanClose) {
            events.append(QStringLiteral("CloseQuery"));
            // The first `refusals` queries refuse. With refusals = 1, the first query compares 0
            // >= 1 and refuses, the second compares 1 >= 1 and allows, and `queries` counts every
            // call.
            CanClose = queries++ >= refusals;
        };
        form->OnClose = [this](TCloseAction &Action) {
            events.append(QStringLiteral("Close"));
            // The close action comes from the fixture, so a test can switch between caHide, caNone
            // and caFree.
            Action = action;
        };
    }

    // If the form was already freed, the QPointer is null and deleting null does nothing.
    void TearDown() override { delete form.data(); }

    // Runs `step` once the modal loop runs.
    void whileModal(std::function<void()> step)
    {
        // A zero-delay timer fires only once the event loop runs, which here is ShowModal's loop.
        // The form is the timer's context, so the step is dropped if the form is deleted first.
        QTimer::singleShot(0, form, [this, step] {
            ASSERT_TRUE(form->isVisible());
            // A button takes a click only in the active window.
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form, 5000));
            step();
        });
    }

    // QPointer becomes null when the form is deleted, whatever deleted it.
    QPointer<TFormPattern> form;
    QStringList events;
    int refusals = 0;
    int queries = 0;
    // caHide by default, so a close only hides the form.
    TCloseAction action = caHide;
};

TEST_F(FormEventsTest, ShowAndCloseRunTheEventsInTheClassLibrarysOrder)
{
    ASSERT_TRUE(ShowActive(form));
    // Only the first events are compared, since more may follow.
    EXPECT_EQ(events.mid(0, 2), (QStringList{QStringLiteral("Show"), QStringLiteral("Activate")}));
    events.clear();
    form->Close();
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    // Closing runs the close query, then OnClose, then OnHide.
    EXPECT_EQ(events.mid(0, 3), (QStringList{QStringLiteral("CloseQuery"), QStringLiteral("Close"), QStringLiteral("Hide")}));
}

TEST_F(FormEventsTest, ClosingTheActiveFormDeactivatesItAfterOnHide)
{
    ASSERT_TRUE(ShowActive(form));
    events.clear();
    form->Close();
    // Deactivate arrives later than the close itself, so the test waits for it before checking the
    // whole sequence.
    EXPECT_TRUE(QTest::qWaitFor([this] { return events.contains(QStringLiteral("Deactivate")); }, 2000));
    EXPECT_EQ(events, (QStringList{QStringLiteral("CloseQuery"), QStringLiteral("Close"), QStringLiteral("Hide"),
                                   QStringLiteral("Deactivate")}));
}

TEST_F(FormEventsTest, CloseQueryAndCloseActionKeepOrFreeTheForm)
{
    ASSERT_TRUE(ShowActive(form));
    // The first close is refused by the query. The second is allowed, but caNone keeps the form
    // open.
    refusals = 1;
    form->Close();
    EXPECT_TRUE(form->isVisible());
    action = caNone;
    form->Close();
    EXPECT_TRUE(form->isVisible());
    action = caFree;
    // caFree hides the form and schedules its deletion. Sending the posted deferred deletes runs
    // it, so the pointer becomes null and Destroy is the last event.
    form->Close();
    EXPECT_FALSE(form->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(events.last(), QStringLiteral("Destroy"));
}

// The caller owns a modal form (on the stack or in a unique_ptr): an OnClose
// that answers caFree only hides it, so the caller's deletion is the only one.
TEST_F(FormEventsTest, AModalFormWhoseCloseAnswersCaFreeIsOnlyHidden)
{
    action = caFree;
    // The click on OK ends the modal loop with mrOk, while OnClose still answers caFree.
    whileModal([this] { form->btnOk->Click(); });
    EXPECT_EQ(form->ShowModal(), mrOk);
    // Even after the deferred deletes are flushed, the form still exists, hidden, with no Destroy.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(form.isNull());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(events.contains(QStringLiteral("Destroy")));
}

// Whatever deletes a form, its OnDestroy handler finds it whole: still of its
// own class, its controls holding their values.
TEST(FormDestroyTest, OnDestroyFindsTheWholeFormWhateverDeletesIt)
{
    using Owner = std::unique_ptr<QWidget>;
    const struct {
        const char *name;
        // A captureless lambda converts to this function pointer. `owner` is used only by the
        // route that deletes through the parent.
        void (*remove)(TFormPattern *form, Owner &owner);
    } routes[] = {
        {"delete", [](TFormPattern *form, Owner &) { delete form; }},
        {"its owner", [](TFormPattern *, Owner &owner) { owner.reset(); }},
        {"deleteLater",
         [](TFormPattern *form, Owner &) {
             form->deleteLater();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
        {"caFree",
         [](TFormPattern *form, Owner &) {
             form->OnClose = [](TCloseAction &Action) { Action = caFree; };
             form->show();
             form->Close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
    };
    for (const auto &route : routes) {
        SCOPED_TRACE(route.name);
        // Each route gets a fresh owner and form, so the routes do not affect one another.
        Owner owner = std::make_unique<QWidget>();
        auto *form = new TFormPattern(owner.get());
        form->edtName->SetEditText(QStringLiteral("Whole"));
        const QPointer<TFormPattern> watched = form;
        // Keeps only the TForm view of the object. If the object were no longer a TFormPattern
        // when OnDestroy runs, the dynamic_cast below would fail.
        const TForm *asForm = form;
        QString seen;
        form->OnDestroy = [asForm, &seen] {
            const auto *whole = dynamic_cast<const TFormPattern *>(asForm);
            // Recording the edit's text proves that the controls still hold their values while
            // OnDestroy runs.
            seen = whole ? whole->edtName->EditText() : QStringLiteral("(a TForm only)");
        };
        route.remove(form, owner);
        // Each route must delete the form before it returns.
        EXPECT_TRUE(watched.isNull());
        EXPECT_EQ(seen, QStringLiteral("Whole"));
    }
}

TEST_F(FormEventsTest, ButtonsModalResultClosesTheModalFormThroughTheCloseQuery)
{
    // The first query refuses, so the first OK click leaves the form shown and resets ModalResult
    // to mrNone.
    refusals = 1;
    whileModal([this] {
        QTest::mouseClick(form->btnOk, Qt::LeftButton); // refused: the form stays
        // The second click runs from a later timer, after the refused close has finished. It
        // passes the second query and ends ShowModal with mrOk.
        QTimer::singleShot(0, form, [this] {
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->ModalResult(), mrNone);
            form->btnOk->Click(); // a second mouse click this soon would be a double click
        });
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(queries, 2);
    EXPECT_FALSE(form->isVisible());
}

// The close button asks the close query; a form hidden by code has nothing
// left to ask. Both end ShowModal with mrCancel.
TEST_F(FormEventsTest, AModalFormClosedOrHiddenWithoutAButtonGivesCancel)
{
    // `queries` is the number of close queries expected. A close runs one, while hiding by code
    // runs none and raises no OnClose.
    const struct {
        const char *name;
        void (*end)(TFormPattern &);
        int queries;
    } cases[] = {
        {"close button", [](TFormPattern &f) { f.Close(); }, 1},
        {"hidden by code", [](TFormPattern &f) { f.hide(); }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        queries = 0;
        whileModal([this, &c] { c.end(*form); });
        // A loop that the ending missed ends here, with another result.
        QTimer missed;
        missed.setSingleShot(true);
        QObject::connect(&missed, &QTimer::timeout, form, [this] { form->SetModalResult(mrAbort); });
        missed.start(3000);
        EXPECT_EQ(form->ShowModal(), mrCancel);
        EXPECT_EQ(queries, c.queries);
        EXPECT_EQ(events.contains(QStringLiteral("Close")), c.queries == 1);
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(FormEventsTest, ADialogFormKeepsItsSizeAndHasNoMinimiseOrMaximise)
{
    // bsDialog fixes the size: the minimum and maximum equal the current size, and the minimise
    // and maximise buttons are gone.
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetFormStyle(fsStayOnTop);
    const QSize size = form->size();
    EXPECT_EQ(form->minimumSize(), size);
    EXPECT_EQ(form->maximumSize(), size);
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    // Changing the client size moves the fixed size with it.
    form->SetClientSize(300, 120);
    EXPECT_EQ(form->maximumSize(), QSize(300, 120));

    ASSERT_TRUE(ShowActive(form));
    // The window is centred with its frame.
    const QRect screen = form->screen()->availableGeometry();
    // The frame is taken into account. The assert makes sure the frame adds something, so centring
    // the frame and centring the client area would give different positions.
    const QSize window = QSize(300, 120).grownBy(form->FrameMargins());
    ASSERT_NE(window, QSize(300, 120));
    // For example, on an available area of 1000 by 800 at the origin, a 310 by 150 frame lands at
    // ((1000-310)/2, (800-150)/2) = (345, 325).
    EXPECT_EQ(form->frameGeometry(),
              QRect(QPoint(screen.x() + (screen.width() - window.width()) / 2,
                           screen.y() + (screen.height() - window.height()) / 2),
                    window));
}

TEST_F(FormEventsTest, BorderIconsGiveTheTitleBarsButtons)
{
    struct Case {
        TFormBorderStyle style;
        TBorderIcons icons;
        bool close, minimise, maximise;
    };
    // Without biSystemMenu there is no close button, and no minimise or maximise button either.
    // bsDialog drops minimise and maximise whatever the icons say.
    for (const Case &c : {Case{bsSizeable, biSystemMenu | biMinimize | biMaximize, true, true, true},
                          Case{bsSizeable, biSystemMenu | biMinimize, true, true, false},
                          Case{bsSizeable, biMinimize | biMaximize, false, false, false},
                          Case{bsSingle, 0, false, false, false},
                          Case{bsDialog, biSystemMenu | biMinimize | biMaximize, true, false, false}}) {
        form->SetBorderStyle(c.style);
        form->SetBorderIcons(c.icons);
        const Qt::WindowFlags flags = form->windowFlags();
        EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), c.close) << c.style << " " << c.icons;
        EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), c.minimise) << c.style << " " << c.icons;
        EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), c.maximise) << c.style << " " << c.icons;
    }
}

TEST_F(FormEventsTest, OwnerFormCenterPlacesTheFormOverItsOwner)
{
    QWidget owner;
    // The owner's frame starts at (40, 30). The dialog is placed so that its frame is centred on
    // the owner's frame.
    owner.setGeometry(40, 30, 600, 400);
    owner.show();
    auto *dialog = new TFormPattern(&owner);
    dialog->SetClientSize(200, 100);
    dialog->SetPosition(poOwnerFormCenter);
    dialog->show();
    const QRect frame = owner.frameGeometry();
    const QSize window = dialog->frameGeometry().size();
    // This check confirms that the dialog's frame is its 200 by 100 client area plus its margins,
    // before the position is checked.
    ASSERT_EQ(window, QSize(200, 100).grownBy(dialog->FrameMargins()));
    // For example, a 210 by 130 frame over a 600 by 400 frame at (40, 30) gives (40+195, 30+135) =
    // (235, 165).
    EXPECT_EQ(dialog->pos(), QPoint(frame.x() + (frame.width() - window.width()) / 2,
                                    frame.y() + (frame.height() - window.height()) / 2));
}

TEST_F(FormEventsTest, TheMessageDialogIsAFixedDialogForm)
{
    RecordingNotifier notifier;
    // The dialog gets two custom buttons, &Yes at index 0 and &Cancel at index 1.
    auto message = CreateMessageForm(QStringLiteral("Save the batch?"), mkCustom,
                                     {QStringLiteral("&Yes"), QStringLiteral("&Cancel")}, QString());
    int queried = 0;
    message->OnCloseQuery = [&queried](bool &) { ++queried; };
    // Escape is sent only once the modal loop runs.
    QTimer::singleShot(0, message.get(), [&message] { QTest::keyClick(message.get(), Qt::Key_Escape); });
    message->SetBorderStyle(bsDialog);
    message->ShowModal();
    EXPECT_EQ(message->ButtonIndex, 1);
    EXPECT_EQ(queried, 1); // Escape on the Cancel button runs the close query
}

} // namespace

// --- tab order -------------------------------------------------------------

namespace {

class TabOrderTest : public PatternTest
{
protected:
    // The names of the controls Tab reaches from the focused one, `count` presses.
    QStringList tabWalk(int count, Qt::Key key = Qt::Key_Tab)
    {
        // Records the objectName of the focus widget after each press. Backtab is sent with Shift.
        QStringList names;
        for (int i = 0; i < count; ++i) {
            press(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            names.append(QApplication::focusWidget()->objectName());
        }
        return names;
    }
};

TEST_F(TabOrderTest, TabFollowsEachContainersTabOrderAndOnlyTheCheckedRadioButton)
{
    // From edtName, Tab passes through the field container and then reaches only the checked radio
    // button, rbWeekly. It wraps from the last control back to edtName.
    EXPECT_EQ(tabWalk(7), (QStringList{"edtAppNumber", "edtDate", "edtCount", "rbWeekly", "btnOk", "btnCancel",
                                        "edtName"}));
    // Shift+Tab from edtName goes back past the end of the order, to btnCancel and then btnOk.
    EXPECT_EQ(tabWalk(2, Qt::Key_Backtab), (QStringList{"btnCancel", "btnOk"}));
}

TEST_F(TabOrderTest, WritingTabOrderRenumbersTheSiblings)
{
    // Moving edtCount to 0 shifts up by one the siblings that were ahead of its old place, so
    // edtName becomes 1 and edtDate becomes 3.
    form->edtCount->SetTabOrder(0);
    EXPECT_EQ(form->edtCount->TabOrder(), 0);
    EXPECT_EQ(form->edtName->TabOrder(), 1);
    EXPECT_EQ(form->edtDate->TabOrder(), 3);
    EXPECT_EQ(form->lblName->TabOrder(), -1); // a label is no tab stop
    form->edtCount->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(tabWalk(1), QStringList{"edtName"});
    // A value past the end is clamped to the last place, 3, which shows the container has four tab
    // stops.
    form->edtCount->SetTabOrder(99);
    EXPECT_EQ(form->edtCount->TabOrder(), 3);
}

TEST_F(TabOrderTest, AControlCreatedAtRunTimeTakesTheNextTabOrderOfItsContainer)
{
    // A control made after the form is shown takes tab order 4, after the four existing tab stops
    // in pnlFields.
    auto *late = CreateNamed<Te3_Edit>(form->pnlFields, QStringLiteral("edtLate"));
    late->SetBounds(250, 98, 80, 21);
    EXPECT_EQ(late->TabOrder(), 4);
    QApplication::processEvents();
    EXPECT_TRUE(late->isVisible());
    form->edtCount->setFocus(Qt::OtherFocusReason);
    // Tab from edtCount reaches the new edit first, then goes on to the radio group.
    EXPECT_EQ(tabWalk(2), (QStringList{"edtLate", "rbWeekly"}));
}

TEST_F(TabOrderTest, ArrowKeysMoveAndCheckWithinTheRadioButtonsContainer)
{
    // Arrow keys move the focus inside the group and check each radio button they land on. Down
    // and Right go forward, and Up goes back.
    form->rbWeekly->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    EXPECT_TRUE(form->rbMonthly->hasFocus());
    EXPECT_TRUE(form->rbMonthly->Checked());
    EXPECT_FALSE(form->rbWeekly->Checked());
    press(Qt::Key_Right);
    EXPECT_TRUE(form->rbDaily->Checked());
    press(Qt::Key_Up);
    EXPECT_TRUE(form->rbMonthly->Checked());
    // Tab leaves the group from the checked button, the only tab stop.
    EXPECT_EQ(tabWalk(1), QStringList{"btnOk"});
    // Shift+Tab from btnOk enters the group at the checked button and then leaves the group toward
    // edtCount.
    EXPECT_EQ(tabWalk(2, Qt::Key_Backtab), (QStringList{"rbMonthly", "edtCount"}));
}

TEST(ActiveControlTest, ShowingFocusesTheActiveControlOrTheFirstInTabOrder)
{
    TFormPattern first;
    ASSERT_TRUE(ShowActive(&first));
    // With no ActiveControl set, showing the form focuses the first control in tab order.
    EXPECT_EQ(first.ActiveControl(), first.edtName);
    EXPECT_EQ(first.FirstTabControl(), first.edtName);

    TFormPattern second;
    // An ActiveControl set before showing receives the focus on show. One set after showing takes
    // the focus at once.
    second.SetActiveControl(second.edtDate);
    ASSERT_TRUE(ShowActive(&second));
    EXPECT_TRUE(second.edtDate->hasFocus());
    second.SetActiveControl(second.btnCancel);
    EXPECT_TRUE(second.btnCancel->hasFocus());
    EXPECT_EQ(second.ActiveControl(), second.btnCancel);
}

} // namespace

// --- layout after code moves a control ----------------------------------------

namespace {

TEST_F(PatternTest, WritingAChildsSizeFromCodeReRunsItsContainersAlignLayout)
{
    auto *top = CreateNamed<Te3_Panel>(form->pnlFields, QStringLiteral("pnlTop"));
    top->SetAlign(alTop);
    // The top panel takes the top 20 pixels, and the client panel fills the rest of pnlFields' 420
    // by 150 area: 150 - 20 = 130.
    top->SetBounds(0, 0, 100, 20);
    auto *rest = CreateNamed<Te3_Panel>(form->pnlFields, QStringLiteral("pnlRest"));
    rest->SetAlign(alClient);
    QApplication::processEvents();
    EXPECT_EQ(rest->geometry(), QRect(0, 20, 420, 130));
    // A resize made from code runs the align layout again, so the client panel now starts at 50
    // and is 100 high.
    top->resize(top->width(), 50);
    EXPECT_EQ(rest->geometry(), QRect(0, 50, 420, 100));
    EXPECT_TRUE(rest->isVisible()); // made on a shown form, visible as its Visible says
}

} // namespace

// --- accelerators ----------------------------------------------------------

namespace {

TEST_F(PatternTest, ControlsSharingAnAcceleratorAreReachedInTabOrderAfterTheFocus)
{
    int cancelled = 0;
    form->btnCancel->OnClick = [&cancelled] { ++cancelled; };
    // "Option &C" comes before "&Cancel" in tab order.
    press(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(form->rbMonthly->hasFocus());
    EXPECT_EQ(cancelled, 0);
    // From rbMonthly, the next control with C is btnCancel, and Alt+C clicks it.
    press(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(cancelled, 1);
    // From btnOk, btnCancel is the next control with the letter, so it is clicked again.
    form->btnOk->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(cancelled, 2);

    // A label's accelerator focuses its FocusControl.
    press(Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(form->edtAppNumber->hasFocus());
    // A hidden or disabled control takes none.
    form->btnCancel->SetEnabled(false);
    form->rbMonthly->SetVisible(false);
    press(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(cancelled, 2);
    EXPECT_TRUE(form->edtAppNumber->hasFocus());
}

// The pattern form with a main menu whose title "&File" shares its letter
// with the caption of a button, both made before the form is shown as the
// windows make them; the focus in one of the form's controls.
class MenuAccelerator : public ::testing::TestWithParam<const char *>
{
protected:
    // The menu and the button are both built before the form is shown. The test parameter names
    // the control that gets focus.
    void SetUp() override
    {
        form = std::make_unique<TFormPattern>();
        auto *menu = new Te3_MainMenu(form.get());
        file = new TMenuItem(menu);
        file->SetCaption(QStringLiteral("&File"));
        (new TMenuItem(file))->SetCaption(QStringLiteral("&Open"));
        form->SetMenu(menu);
        auto *find = CreateNamed<Te3_SpeedButton>(form.get(), QStringLiteral("btnFind"));
        find->SetBounds(8, 180, 90, 25);
        find->SetCaption(QStringLiteral("&Find"));
        // Counts clicks on btnFind, the button that shares F with the menu title.
        find->OnClick = [this] { ++found; };
        ASSERT_TRUE(ShowActive(form.get()));
        form->findChild<QWidget *>(QLatin1String(GetParam()))->setFocus(Qt::OtherFocusReason);
    }

    void TearDown() override
    {
        // Closes any menu left open before the form is deleted.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        form.reset();
    }

    // Unlike PatternTest::press, this sends to the focus widget without checking it first.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    std::unique_ptr<TFormPattern> form;
    TMenuItem *file = nullptr;
    int found = 0;
};

TEST_P(MenuAccelerator, AltLetterOpensTheMenuTitleBeforeAControlSharingItsLetter)
{
    ASSERT_EQ(QApplication::focusWidget(), form->findChild<QWidget *>(QLatin1String(GetParam())));
    press(Qt::Key_F, Qt::AltModifier);
    // Alt+F opens the File menu, and the button with the same letter is not clicked.
    EXPECT_TRUE(QTest::qWaitFor([this] { return file->SubMenu()->isVisible(); }, 2000));
    EXPECT_EQ(form->MenuBar()->activeAction(), file);
    EXPECT_EQ(found, 0);

    // Closed again, the menu leaves the letters it has no title for to the
    // controls.
    QTest::keyClick(file->SubMenu(), Qt::Key_Escape);
    QTest::keyClick(form->MenuBar(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !file->SubMenu()->isVisible(); }, 2000));
    int cancelled = 0;
    form->btnCancel->OnClick = [&cancelled] { ++cancelled; };
    form->btnOk->setFocus(Qt::OtherFocusReason);
    // C has no menu title, so Alt+C reaches btnCancel.
    press(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(found, 0);
}

TEST_F(PatternTest, AMainMenuSetOnAShownFormShowsItsBarAndTakesItsTitlesLetters)
{
    auto *menu = new Te3_MainMenu(form.get());
    auto *options = new TMenuItem(menu);
    options->SetCaption(QStringLiteral("&Cancel all"));
    (new TMenuItem(options))->SetCaption(QStringLiteral("&Now"));
    // The menu is set on a form that is already shown, and its bar still appears.
    form->SetMenu(menu);
    int cancelled = 0;
    form->btnCancel->OnClick = [&cancelled] { ++cancelled; };
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->MenuBar()->isVisible(); }, 2000));
    // The client height is checked once the bar is visible.
    EXPECT_EQ(form->ClientHeight(), 220);
    // The "&Cancel all" title takes Alt+C before btnCancel and rbMonthly.
    press(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([options] { return options->SubMenu()->isVisible(); }, 2000));
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(form->rbMonthly->hasFocus());
    options->SubMenu()->close();
}

// Runs each menu test with the focus in a plain edit, a masked edit, the count edit, a radio
// button and a button.
INSTANTIATE_TEST_SUITE_P(FocusIn, MenuAccelerator,
                         ::testing::Values("edtName", "edtAppNumber", "edtCount", "rbWeekly", "btnOk"));

} // namespace

// --- client areas ----------------------------------------------------------

namespace {

TEST(ClientAreaTest, BevelsAndBorderShrinkThePanelsAlignRectangle)
{
    Te3_Panel panel;
    panel.SetBounds(0, 0, 200, 80);
    panel.SetBevelOuter(bvRaised);
    panel.SetBevelInner(bvLowered);
    panel.SetBorderWidth(6);
    auto *child = new Te3_Panel(&panel);
    child->SetAlign(alClient);
    // Each bevel takes one pixel on each side, and the border takes six. The child starts at 1+6+1
    // = 8, and its size is 200-16 by 80-16 = 184 by 64.
    EXPECT_EQ(child->geometry(), QRect(8, 8, 184, 64));
    // Without the inner bevel the inset is 7, giving 186 by 66.
    panel.SetBevelInner(bvNone);
    EXPECT_EQ(child->geometry(), QRect(7, 7, 186, 66));
}

TEST(ClientAreaTest, AScrollBoxsBorderShrinksItsAlignRectangle)
{
    Te3_ScrollBox box;
    box.SetBounds(0, 0, 200, 80);
    box.SetBorderStyle(bsSingle);
    auto *child = new Te3_Panel(&box);
    child->SetAlign(alClient);
    box.show();
    QApplication::processEvents();
    // mapTo measures the child from the box itself, whatever widget lies between them.
    const auto placed = [&box, child] { return QRect(child->mapTo(&box, QPoint(0, 0)), child->size()); };
    // The frame width comes from the box; a width of zero would make the bordered and unbordered
    // cases look the same.
    const int frame = box.frameWidth();
    ASSERT_GT(frame, 0);
    EXPECT_EQ(placed(), QRect(frame, frame, 200 - 2 * frame, 80 - 2 * frame));
    // With no border, the child fills all 200 by 80.
    box.SetBorderStyle(bsNone);
    QApplication::processEvents();
    EXPECT_EQ(placed(), QRect(0, 0, 200, 80));
}

} // namespace

// --- stacking --------------------------------------------------------------

namespace {

TEST(StackingTest, ALabelMadeAfterAnEditStaysBelowIt)
{
    Te3_Panel panel;
    panel.SetBounds(0, 0, 300, 100);
    auto *edit = new Te3_Edit(&panel);
    edit->SetBounds(10, 10, 150, 21);
    auto *first = new Te3_Label(&panel);
    first->SetBounds(0, 0, 200, 60);
    auto *second = new Te3_Label(&panel);
    second->SetBounds(0, 40, 200, 40);
    panel.show();
    // The edit was made first, yet it stays above both labels where they overlap it.
    EXPECT_EQ(panel.childAt(QPoint(50, 20)), edit);
    // Among themselves, later labels lie above earlier ones.
    EXPECT_EQ(panel.childAt(QPoint(50, 50)), second);
    // The point lies outside every child, so childAt finds none.
    EXPECT_EQ(panel.childAt(QPoint(250, 20)), nullptr);
}

} // namespace
