/*
 * Tests the date edit field, its popup calendar, the calendar grid and the date dialog, driving
 * them with QTest keys and mouse clicks. The clock is fixed at noon on 8 August 2007, so today,
 * the T key and the default date are all known. Each DateEditTest opens a shown, active window
 * with the date edit and a plain edit, and starts with the focus on the plain edit. enter() and
 * leave() then move the focus by Tab reason between the two edits. RecordingNotifier collects the
 * message boxes a test raises instead of showing them.
 */
#include "ActiveWindow.h"
#include "Clock.h"
#include "DictionaryCompleteness.h"
#include "RecordingNotifier.h"
#include "Te3_DateEdit.h"
#include "Te3_Edit.h"
#include "TLocCalendar.h"
#include "TPopupCalendar.h"
#include "TSelectDateDlg.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixed today for every test here.
const QDate August8(2007, 8, 8);

class DateEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is fixed before the field is built, so anything the field takes from today
        // already sees 8 August 2007.
        Clock::setFixed(QDateTime(August8, QTime(12, 0)));
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        edit = new Te3_DateEdit(window.get());
        edit->setGeometry(10, 10, 150, 21);
        other = new Te3_Edit(window.get());
        other->setGeometry(10, 200, 100, 21);
        // ASSERT_TRUE stops the setup if the window cannot be shown active.
        ASSERT_TRUE(ShowActive(*window));
        // The focus starts on the plain edit, so enter() is a real focus change into the date
        // field.
        other->setFocus(Qt::OtherFocusReason);
    }

    void TearDown() override
    {
        // Deleting the window also deletes the two edits it parents, so the raw pointers must not
        // be used after this.
        window.reset();
        Clock::reset();
    }

    // TabFocusReason makes entering and leaving look like the user tabbing in and out.
    void enter() { edit->setFocus(Qt::TabFocusReason); }
    void leave() { other->setFocus(Qt::TabFocusReason); }

    std::unique_ptr<QWidget> window;
    Te3_DateEdit *edit = nullptr;
    Te3_Edit *other = nullptr;
};

TEST_F(DateEditTest, ReadableWithoutTheFocusMaskedWithIt)
{
    edit->SetLanguage(TDateLanguages::de);
    edit->SetDate(August8);
    EXPECT_EQ(edit->EditText(), QStringLiteral("8. August 2007"));
    enter();
    EXPECT_EQ(edit->EditText(), QStringLiteral("08.08.2007"));
    // In Qt's input mask syntax, each 9 is a required digit, ;1 keeps the dots in the text, and _
    // stands for an empty position.
    EXPECT_EQ(edit->EditMask(), QStringLiteral("99.99.9999;1;_"));
    leave();
    EXPECT_EQ(edit->EditText(), QStringLiteral("8. August 2007"));
    EXPECT_EQ(edit->Date(), August8);
    EXPECT_EQ(edit->DateString(), QStringLiteral("08.08.2007"));
    edit->SetDateString(QStringLiteral("10.02.2009"));
    EXPECT_EQ(edit->Date(), QDate(2009, 2, 10));
}

TEST_F(DateEditTest, AnEmptyFieldShowsTheEmptyTextAndTheEmptyMask)
{
    int changes = 0;
    edit->OnChange = [&changes] { ++changes; };
    EXPECT_EQ(edit->EditText(), QStringLiteral("dd.mm.yyyy"));
    enter();
    EXPECT_EQ(edit->EditText(), QStringLiteral("__.__.____"));
    leave();
    EXPECT_EQ(edit->EditText(), QStringLiteral("dd.mm.yyyy"));
    EXPECT_FALSE(edit->Date().isValid());
    // OnChange is counted to show that switching between the empty text and the empty mask fires
    // no change.
    EXPECT_EQ(changes, 0) << "entering and leaving change nothing";
}

TEST_F(DateEditTest, DigitsAreCheckedAndFixedWhileTyping)
{
    enter();
    edit->setCursorPosition(0);
    // The 5 is refused because no day starts with 35, so only the 3 stays.
    QTest::keyClicks(edit, QStringLiteral("35"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("3_.__.____"));
    // 1 completes day 31, and month 02 then trims the day to 29, the most February can have before
    // a year is known.
    QTest::keyClicks(edit, QStringLiteral("102"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("29.02.____"));
    // With the year 2007, which is not a leap year, the day is trimmed again to 28.
    QTest::keyClicks(edit, QStringLiteral("2007"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("28.02.2007"));
    leave();
    EXPECT_EQ(edit->Date(), QDate(2007, 2, 28));
}

TEST_F(DateEditTest, AWrongDateGetsItsMessageOnceAndKeepsTheFocus)
{
    RecordingNotifier notifier;
    edit->SetErrMsg(QStringLiteral("The date is wrong."));
    enter();
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, QStringLiteral("12"));
    edit->setCursorPosition(6);
    QTest::keyClicks(edit, QStringLiteral("2007"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("12.__.2007"));
    leave();
    // Gives pending events 20 ms to run before the messages are counted.
    QTest::qWait(20);
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].type, TMsgDlgType::mtCustom) << "the box shows no icon";
    EXPECT_EQ(notifier.shown[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(notifier.shown[0].text, QStringLiteral("The date is wrong."));
    EXPECT_EQ(notifier.shown[0].buttons, QStringList({"OK"}));
    // With ErrMsg set, the field keeps the focus and the half-typed text.
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->EditText(), QStringLiteral("12.__.2007"));

    // With ErrMsg empty, leaving again clears the date and shows the cleared-date text instead of
    // the error.
    edit->SetErrMsg(QString());
    leave();
    QTest::qWait(20);
    ASSERT_EQ(notifier.shown.size(), 2);
    EXPECT_EQ(notifier.shown[1].text, Te3_DateEdit::ClearedDateText());
    EXPECT_FALSE(edit->Date().isValid()) << "without ErrMsg the wrong date goes";
    EXPECT_EQ(edit->EditText(), QStringLiteral("dd.mm.yyyy"));
}

// Without ErrMsg an invalid typed date is replaced; a field left empty by
// that says so in the error box's manner, and the focus stays where it went.
TEST_F(DateEditTest, AnInvalidDateThatIsClearedSaysSo)
{
    struct Row
    {
        const char *typed;
        bool defaultToday;
        QDate date;
        QStringList messages;
    };
    const QStringList cleared{Te3_DateEdit::ClearedDateText()};
    // Invalid dates, "00.00.0000" included, are cleared with the cleared-date message. A valid
    // date or an untouched mask raises no message. With today as default, an invalid date becomes
    // 8 August 2007 without a message.
    const Row rows[] = {
        {"12.__.2007", false, QDate(), cleared},
        {"31.__.____", false, QDate(), cleared},
        {"00.00.0000", false, QDate(), cleared},
        {"12.08.2007", false, QDate(2007, 8, 12), {}},
        {"__.__.____", false, QDate(), {}},
        {"12.__.2007", true, August8, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.typed) + (row.defaultToday ? " with today as default" : ""));
        RecordingNotifier notifier;
        edit->SetDefaultToday(row.defaultToday);
        edit->SetDate(QDate());
        enter();
        // SetEditText places the typed text directly, so no per-key fixing runs.
        edit->SetEditText(QString::fromLatin1(row.typed));
        leave();
        QTest::qWait(20);
        EXPECT_EQ(edit->Date(), row.date);
        EXPECT_TRUE(other->hasFocus());
        EXPECT_EQ(notifier.texts(), row.messages);
        for (const auto &shown : notifier.shown) {
            EXPECT_EQ(shown.type, TMsgDlgType::mtCustom) << "the box shows no icon";
            EXPECT_EQ(shown.caption, QStringLiteral("Error"));
            EXPECT_EQ(shown.buttons, QStringList({"OK"}));
        }
    }
}

TEST(DateEditWords, TheClearedDateMessageHasItsWordsInEveryLanguage)
{
    // The key is the cleared-date text prefixed with "SRC.", checked against the dictionary file
    // under the source directory.
    const QList<TWindowText> texts{{QStringLiteral("SRC.") + Te3_DateEdit::ClearedDateText(), Te3_DateEdit::ClearedDateText()}};
    const QStringList missing =
        MissingDictionaryKeys(texts, QStringLiteral(BRENVIK_SOURCE_DIR "/data/lang/Brenviktool.txt"), 3);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DateEditTest, ALanguageChangeKeepsTheDate)
{
    edit->SetLanguage(TDateLanguages::fr);
    edit->SetDate(August8);
    // The date stays while the readable text follows the new language.
    edit->SetLanguage(TDateLanguages::de);
    EXPECT_EQ(edit->Date(), August8);
    EXPECT_EQ(edit->EditText(), QStringLiteral("8. August 2007"));
    edit->SetLanguage(TDateLanguages::en);
    EXPECT_EQ(edit->EditText(), QStringLiteral("8 August 2007"));
    // A default format replaces the language's readable text with the format's layout.
    edit->SetDefaultFormat(QStringLiteral("YYYY-MM-DD"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("2007-08-08"));
    EXPECT_EQ(edit->Date(), August8);
}

TEST_F(DateEditTest, YearMonthDayLayoutCompletesAMissingDay)
{
    edit->SetDefaultFormat(QStringLiteral("YYYY-MM-DD"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("YYYY-MM-DD"));
    enter();
    EXPECT_EQ(edit->EditText(), QStringLiteral("____-__-__"));
    edit->setCursorPosition(0);
    // Only year and month are typed, 2008 and 02.
    QTest::keyClicks(edit, QStringLiteral("200802"));
    leave();
    // The missing day is completed on leaving, here with 29, the last day of February in the leap
    // year 2008.
    EXPECT_EQ(edit->EditText(), QStringLiteral("2008-02-29"));
}

TEST_F(DateEditTest, KeypadStepsAndTodayWhileFocused)
{
    edit->SetDate(August8);
    enter();
    // Keypad plus and minus step the date by one day while the field has the focus.
    QTest::keyClick(edit, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(edit->Date(), QDate(2007, 8, 9));
    QTest::keyClick(edit, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(edit, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(edit->Date(), QDate(2007, 8, 7));
    // T sets today, which is 8 August under the fixed clock.
    QTest::keyClick(edit, Qt::Key_T);
    EXPECT_EQ(edit->Date(), August8);
}

TEST_F(DateEditTest, ThePopupShowsTheMonthInTheLanguageAndAcceptsWithEnter)
{
    edit->SetLanguage(TDateLanguages::de);
    edit->SetDate(August8);
    int changes = 0;
    edit->OnChange = [&changes] { ++changes; };
    enter();
    // Alt+Down opens the popup calendar from the keyboard.
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    TPopupCalendar *popup = edit->PopupCalendar();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->Title(), QStringLiteral("August, 2007"));
    EXPECT_EQ(popup->Calendar()->CellText(0, 0), QStringLiteral("Mo."));
    EXPECT_EQ(popup->Calendar()->CellText(6, 0), QStringLiteral("So."));
    // The popup opens at or below the edit's lower edge, in screen coordinates.
    EXPECT_GE(popup->geometry().top(), edit->mapToGlobal(QPoint(0, edit->height())).y());
    QTest::keyClick(popup, Qt::Key_Right);
    // Right moves from the 8th to the 9th, and PageDown keeps the day while stepping to September,
    // which gives 9 September.
    QTest::keyClick(popup, Qt::Key_PageDown);
    EXPECT_EQ(popup->Title(), QStringLiteral("September, 2007"));
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(edit->Date(), QDate(2007, 9, 9));
    // Accepting from the popup counts as exactly one change, and the focus returns to the field.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(DateEditTest, TheCalendarIsMadeWhenFirstOpenedAndFollowsLaterLanguageChanges)
{
    // No popup exists before the calendar is first opened.
    EXPECT_EQ(edit->findChild<TPopupCalendar *>(), nullptr);
    edit->SetLanguage(TDateLanguages::de);
    edit->SetDate(August8);
    edit->OpenCalendar();
    TPopupCalendar *popup = edit->findChild<TPopupCalendar *>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup, edit->PopupCalendar());
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->Calendar()->CellText(0, 0), QStringLiteral("Mo."));
    popup->hide();
    edit->SetLanguage(TDateLanguages::fr);
    // The popup that already exists takes the new language's weekday names.
    EXPECT_EQ(popup->Calendar()->CellText(0, 0), QStringLiteral("Lun"));
}

TEST_F(DateEditTest, APopupReleaseCountsOnlyAfterAPressInside)
{
    edit->SetDate(August8);
    edit->OpenCalendar();
    TPopupCalendar *popup = edit->PopupCalendar();
    TLocCalendar *calendar = popup->Calendar();
    // Cells are addressed by column then row, with row 0 holding the weekday names. With weeks
    // starting on Monday, August 2007 has the 9th at column 3 of row 2.
    const QPoint ninth = calendar->CellRect(3, 2).center();
    // A release without a press inside the calendar is ignored, as with the release of the press
    // that opened it.
    QTest::mouseRelease(calendar, Qt::LeftButton, Qt::NoModifier, ninth);
    EXPECT_TRUE(popup->isVisible()) << "the release of the press that opened it";
    QTest::mouseClick(calendar, Qt::LeftButton, Qt::NoModifier, ninth);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(edit->Date(), QDate(2007, 8, 9));
}

TEST_F(DateEditTest, TheMarkerSitsLeftOfTheButton)
{
    edit->SetMnShow(true);
    const QPolygon marker = edit->MarkerPolygon();
    EXPECT_LT(marker.boundingRect().right(), edit->Button()->geometry().left());
    // The button is as wide as the field is high, so it is square.
    EXPECT_EQ(edit->Button()->width(), edit->height());
}

TEST(CalendarTest, KeysStepDaysAndWeeksButNeverOntoAnEmptyCell)
{
    Clock::setFixed(QDateTime(August8, QTime(12, 0)));
    TRxCalendar calendar;
    calendar.resize(180, 120);
    calendar.SetCalendarDate(QDate(2007, 8, 1));
    // 1 August 2007 is a Wednesday. Left steps back into July by date.
    QTest::keyClick(&calendar, Qt::Key_Left);
    EXPECT_EQ(calendar.CalendarDate(), QDate(2007, 7, 31));
    QTest::keyClick(&calendar, Qt::Key_Right);
    // Up from the first week stays, because the cell above holds no day.
    QTest::keyClick(&calendar, Qt::Key_Up);
    EXPECT_EQ(calendar.CalendarDate(), QDate(2007, 8, 1));
    QTest::keyClick(&calendar, Qt::Key_Down);
    EXPECT_EQ(calendar.CalendarDate(), QDate(2007, 8, 8));
    // End and Home go to the Sunday and Monday of the current week, the 12th and the 6th.
    QTest::keyClick(&calendar, Qt::Key_End);
    EXPECT_EQ(calendar.CalendarDate(), QDate(2007, 8, 12));
    QTest::keyClick(&calendar, Qt::Key_Home);
    EXPECT_EQ(calendar.CalendarDate(), QDate(2007, 8, 6));
    calendar.SetCalendarDate(QDate(2007, 8, 1));
    QTest::keyClick(&calendar, Qt::Key_Home);
    EXPECT_EQ(calendar.CalendarDate(), QDate(2007, 8, 1)) << "the cells before the 1st hold no day";
    Clock::reset();
}

TEST(CalendarTest, TheDialogStepsMonthsWithTabAndConfirmsWithEnter)
{
    Clock::setFixed(QDateTime(August8, QTime(12, 0)));
    QDate date = August8;
    // A zero-length timer runs once the modal dialog's event loop is running. It finds the dialog
    // by the active window or by the visible top-level widgets, then sends the keys to the
    // dialog's focus widget or calendar.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TSelectDateDlg *>(QApplication::activeWindow());
        QWidget *target = dialog ? dialog->focusWidget() : nullptr;
        if (!dialog || !target)
            for (QWidget *w : QApplication::topLevelWidgets())
                if ((dialog = qobject_cast<TSelectDateDlg *>(w)) && dialog->isVisible())
                    target = dialog->Calendar();
        ASSERT_NE(dialog, nullptr);
        // The French title confirms the language argument reached the dialog.
        EXPECT_EQ(dialog->Title(), QStringLiteral("août, 2007"));
        // Tab steps one month ahead, and Return confirms, which gives 8 September 2007.
        QTest::keyClick(target, Qt::Key_Tab);
        QTest::keyClick(target, Qt::Key_Return);
    });
    // SelectLangDate returns true and writes the chosen date back through its first argument.
    EXPECT_TRUE(SelectLangDate(date, QString(), Mon, QStringLiteral("fr"), {}, clRed(), 1 << Sun));
    EXPECT_EQ(date, QDate(2007, 9, 8));
    Clock::reset();
}

} // namespace
