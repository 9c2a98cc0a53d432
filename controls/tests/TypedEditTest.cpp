/*
 * Drives a Te3_Edit through Qt's own event route with QTest key clicks, clipboard pastes, focus
 * changes and context menus. It checks the text, caret, MaxLength and callbacks that result for
 * the float, integer, enumeration, XML-name, string and masked types. Each test gets a fresh
 * window from the fixture, holding the edit under test and a second edit that takes the focus away
 * so leaving handlers run. The fixture records every key the edit hands to OnKeyPress and counts
 * beeps, so a test can tell a refused key from one that was simply not inserted. Table tests run
 * their rows with the dot and then the comma as decimal separator, a parameterised suite repeats
 * paste checks under several number locales, and the RealX fixture calls REQUIRE_REAL_X before the
 * usual set-up and sends its input through the RealX helpers.
 */
#include "Te3_Edit.h"

#include "ApplicationLogger.h"
#include "Exceptions.h"
#include "RecordingNotifier.h"
#include "NumberLocales.h"
#include "RegionalSettings.h"
#include "Beep.h"
#include "RealX.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

// "D" in a table text stands for the decimal separator in force.
QString withSeparator(const char *text, QChar separator)
{
    // Every capital D is replaced, so the table text "12D3" reads "12.3" in the dot pass and
    // "12,3" in the comma pass; no table text holds another capital D.
    return QString::fromLatin1(text).replace(QLatin1Char('D'), separator);
}

// A length of zero or less only places the caret, so table rows with selLength 0 type at a caret
// rather than over an empty selection.
void select(QLineEdit *edit, int start, int length)
{
    if (length > 0)
        edit->setSelection(start, length);
    else
        edit->setCursorPosition(start);
}

// A window with the edit under test and a second edit to move the focus to.
class TypedEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetCurrent is static, so settings changed by one test would outlive it; each test starts
        // from the defaults, and TearDown resets them again.
        TRegionalSettings::ResetToDefaults();
        // Every beep the edit raises is counted here instead of sounded; masked tests compare
        // beeps with the refusals they expect.
        Beep::Set([this] { ++beeps; });
        window = std::make_unique<QWidget>();
        window->resize(400, 100);
        // Both edits are children of window, so resetting window in TearDown deletes them; the raw
        // pointers own nothing.
        edit = new Te3_Edit(window.get());
        edit->setObjectName(QStringLiteral("edtValue"));
        // The 150-pixel width is the W from which RequiredFieldMarkerCorners works out its corner
        // points.
        edit->setGeometry(10, 10, 150, 21);
        other = new Te3_Edit(window.get());
        other->setObjectName(QStringLiteral("edtOther"));
        other->setGeometry(10, 40, 150, 21);
        // Each key the edit passes to OnKeyPress is appended, refused ones as EditKeys::Refused;
        // refusedCount and the table rows read pressed.
        edit->OnKeyPress = [this](QChar &key) { pressed.append(key); };
        window->show();
        window->activateWindow();
        // Focus and key events need an active window; without it, setFocus and the hasFocus checks
        // in enter would not hold.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
        // The edit under test starts without the focus, as in a dialog
        // whose first field is another one.
        other->setFocus(Qt::OtherFocusReason);
    }

    void TearDown() override
    {
        // The window and both edits go first, while the beep hook still refers to this fixture;
        // only then is the hook cleared.
        window.reset();
        Beep::Set({});
        TRegionalSettings::ResetToDefaults();
    }

    // Gives target the focus as Tab would and runs pending events, so its focus-in handling is
    // done before the test types or checks.
    void enter(Te3_Edit *target)
    {
        // A closed pop-up menu hands the activation back asynchronously.
        if (!window->isActiveWindow()) {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
        }
        target->setFocus(Qt::TabFocusReason);
        // Runs queued events so the focus change, and anything the edit queued on it, has finished
        // before hasFocus is checked.
        QApplication::processEvents();
        ASSERT_TRUE(target->hasFocus());
    }

    // The focus change itself is synchronous; queued reports wait for the
    // next processEvents.
    void leave() { other->setFocus(Qt::TabFocusReason); }

    // Sends each character of keys as a key press and release to the edit under test only; tests
    // reach other through QTest directly.
    void typeInto(const QString &keys)
    {
        QTest::keyClicks(edit, keys);
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(edit, k, modifiers);
    }

    // Counts refusals since pressed was last cleared; pressed grows over a whole test unless a
    // table clears it per row.
    int refusedCount() const { return static_cast<int>(pressed.count(EditKeys::Refused)); }

    // Comma for decimals and dot for thousands, installed as the current settings; TearDown puts
    // the defaults back.
    static void useCommaDecimal()
    {
        TRegionalSettings settings;
        settings.DecimalSeparator = u',';
        settings.ThousandSeparator = u'.';
        TRegionalSettings::SetCurrent(settings);
    }

    // Runs the rows of a table in the edit under test, first with the dot as
    // the decimal separator, then with the comma.
    void forBothSeparators(const std::function<void(QChar)> &rows)
    {
        // The focus is given once; every row of both passes then works in the already focused
        // edit.
        enter(edit);
        for (const QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
            // The dot pass runs under the defaults SetUp installed, so only the comma pass changes
            // the settings.
            if (separator == QLatin1Char(','))
                useCommaDecimal();
            rows(separator);
        }
    }

    // Gives the edit `type` and `text` ("D" for the separator) with the
    // selection from `selStart`, `selLength` characters long.
    void prepare(TEditTypes type, const char *text, QChar separator, int selStart, int selLength)
    {
        // The type is set before the text because a type change empties the text, as
        // ChangingTheTypeEmptiesTheText checks.
        edit->SetEditType(type);
        edit->SetText(withSeparator(text, separator));
        select(edit, selStart, selLength);
    }

    // Owns the top-level window and, through it, both edits.
    std::unique_ptr<QWidget> window;
    Te3_Edit *edit = nullptr;
    Te3_Edit *other = nullptr;
    // Every key OnKeyPress received, in order, refusals included.
    QList<QChar> pressed;
    // Beeps since SetUp, counted by the hook installed there.
    int beeps = 0;
};

} // namespace

TEST_F(TypedEditTest, FloatEditTakesFiveIntegerAndTwoDecimalPlaces)
{
    edit->SetEditType(TEditTypes::etFloat);
    // Five integer digits, the separator and two decimals make the 8.
    EXPECT_EQ(edit->MaxLength(), 8);
    enter(edit);
    // Trace: 12345 fills the integer part, 6 is refused, the dot is taken, 7 and 8 fill the
    // decimals, and 9 meets MaxLength, so only the 6 counts as refused.
    typeInto(QStringLiteral("123456.789"));
    // The sixth integer digit reached OnKeyPress as #15; the last digit
    // found no room.
    EXPECT_EQ(edit->Text(), QStringLiteral("12345.78"));
    EXPECT_EQ(refusedCount(), 1);
    // A third decimal is refused while there is room.
    edit->SetText(QStringLiteral("1.2"));
    // With the caret after "1.2", the 3 becomes the second decimal; the 4 would be a third while
    // "1.23" uses only four of eight characters, so the decimal rule refuses it, not MaxLength,
    // and the count reaches 2.
    edit->setCursorPosition(3);
    typeInto(QStringLiteral("34"));
    EXPECT_EQ(edit->Text(), QStringLiteral("1.23"));
    EXPECT_EQ(refusedCount(), 2);
}

TEST_F(TypedEditTest, FloatEditIsReformattedOnLeaving)
{
    edit->SetEditType(TEditTypes::etFloat);
    enter(edit);
    typeInto(QStringLiteral("12.3"));
    leave();
    // Leaving pads the display to two decimals.
    EXPECT_EQ(edit->Text(), QStringLiteral("12.30"));
    // GetDotValueText gives the value with a dot and without the padding, whatever separator is in
    // force.
    EXPECT_EQ(edit->GetDotValueText(), QStringLiteral("12.3"));

    // An empty float edit stays empty.
    other->SetEditType(TEditTypes::etFloat);
    // Entering other and then edit runs other's leaving handling on an empty text, which must stay
    // empty rather than become a padded zero.
    enter(other);
    enter(edit);
    EXPECT_EQ(other->Text(), QString());
}

TEST_F(TypedEditTest, FloatLimitsActOnLeaving)
{
    edit->SetEditType(TEditTypes::etFloat);
    edit->SetMinValue(1);
    enter(edit);
    typeInto(QStringLiteral("0.5"));
    // 0.5 is below the minimum 1, so leaving puts the minimum, padded: 1.00.
    leave();
    EXPECT_EQ(edit->Text(), QStringLiteral("1.00"));

    edit->SetMaxValue(10);
    enter(edit);
    // selectAll makes the typed 25 replace "1.00" instead of being inserted into it.
    edit->selectAll();
    typeInto(QStringLiteral("25"));
    // 25 is above the maximum 10, so leaving puts 10.00; the minimum set before stays in force
    // too.
    leave();
    EXPECT_EQ(edit->Text(), QStringLiteral("10.00"));
}

TEST_F(TypedEditTest, CommaDecimalSeparator)
{
    useCommaDecimal();
    edit->SetEditType(TEditTypes::etFloat);
    enter(edit);
    // The typed dot is taken as the decimal separator and shown as the comma in force.
    typeInto(QStringLiteral("12.5"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("12,5"));
    leave();
    EXPECT_EQ(edit->Text(), QStringLiteral("12,50"));
    EXPECT_EQ(edit->GetDotValueText(), QStringLiteral("12.5"));
}

TEST_F(TypedEditTest, PastedNumberWithTheOtherSeparatorKeepsItsValue)
{
    // Each pass pastes a number written with the separator that is not in force; the edit shows it
    // with its own separator and the value stays 12.5.
    for (const bool comma : {false, true}) {
        SCOPED_TRACE(comma ? "comma" : "dot");
        if (comma)
            useCommaDecimal();
        edit->SetEditType(TEditTypes::etFloat);
        enter(edit);
        QGuiApplication::clipboard()->setText(comma ? QStringLiteral("12.50") : QStringLiteral("12,50"));
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->EditText(), comma ? QStringLiteral("12,50") : QStringLiteral("12.50"));
        // GetValue gives a long double; 12.5 is exact in binary, so an exact comparison holds.
        EXPECT_EQ(edit->GetValue(), 12.5L);
        leave();
    }
}

TEST_F(TypedEditTest, IntegerEscapeGivesZeroWhichTheNextDigitReplaces)
{
    edit->SetEditType(TEditTypes::etInteger);
    enter(edit);
    typeInto(QStringLiteral("123"));
    // Escape gives 0 rather than an empty text; the key table shows the caret then stands after
    // it.
    key(Qt::Key_Escape);
    EXPECT_EQ(edit->Text(), QStringLiteral("0"));
    // The lone 0 left by Escape is replaced by the digit instead of becoming 07.
    typeInto(QStringLiteral("7"));
    EXPECT_EQ(edit->Text(), QStringLiteral("7"));
}

TEST_F(TypedEditTest, IntegerCopyKeepsTheSelectedNumber)
{
    edit->SetEditType(TEditTypes::etInteger);
    edit->SetText(QStringLiteral("1234"));
    enter(edit);
    edit->selectAll();
    // Ctrl+C must reach the copy action rather than be filtered like a typed character, and it
    // must not replace the selection.
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), QStringLiteral("1234"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1234"));
    // A refused key leaves the selection and the text alone too.
    typeInto(QStringLiteral("x"));
    EXPECT_EQ(edit->Text(), QStringLiteral("1234"));
    // A digit replaces the selection.
    typeInto(QStringLiteral("9"));
    EXPECT_EQ(edit->Text(), QStringLiteral("9"));
}

TEST_F(TypedEditTest, IntegerRefusesAnInnerMinus)
{
    edit->SetEditType(TEditTypes::etInteger);
    enter(edit);
    // The minus after 12 is refused and the 3 still follows the 12.
    typeInto(QStringLiteral("12-3"));
    EXPECT_EQ(edit->Text(), QStringLiteral("123"));
    edit->setCursorPosition(0);
    // At position 0 a minus is taken as the sign.
    typeInto(QStringLiteral("-"));
    EXPECT_EQ(edit->Text(), QStringLiteral("-123"));
}

TEST_F(TypedEditTest, EnumerationPasteIsCheckedAsAWhole)
{
    edit->SetEditType(TEditTypes::etEnumeration);
    edit->SetEnumerationChar(QStringLiteral("0123456789"));
    enter(edit);
    // Only characters from EnumerationChar are typed, so the a is dropped and 12 remains.
    typeInto(QStringLiteral("1a2"));
    EXPECT_EQ(edit->Text(), QStringLiteral("12"));
    key(Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), QStringLiteral("1"));
    QGuiApplication::clipboard()->setText(QStringLiteral("12a"));
    // The paste "12a" holds one character outside the set, so nothing of it goes in: the check
    // covers the whole clipboard text, not each character.
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), QStringLiteral("1"));
    QGuiApplication::clipboard()->setText(QStringLiteral("23"));
    // "23" passes the check and lands at the caret after the 1.
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), QStringLiteral("123"));
    // The dropped letter never reached OnKeyPress.
    EXPECT_FALSE(pressed.contains(QLatin1Char('a')));
}

TEST_F(TypedEditTest, DeleteAndCutThatWouldLeaveAnInvalidTextAreRefused)
{
    edit->SetEditType(TEditTypes::etFloat);
    edit->SetDecimalPlaces(1);
    edit->SetText(QStringLiteral("1.25"));
    enter(edit);
    // Removing the "1" would leave ".25", two decimals where one is allowed.
    edit->setCursorPosition(0);
    // Delete is checked on the text it would leave, not on the key alone.
    key(Qt::Key_Delete);
    EXPECT_EQ(edit->EditText(), QStringLiteral("1.25"));
    edit->setSelection(0, 1);
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->EditText(), QStringLiteral("1.25"));
    // Cutting the final 5 leaves "1.2", which is valid, so the cut goes through and the clipboard
    // gets the 5.
    edit->setSelection(3, 1);
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->EditText(), QStringLiteral("1.2"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("5"));
}

TEST_F(TypedEditTest, XmlNameRefusesABlank)
{
    edit->SetEditType(TEditTypes::etXMLName);
    enter(edit);
    // Of this input the letters, digits, colon, hyphen, underscore and dot pass, and only the
    // blank is dropped.
    typeInto(QStringLiteral("ns:a b-b_c.d"));
    EXPECT_EQ(edit->Text(), QStringLiteral("ns:ab-b_c.d"));
    EXPECT_FALSE(pressed.contains(QLatin1Char(' ')));
}

TEST_F(TypedEditTest, EnterNeverInsertsALineBreak)
{
    // For each type, Return between two typed digits leaves them side by side as 12; each type
    // change empties the text, so every pass starts empty.
    for (const TEditTypes type : {TEditTypes::etString, TEditTypes::etInteger, TEditTypes::etFloat}) {
        edit->SetEditType(type);
        enter(edit);
        typeInto(QStringLiteral("1"));
        key(Qt::Key_Return);
        typeInto(QStringLiteral("2"));
        EXPECT_EQ(edit->EditText(), QStringLiteral("12"));
    }
}

TEST_F(TypedEditTest, ChangingTheTypeEmptiesTheText)
{
    edit->SetText(QStringLiteral("abc"));
    edit->SetEditType(TEditTypes::etInteger);
    EXPECT_EQ(edit->Text(), QString());
    // SetEditType sets MaxLength as well: 5 for an integer edit.
    EXPECT_EQ(edit->MaxLength(), 5);
}

TEST_F(TypedEditTest, TextSetFromCodeIsNeverCut)
{
    edit->SetEditType(TEditTypes::etFloat);
    // The 8-character limit and the two-decimal rule act on keys and pastes; SetText stores all
    // ten characters as given.
    edit->SetText(QStringLiteral("123456.789"));
    EXPECT_EQ(edit->Text(), QStringLiteral("123456.789"));
}

TEST_F(TypedEditTest, OnChangeFiresOnProgrammaticChanges)
{
    int changes = 0;
    edit->OnChange = [&changes] { ++changes; };
    edit->SetText(QStringLiteral("x"));
    EXPECT_EQ(changes, 1);
}

TEST_F(TypedEditTest, AlignmentAndTranslation)
{
    edit->SetAlignment(taRightJustify);
    // alignment() is a set of flags, so only the horizontal bit is tested.
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
    edit->SetAlignment(taCenter);
    EXPECT_TRUE(edit->alignment() & Qt::AlignHCenter);
    // Hint takes part in translation and Text does not.
    EXPECT_TRUE(edit->IsTranslatableProp(QStringLiteral("Hint")));
    EXPECT_FALSE(edit->IsTranslatableProp(QStringLiteral("Text")));
    EXPECT_EQ(edit->GetTranslationClass(), QStringLiteral("Te3Edit"));
}

TEST_F(TypedEditTest, DisabledColorAndTheColourToRestore)
{
    const QColor yellow(0xFF, 0xFF, 0xC0);
    edit->SetColor(yellow);
    edit->SetEnabled(false);
    // Disabled without a DisabledColor, the edit shows clBtnFace, and the yellow is remembered for
    // later.
    EXPECT_EQ(edit->Color(), clBtnFace());
    EXPECT_TRUE(edit->Enabled() == false);
    // A DisabledColor set while disabled applies at once.
    edit->SetDisabledColor(QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(edit->Color(), QColor(0x80, 0x80, 0x80));
    edit->SetEnabled(true);
    EXPECT_EQ(edit->Color(), yellow);
    // Read-only shows the disabled colour as well, and clearing it brings back the yellow.
    edit->SetReadOnly(true);
    EXPECT_EQ(edit->Color(), QColor(0x80, 0x80, 0x80));
    edit->SetReadOnly(false);
    EXPECT_EQ(edit->Color(), yellow);
}

TEST_F(TypedEditTest, RequiredFieldMarkerCorners)
{
    edit->SetMnShow(true);
    edit->SetMnWidth(12);
    edit->SetMnHeight(12);
    const QPolygon corners = edit->MarkerPolygon();
    // W = 150, bevel 1.
    EXPECT_EQ(corners, QPolygon({QPoint(133, 0), QPoint(145, 0), QPoint(145, 12)}));
    edit->SetCtl3D(false);
    // Without Ctl3D the same triangle sits 3 pixels further right and 1 lower: 136 to 148 across,
    // 1 to 13 down.
    EXPECT_EQ(edit->MarkerPolygon(), QPolygon({QPoint(136, 1), QPoint(148, 1), QPoint(148, 13)}));
    // Painted without errors, red in the corner.
    const QImage image = edit->grab().toImage();
    // The point (146, 3) lies inside the triangle from (136, 1) to (148, 1) and (148, 13): at x
    // 146 the slanted edge is at y 11.
    EXPECT_EQ(image.pixelColor(146, 3), clRed());
}

// --- masked ------------------------------------------------------------------

TEST_F(TypedEditTest, ApplicationNumberMask)
{
    // Each mask character is one position: J, Q and the dot are literals and the nine 9s are digit
    // positions, 12 in all.
    edit->SetEditMask(QStringLiteral("JQ99999999.9"));
    EXPECT_EQ(edit->EditType(), TEditTypes::etMasked);
    EXPECT_EQ(edit->MaxLength(), 12);
    // Blank positions show as underscores in EditText and as spaces in Text.
    EXPECT_EQ(edit->EditText(), QStringLiteral("JQ________._"));
    EXPECT_EQ(edit->Text(), QStringLiteral("JQ        . "));
    enter(edit);
    typeInto(QStringLiteral("12345678"));
    // The ninth digit, typed after 8, lands past the dot because the caret passes over literals.
    typeInto(QStringLiteral("9"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("JQ12345678.9"));
    EXPECT_EQ(edit->Text(), QStringLiteral("JQ12345678.9"));
}

TEST_F(TypedEditTest, MaskedPointJumpsToTheCheckDigitAndOptionalPositionsMayStayBlank)
{
    RecordingNotifier notifier;
    edit->SetEditMask(QStringLiteral("JQ99999999.9"));
    enter(edit);
    // The typed dot moves the caret over the four empty digit positions to the dot literal, so the
    // 5 becomes the check digit.
    typeInto(QStringLiteral("1234.5"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("JQ1234____.5"));
    leave();
    QApplication::processEvents();
    // 9 positions are optional: leaving with blanks raises no report, and the focus stays with
    // other.
    EXPECT_TRUE(notifier.shown.isEmpty());
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(TypedEditTest, MaskWithoutSavedLiteralsAndBlankSpace)
{
    // After the first semicolon, 0 keeps literals out of Text and the blank is the fill character,
    // so Text holds the typed digits only.
    edit->SetEditMask(QStringLiteral("999;0; "));
    enter(edit);
    typeInto(QStringLiteral("12"));
    EXPECT_EQ(edit->Text(), QStringLiteral("12"));
}

TEST_F(TypedEditTest, BlankRequiredPositionIsReportedOnceAndEscRestores)
{
    RecordingNotifier notifier;
    // 0 positions are required, unlike the 9 positions above.
    edit->SetEditMask(QStringLiteral("000"));
    enter(edit);
    typeInto(QStringLiteral("12"));
    leave();
    // The report comes once the focus change is done.
    EXPECT_TRUE(notifier.shown.isEmpty());
    QApplication::processEvents();
    // Exactly one report, with its text, caption and buttons checked word for word.
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown.at(0).text, QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
    EXPECT_EQ(notifier.shown.at(0).caption, QStringLiteral("Warning"));
    EXPECT_EQ(notifier.shown.at(0).buttons, QStringList{QStringLiteral("OK")});
    // The report comes with one beep.
    EXPECT_EQ(beeps, 1);
    // The edit took the focus back, kept its text, and the caret is on the
    // blank position.
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->EditText(), QStringLiteral("12_"));
    // The caret stands on the first blank, the third position, index 2.
    EXPECT_EQ(edit->selectionStart(), 2);
    QApplication::processEvents();
    // A further round of events brings no second report for the same blank.
    EXPECT_EQ(notifier.shown.size(), 1);

    // Escape brings back the text from before editing, here the empty mask, and clears Modified.
    key(Qt::Key_Escape);
    EXPECT_EQ(edit->EditText(), QStringLiteral("___"));
    EXPECT_FALSE(edit->Modified());
}

TEST_F(TypedEditTest, MaskedBackspaceAndDeleteAtLiterals)
{
    edit->SetEditMask(QStringLiteral("99.99.9999;1;_"));
    enter(edit);
    typeInto(QStringLiteral("0102"));
    key(Qt::Key_Backspace);
    // 0102 fills "01.02"; Backspace blanks the 2 and leaves the dot literal where it is.
    EXPECT_EQ(edit->EditText(), QStringLiteral("01.0_.____"));
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    // The second Backspace blanks the 0 at index 3; the third passes over the dot at index 2 and
    // blanks the 1, leaving the caret at 1.
    EXPECT_EQ(edit->EditText(), QStringLiteral("0_.__.____"));
    EXPECT_EQ(edit->selectionStart(), 1);
    // From index 1 the digits fill 1, skip the dot, fill 02, skip the dot and fill 2024.
    typeInto(QStringLiteral("1022024"));
    EXPECT_EQ(edit->Text(), QStringLiteral("01.02.2024"));
    key(Qt::Key_Home);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    // Two Right presses from index 0 land on 3, the second passing over the dot at index 2.
    EXPECT_EQ(edit->selectionStart(), 3);
    key(Qt::Key_Delete);
    // Delete blanks the position under the caret and moves nothing after it.
    EXPECT_EQ(edit->EditText(), QStringLiteral("01._2.2024"));
    // A refused letter beeps and changes nothing.
    typeInto(QStringLiteral("x"));
    // One beep for the refused letter.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(edit->EditText(), QStringLiteral("01._2.2024"));
}

TEST_F(TypedEditTest, MaskedPasteWithOrWithoutLiterals)
{
    edit->SetEditMask(QStringLiteral("JQ99999999.9"));
    enter(edit);
    // Both clips end the same: with or without the dot literal, the digits fill the digit
    // positions in order.
    for (const QString &clip : {QStringLiteral("12345678.9"), QStringLiteral("123456789")}) {
        SCOPED_TRACE(clip.toStdString());
        edit->SetText(QString());
        // Caret at 2, the first position after JQ.
        edit->setCursorPosition(2);
        QGuiApplication::clipboard()->setText(clip);
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->EditText(), QStringLiteral("JQ12345678.9"));
    }
    edit->SetText(QString());
    edit->setCursorPosition(2);
    QGuiApplication::clipboard()->setText(QStringLiteral("12ab"));
    key(Qt::Key_V, Qt::ControlModifier);
    // With "12ab" the digits before the letter are kept and the rest is dropped, unlike the
    // enumeration edit, which refuses a whole paste.
    EXPECT_EQ(edit->EditText(), QStringLiteral("JQ12______._"));
}

TEST_F(TypedEditTest, InternationalFormKeepsItsSlash)
{
    TRegionalSettings settings;
    // The date format uses dashes; the slash literals of the mask still have to show as slashes.
    settings.ShortDateFormat = QStringLiteral("dd-mm-yyyy");
    TRegionalSettings::SetCurrent(settings);
    // The backslash makes the C a literal, so EditText begins with "PCT/".
    edit->SetEditMask(QStringLiteral("P\\CT/ll 9999/99999"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("PCT/__ ____/_____"));
    enter(edit);
    // EP lands in the two letter positions, and the blank and slash literals are passed over.
    typeInto(QStringLiteral("EP202412345"));
    EXPECT_EQ(edit->Text(), QStringLiteral("PCT/EP 2024/12345"));
}

TEST_F(TypedEditTest, MaskChanges)
{
    edit->SetEditMask(QStringLiteral("999;0; "));
    edit->SetText(QStringLiteral("12"));
    // The value survives a change of mask.
    edit->SetEditMask(QStringLiteral("9999;0; "));
    // The 12 survives the change and MaxLength follows the four-position mask.
    EXPECT_EQ(edit->Text(), QStringLiteral("12"));
    EXPECT_EQ(edit->MaxLength(), 4);
    // The empty mask turns the edit into a plain text edit.
    edit->SetEditMask(QString());
    EXPECT_EQ(edit->EditType(), TEditTypes::etString);
    // MaxLength 0 means no limit of the edit's own.
    EXPECT_EQ(edit->MaxLength(), 0);
    // Without SaveText the value goes and OnExit runs.
    int exits = 0;
    edit->OnExit = [&exits] { ++exits; };
    edit->SetSaveText(false);
    edit->SetEditMask(QStringLiteral("999;0; "));
    edit->SetText(QStringLiteral("5"));
    edit->SetEditMask(QStringLiteral("9999;0; "));
    EXPECT_EQ(edit->Text(), QString());
    // With SaveText off, each of the two mask changes empties the text and runs OnExit, so exits
    // is 2.
    EXPECT_EQ(exits, 2);
}

TEST_F(TypedEditTest, AnotherTypeAfterAMaskEndsMaskedMode)
{
    edit->SetEditMask(QStringLiteral("JQ99999999.9"));
    edit->SetEditType(TEditTypes::etInteger);
    enter(edit);
    typeInto(QStringLiteral("42"));
    EXPECT_EQ(edit->Text(), QStringLiteral("42"));
    // The mask is kept as a property while the integer type is in force.
    EXPECT_EQ(edit->EditMask(), QStringLiteral("JQ99999999.9"));
}

// --- tables through the Qt event route --------------------------------------

namespace {

// Sends one key: a control character stands for its key (#8 Backspace, #27
// Esc, #13 Enter, #3 Ctrl+C, #22 Ctrl+V, #24 Ctrl+X); anything else is typed.
void sendKey(QWidget *target, QChar key)
{
    switch (key.unicode()) {
    case 8:
        QTest::keyClick(target, Qt::Key_Backspace);
        break;
    case 27:
        QTest::keyClick(target, Qt::Key_Escape);
        break;
    case 13:
        QTest::keyClick(target, Qt::Key_Return);
        break;
    case 3:
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
        break;
    case 22:
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        break;
    case 24:
        QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
        break;
    default:
        QTest::keyClick(target, key.toLatin1());
        break;
    }
}

} // namespace

TEST_F(TypedEditTest, KeyFilterTableWithBothDecimalSeparators)
{
    struct Row
    {
        TEditTypes type;
        const char *text;
        int selStart;
        int selLength;
        // A character to type, or a control character that sendKey turns into its key.
        QChar key;
        const char *expected;
        // Expected cursor position after the key; with a selection this is its end.
        int caret;
        bool refused;   // OnKeyPress saw #15
    };
    using T = TEditTypes;
    const QChar esc(27);
    const QChar backspace(8);
    const QChar copy(3);
    // Row 2: "12D34" has two decimals, so 5 is refused. Rows 3 and 4: both the dot and the comma
    // key put the separator in force. Row 13: Escape in a float gives 0 and reports as refused, as
    // in an integer edit. Row 17: a refused x keeps the selection 1..3, whose end is the caret 3.
    // Row 21: a digit before the minus is refused.
    const Row rows[] = {
        {T::etFloat, "12D3", 4, 0, QLatin1Char('4'), "12D34", 5, false},
        {T::etFloat, "12D34", 5, 0, QLatin1Char('5'), "12D34", 5, true},
        {T::etFloat, "12", 2, 0, QLatin1Char('.'), "12D", 3, false},
        {T::etFloat, "12", 2, 0, QLatin1Char(','), "12D", 3, false},
        {T::etFloat, "1D2", 3, 0, QLatin1Char('.'), "1D2", 3, true},
        {T::etFloat, "12345", 5, 0, QLatin1Char('6'), "12345", 5, true},
        {T::etFloat, "12", 2, 0, QLatin1Char('a'), "12", 2, true},
        {T::etFloat, "12", 2, 0, QLatin1Char(' '), "12", 2, true},
        {T::etFloat, "12", 0, 0, QLatin1Char('-'), "-12", 1, false},
        {T::etFloat, "12", 2, 0, QLatin1Char('-'), "12", 2, true},
        {T::etFloat, "1D5", 2, 0, backspace, "15", 1, false},
        {T::etFloat, "12D5", 0, 4, copy, "12D5", 4, false},
        {T::etFloat, "12D5", 4, 0, esc, "0", 1, true},
        {T::etInteger, "123", 3, 0, esc, "0", 1, true},
        {T::etInteger, "0", 1, 0, QLatin1Char('7'), "7", 1, false},
        {T::etInteger, "1234", 1, 2, QLatin1Char('9'), "194", 2, false},
        {T::etInteger, "1234", 1, 2, QLatin1Char('x'), "1234", 3, true},
        {T::etInteger, "1234", 0, 4, copy, "1234", 4, false},
        {T::etInteger, "1234", 1, 2, backspace, "14", 1, false},
        {T::etInteger, "12", 1, 0, QLatin1Char('-'), "12", 1, true},
        {T::etInteger, "-5", 0, 0, QLatin1Char('3'), "-5", 0, true},
        {T::etInteger, "12", 2, 0, QLatin1Char('.'), "12", 2, true},
        {T::etString, "ab", 2, 0, QLatin1Char('/'), "ab/", 3, false},
    };
    // Runs the 23 rows under the dot and then under the comma, so each row is checked twice.
    forBothSeparators([&](QChar separator) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string("type ") + std::to_string(static_cast<int>(row.type)) + " \"" + row.text
                         + "\" key #" + std::to_string(row.key.unicode()) + " separator "
                         + std::string(1, separator.toLatin1()));
            prepare(row.type, row.text, separator, row.selStart, row.selLength);
            // Cleared per row so row.refused reflects this key only.
            pressed.clear();
            sendKey(edit, row.key);
            EXPECT_EQ(edit->EditText(), withSeparator(row.expected, separator));
            EXPECT_EQ(edit->cursorPosition(), row.caret);
            EXPECT_EQ(pressed.contains(EditKeys::Refused), row.refused);
        }
    });
}

TEST_F(TypedEditTest, PasteTableWithBothDecimalSeparators)
{
    struct Row
    {
        TEditTypes type;
        const char *text;
        int selStart;
        int selLength;
        const char *clip;
        const char *expected;
        int maxLength = 0; // 0: as the type leaves it
    };
    using T = TEditTypes;
    // 1.2345 has four decimals and 23456 after 1 would give six integer digits: both leave the
    // text. 1e5 and " 12" are not accepted numbers either. Row 7 replaces the selected 9 with 12,
    // keeping the decimals. In the enumeration rows "0,125" holds a comma outside the digit set,
    // and "75" into "0000001" with MaxLength 8 is cut to the 7 that fits.
    const Row rows[] = {
        {T::etFloat, "", 0, 0, "12,50", "12D50"},
        {T::etFloat, "", 0, 0, "12.50", "12D50"},
        {T::etFloat, "", 0, 0, "1.2345", ""},
        {T::etFloat, "1", 1, 0, "23456", "1"},
        {T::etFloat, "", 0, 0, "1e5", ""},
        {T::etFloat, "", 0, 0, " 12", ""},
        {T::etFloat, "9D99", 0, 1, "12", "12D99"},
        {T::etInteger, "12", 2, 0, "34", "1234"},
        {T::etInteger, "12", 2, 0, "3a", "12"},
        {T::etInteger, "12", 2, 0, "-3", "12"},
        {T::etXMLName, "a", 1, 0, ":b_c", "a:b_c"},
        {T::etXMLName, "a", 1, 0, " b", "a"},
        // A full edit: MaxLength cuts the paste to nothing.
        {T::etEnumeration, "00000001", 8, 0, "0,125", "00000001", 8},
        {T::etEnumeration, "00000001", 8, 0, "7", "00000001", 8},
        {T::etEnumeration, "0000001", 7, 0, "75", "00000017", 8},
        {T::etEnumeration, "00000001", 0, 8, "0,125", "00000001", 8},
    };
    // Enumeration rows take the ten digits only.
    edit->SetEnumerationChar(QStringLiteral("0123456789"));
    int changes = 0;
    edit->OnChange = [&changes] { ++changes; };
    forBothSeparators([&](QChar separator) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string("type ") + std::to_string(static_cast<int>(row.type)) + " \"" + row.text
                         + "\" paste \"" + row.clip + "\" separator " + std::string(1, separator.toLatin1()));
            prepare(row.type, row.text, separator, row.selStart, row.selLength);
            if (row.maxLength > 0)
                edit->SetMaxLength(row.maxLength);
            QGuiApplication::clipboard()->setText(QString::fromLatin1(row.clip));
            // Reset per row so the OnChange calls caused by prepare's SetText do not count.
            changes = 0;
            // The paste travels through sendKey like every key of the table.
            sendKey(edit, EditKeys::Paste);
            EXPECT_EQ(edit->EditText(), withSeparator(row.expected, separator));
            // Only a paste that changed the text reports a change.
            EXPECT_EQ(changes > 0, std::string(row.expected) != row.text);
        }
    });
}

TEST_F(TypedEditTest, APasteThatDoesNotFitTheLineIsRefusedWhole)
{
    // An edit without MaxLength holds 32,767 characters, as a typed key finds.
    constexpr int lineLimit = 32767;
    struct Row
    {
        int maxLength;
        int kept;      // characters before the paste, the selection not counted
        int selected;  // characters the paste replaces
        int pasted;
        int expected;  // characters afterwards
    };
    // Row 3: 10 kept and 32,757 pasted make exactly 32,767 and fit; one more and the paste is
    // refused, leaving the 10. With 5 selected, the selection is replaced, so 10 plus 32,757 still
    // fits, and a refused paste keeps all 15. Last row: 2 kept and MaxLength 5 leave room for 3 of
    // the paste.
    const Row rows[] = {
        {0, 0, 0, lineLimit, lineLimit},
        {0, 0, 0, lineLimit + 1, 0},
        {0, 10, 0, lineLimit - 10, lineLimit},
        {0, 10, 0, lineLimit - 9, 10},
        {0, 10, 5, lineLimit - 10, lineLimit},
        {0, 10, 5, lineLimit - 9, 15},
        // A MaxLength of the edit's own cuts the paste to what fits.
        {5, 2, 0, lineLimit + 1, 5},
    };
    enter(edit);
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << "MaxLength " << row.maxLength << ", " << row.kept << " kept, "
                                          << row.selected << " selected, " << row.pasted << " pasted");
        edit->SetEditType(TEditTypes::etString);
        // MaxLength 0 in the first six rows leaves the line limit as the only bound.
        edit->SetMaxLength(row.maxLength);
        // The text is kept plus selected k's; select then marks the last selected of them.
        edit->SetText(QString(row.kept + row.selected, u'k'));
        select(edit, row.kept, row.selected);
        QGuiApplication::clipboard()->setText(QString(row.pasted, u'p'));
        sendKey(edit, EditKeys::Paste);
        EXPECT_EQ(edit->EditText().size(), row.expected);
    }
}

namespace {

// The texts pasted into a float edit by the locale table: numbers copied
// from texts written under other regional settings, and texts no number is.
const char *const kPastedNumbers[] = {"12.5",  "12,5",   "1.234",  "1,234",    "1.234,5", "1,234.5",
                                      "1\u202F234,5", "1,2,3", "0,125", "0.164", "-0,003", "1234.567"};
// Sizes each locale row's shown array to the number of pasted texts.
constexpr std::size_t kPastedNumberCount = std::size(kPastedNumbers);

// What the float edit shows after each of kPastedNumbers was pasted over
// its "9" and the edit was left; "9" and its decimals where it refused.
struct PasteRow {
    // The number locale the row runs under, given to USE_NUMBER_LOCALE.
    const char *locale;
    std::array<const char *, kPastedNumberCount> shown;
};

// Lets gtest print a row by its locale name.
void PrintTo(const PasteRow &row, std::ostream *out)
{
    *out << row.locale;
}

// Derives from TypedEditTest, so each locale row gets the same window, edits and recording hooks.
class PasteUnderLocale : public TypedEditTest, public ::testing::WithParamInterface<PasteRow>
{
};

} // namespace

// A '.' or ',' that cannot group thousands where it stands, in a text that
// holds no decimal separator of the locale, is the decimal separator of the
// place the number was copied from: the value stays the one the text shows.
// A separator that groups stays grouping; a text that could be read two
// ways, or that no number is, is refused and the edit keeps its text. No
// grouped number starts with 0, so "0,125" holds three decimals everywhere,
// one more than the edit takes: refused, never 125.
TEST_P(PasteUnderLocale, APastedNumberKeepsTheValueItShows)
{
    const PasteRow &row = GetParam();
    USE_NUMBER_LOCALE(scope, row.locale);
    edit->SetEditType(TEditTypes::etFloat);
    for (std::size_t i = 0; i < kPastedNumberCount; ++i) {
        SCOPED_TRACE(kPastedNumbers[i]);
        // Each text starts from a selected 9, so the paste replaces it; a refused paste leaves the
        // 9, shown as 9.00 or 9,00 after leaving.
        edit->SetText(QStringLiteral("9"));
        enter(edit);
        edit->selectAll();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(kPastedNumbers[i]));
        key(Qt::Key_V, Qt::ControlModifier);
        leave();
        EXPECT_EQ(edit->Text(), QString::fromUtf8(row.shown[i]));
    }
}

// Trace for EnUs: "1,234" has a comma that groups thousands and no dot, so it becomes 1234.00,
// while "1.234" has three decimals, one too many, and leaves 9.00. DeDe reads the same two texts
// the other way round. "-0,003" is refused under every locale.
INSTANTIATE_TEST_SUITE_P(
    Locales, PasteUnderLocale,
    ::testing::Values(
        PasteRow{NumberLocales::CUtf8,
                 {"12.50", "12.50", "9.00", "1234.00", "9.00", "1234.50", "9.00", "9.00", "9.00", "9.00", "9.00",
                  "9.00"}},
        PasteRow{NumberLocales::EnUs,
                 {"12.50", "12.50", "9.00", "1234.00", "9.00", "1234.50", "9.00", "9.00", "9.00", "9.00", "9.00",
                  "9.00"}},
        PasteRow{NumberLocales::DeDe,
                 {"12,50", "12,50", "1234,00", "9,00", "1234,50", "9,00", "9,00", "9,00", "9,00", "9,00", "9,00",
                  "9,00"}},
        // "1.234" could be German or English here: refused.
        PasteRow{NumberLocales::FrFr,
                 {"12,50", "12,50", "9,00", "9,00", "1234,50", "9,00", "1234,50", "9,00", "9,00", "9,00", "9,00",
                  "9,00"}}),
    NumberLocales::RowName<PasteRow>);

TEST_F(TypedEditTest, UpperCaseEditConvertsTypedAndPastedLetters)
{
    edit->SetCharCase(ecUpperCase);
    edit->SetEditMask(QStringLiteral("P\\CT/ll 9999/999999"));
    enter(edit);
    typeInto(QStringLiteral("ep2024"));
    // ecUpperCase turns the typed "ep" into EP before the letter positions of the mask take it.
    EXPECT_EQ(edit->EditText(), QStringLiteral("PCT/EP 2024/______"));

    other->SetCharCase(ecUpperCase);
    enter(other);
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    QTest::keyClick(other, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(other, QStringLiteral("d"));
    // The pasted "abc" and the typed d both come out in upper case.
    EXPECT_EQ(other->Text(), QStringLiteral("ABCD"));
}

TEST_F(TypedEditTest, FailureAfterAMaskChangeIsLoggedNotRaised)
{
    const QString logFile = TestEnvironment::freshDir(QStringLiteral("editlog")) + QStringLiteral("/Pay_ext.log");
    // The logger takes the failure of OnExit; it is stopped before the file is read.
    StartApplicationLogger(std::make_unique<TApplicationLogger>(logFile));
    edit->SetSaveText(false);
    // With SaveText off, the mask change runs OnExit, which throws here.
    edit->OnExit = [] { throw Exception(QStringLiteral("handler failed")); };
    // SetEditMask catches the exception; the mask still takes effect, as EditText shows.
    EXPECT_NO_THROW(edit->SetEditMask(QStringLiteral("000")));
    StopApplicationLogger();
    EXPECT_EQ(edit->EditText(), QStringLiteral("___"));
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The log line names the edit by the object name given in SetUp.
    EXPECT_TRUE(file.readAll().contains("Edit mask change of edtValue: handler failed"));
}

TEST_F(TypedEditTest, ClickInAMaskedEditSelectsTheCharacterUnderTheCaret)
{
    edit->SetEditMask(QStringLiteral("JQ99999999.9"));
    edit->SetText(QStringLiteral("JQ12345678.9"));
    enter(edit);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(70, 10));
    // A click selects one character rather than placing a bare caret.
    EXPECT_EQ(edit->selectedText().size(), 1);

    // The date mask always starts at its first position.
    other->SetEditMask(QStringLiteral("99.99.9999;1;_"));
    enter(other);
    QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(70, 10));
    // Wherever the click lands, this date mask selects position 0.
    EXPECT_EQ(other->selectionStart(), 0);
    EXPECT_EQ(other->selectedText().size(), 1);
}

namespace {

// Opens the edit's context menu and triggers the item `text`; answers
// whether the item was there and enabled.
bool triggerContextMenu(QWidget *target, const QString &text)
{
    // Set inside the timer callback; it has to run before sendEvent returns for triggered to be
    // reported.
    bool triggered = false;
    QTimer::singleShot(0, target, [&triggered, text] {
        // The menu is looked up as the active pop-up, not through the edit.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            // An item with the text that is disabled is left alone, so false means missing or
            // disabled.
            if (action->text() == text && action->isEnabled()) {
                action->trigger();
                triggered = true;
            }
        }
        // Closing the menu lets sendEvent return.
        menu->close();
    });
    // Never left open, whatever happens above.
    QTimer::singleShot(2000, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    // A mouse-reason event carrying the local point 5,5 and its global position.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &event);
    return triggered;
}

} // namespace

TEST_F(TypedEditTest, ContextMenuPasteAndDeleteTakeTheChecks)
{
    edit->SetEditType(TEditTypes::etEnumeration);
    edit->SetEnumerationChar(QStringLiteral("0123456789"));
    enter(edit);
    QGuiApplication::clipboard()->setText(QStringLiteral("12a"));
    EXPECT_TRUE(triggerContextMenu(edit, QStringLiteral("&Paste")));
    // The menu's Paste goes through the enumeration check: "12a" inserts nothing.
    EXPECT_EQ(edit->Text(), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    EXPECT_TRUE(triggerContextMenu(edit, QStringLiteral("&Paste")));
    EXPECT_EQ(edit->Text(), QStringLiteral("12"));

    // Delete in a masked edit blanks the positions instead of moving the rest.
    other->SetEditMask(QStringLiteral("JQ99999999.9"));
    other->SetText(QStringLiteral("JQ12345678.9"));
    enter(other);
    other->setSelection(2, 3);
    EXPECT_TRUE(triggerContextMenu(other, QStringLiteral("Delete")));
    // The three selected digits 123 become blanks, and 45678 keep their positions.
    EXPECT_EQ(other->EditText(), QStringLiteral("JQ___45678.9"));
}

TEST_F(TypedEditTest, SettingTheMaskInForceChangesNothing)
{
    edit->SetEditMask(QStringLiteral("P\\CT/ll 9999/99999"));
    enter(edit);
    typeInto(QStringLiteral("EP20"));
    int changes = 0;
    edit->OnChange = [&changes] { ++changes; };
    edit->SetEditMask(QStringLiteral("P\\CT/ll 9999/99999"));
    // Setting the same mask again fires no OnChange.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(edit->EditText(), QStringLiteral("PCT/EP 20__/_____"));
    // The typed "EP20" stays and the caret stays at 9, after the 20.
    EXPECT_EQ(edit->selectionStart(), 9);
}

TEST_F(TypedEditTest, MaskSwitchedWhileTypingKeepsTextAndCaret)
{
    // The application-number entry: a year from 2004 on takes six serial digits.
    const QString five = QStringLiteral("P\\CT/ll 9999/99999");
    const QString six = QStringLiteral("P\\CT/ll 9999/999999");
    edit->SetEditMask(five);
    // OnChange switches the mask from inside a change: the four characters from index 7, the year,
    // decide between five and six serial digits.
    edit->OnChange = [this, five, six] {
        const QString text = edit->Text();
        // The empty texts of both masks are passed over; with no year, toInt gives 0, which would
        // set the five-digit mask.
        if (text == QStringLiteral("PCT/       /     ") || text == QStringLiteral("PCT/       /      "))
            return;
        const int year = text.mid(7, 4).trimmed().toInt();
        edit->SetEditMask(year < 2004 ? five : six);
    };
    enter(edit);
    // Typing 2004 switches to the six-digit mask, and text and caret survive the switch so 123456
    // fills all six serial positions.
    typeInto(QStringLiteral("EP2004123456"));
    EXPECT_EQ(edit->EditMask(), six);
    EXPECT_EQ(edit->Text(), QStringLiteral("PCT/EP 2004/123456"));
}

TEST_F(TypedEditTest, TheSameMaskAfterAnotherTypeShowsItsLiteralsAgain)
{
    edit->SetEditMask(QStringLiteral("JQ99999999.9"));
    edit->SetEditType(TEditTypes::etInteger);
    // Though the mask text equals the stored one, the type becomes masked again and the literals
    // come back.
    edit->SetEditMask(QStringLiteral("JQ99999999.9"));
    EXPECT_EQ(edit->EditType(), TEditTypes::etMasked);
    EXPECT_EQ(edit->EditText(), QStringLiteral("JQ________._"));
}

TEST_F(TypedEditTest, AKeptValueLandsOnTheFirstInputPosition)
{
    edit->SetEditMask(QStringLiteral("P\\CT/ll 9999/99999"));
    edit->SetText(QStringLiteral("PCT/EP 2003/12345"));
    edit->SetEditMask(QStringLiteral("P\\CT/ll 9999/999999"));
    // The kept value fills from position 4, so the new sixth serial position stays a blank at the
    // end.
    EXPECT_EQ(edit->Text(), QStringLiteral("PCT/EP 2003/12345 "));
    // Without the focus the caret stands there and nothing is selected.
    EXPECT_EQ(edit->cursorPosition(), 4);
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(TypedEditTest, PublishedPropertiesByName)
{
    // Hint is split at the bar into tool tip and status tip.
    EXPECT_TRUE(edit->setProperty("Hint", QStringLiteral("Amount|The amount in euro")));
    EXPECT_EQ(edit->toolTip(), QStringLiteral("Amount"));
    EXPECT_EQ(edit->statusTip(), QStringLiteral("The amount in euro"));
    EXPECT_TRUE(edit->setProperty("EditMask", QStringLiteral("JQ9999999")));
    // Seven digit positions show as JQ followed by seven blanks.
    EXPECT_EQ(edit->property("Text").toString(), QStringLiteral("JQ       "));
    // Te3_Edit is found to inherit TAlignEdit by class name, and Hint is already a property of the
    // plain TAlignEdit.
    EXPECT_TRUE(InheritsFromName(edit->metaObject(), QStringLiteral("TAlignEdit")));
    TAlignEdit bare(window.get());
    EXPECT_TRUE(bare.setProperty("Hint", QStringLiteral("x")));
}

TEST_F(TypedEditTest, EscInAModifiedMaskedEditIsNotTheDialogsCancel)
{
    QDialog dialog;
    auto *field = new Te3_Edit(&dialog);
    field->SetEditMask(QStringLiteral("000"));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 5000));
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, QStringLiteral("12"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // The first Escape undoes the typed 12 and is kept from the dialog, which stays open.
    EXPECT_EQ(field->EditText(), QStringLiteral("___"));
    // Nothing left to undo: Esc goes on to the dialog.
    QTest::keyClick(field, Qt::Key_Escape);
    // With nothing left to undo, the second Escape reaches the dialog, which rejects and hides.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(TypedEditTest, APasswordCharHidesTheTextAndKeepsItOffTheClipboard)
{
    edit->SetPasswordChar(u'*');
    // A password char switches the echo mode to Password.
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    edit->SetText(QStringLiteral("s3cret"));
    enter(edit);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    edit->selectAll();
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    key(Qt::Key_X, Qt::ControlModifier);
    // Neither copy nor cut changes the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    typeInto(QStringLiteral("new"));
    EXPECT_EQ(edit->Text(), QStringLiteral("new"));

    // A masked password edit keeps its cut text off the clipboard too.
    edit->SetEditType(TEditTypes::etMasked);
    edit->SetEditMask(QStringLiteral("0000;1;_"));
    edit->SetText(QStringLiteral("1234"));
    edit->selectAll();
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    // A null QChar turns the password mode off again.
    edit->SetPasswordChar(QChar());
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
}

// Ctrl and a letter that a Windows edit has no use for belongs to the
// window's shortcuts also while an edit has the focus (Qt's X11 key scheme
// would give Ctrl+E and Ctrl+U to the edit as Emacs keys; run under xcb to
// see it); the edit keeps select all, copy, paste, cut and undo.
TEST_F(TypedEditTest, WindowShortcutsTakeTheControlLettersAnEditDoesNotOwn)
{
    const struct
    {
        Qt::Key key;
        // True when Ctrl with this letter should fire a window action rather than be kept by the
        // edit.
        bool windowTakesIt;
    } cases[] = {{Qt::Key_E, true},  {Qt::Key_D, true},  {Qt::Key_K, true},  {Qt::Key_U, true},
                 {Qt::Key_N, true},  {Qt::Key_A, false}, {Qt::Key_C, false}, {Qt::Key_V, false},
                 {Qt::Key_X, false}, {Qt::Key_Z, false}};
    edit->SetText(QStringLiteral("12"));
    enter(edit);
    for (const auto &c : cases) {
        const QKeySequence sequence(Qt::CTRL | c.key);
        QKeyEvent override(QEvent::ShortcutOverride, c.key, Qt::ControlModifier);
        // Starts out ignored, so an accept can only come from the edit.
        override.ignore();
        QApplication::sendEvent(edit, &override);
        // An edit that accepts ShortcutOverride keeps the key as a key press; one that ignores it
        // leaves the key to the window's shortcuts.
        EXPECT_EQ(override.isAccepted(), !c.windowTakesIt) << sequence.toString().toStdString();

        // A fresh action for each case, removed again, so the next case sees only its own
        // shortcut.
        QAction action(window.get());
        action.setShortcut(sequence);
        window->addAction(&action);
        int triggered = 0;
        QObject::connect(&action, &QAction::triggered, [&triggered] { ++triggered; });
        key(c.key, Qt::ControlModifier);
        // Ctrl+A, C, V, X and Z stay with the edit, so their actions never fire.
        EXPECT_EQ(triggered, c.windowTakesIt ? 1 : 0) << sequence.toString().toStdString();
        window->removeAction(&action);
    }
}

class TypedEditRealX : public TypedEditTest
{
protected:
    void SetUp() override
    {
        // Runs before the window is built.
        REQUIRE_REAL_X();
        TypedEditTest::SetUp();
    }
};

// A single-line edit never takes a line break or another control character
// from the clipboard or the primary selection: in a text they become single
// blanks; where the type takes no blank those at the ends are left out, and
// one between two characters refuses the paste rather than join two values.
// A real Ctrl+V of a text longer than the line holds: nothing of it is
// taken, and a key typed afterwards (which a full line would refuse) is.
TEST_F(TypedEditRealX, APasteLongerThanTheLineIsRefusedWhole)
{
    ASSERT_TRUE(RealX::ShowActive(window.get()));
    // Real shift+Tab from other moves the focus to the edit under test.
    ASSERT_TRUE(RealX::MoveFocus(window.get(), other, QStringLiteral("shift+Tab"), edit));
    // 32,768 characters, one more than the line holds.
    QGuiApplication::clipboard()->setText(QString(32768, u'p'));
    RealX::Keys(QStringLiteral("ctrl+v"));
    RealX::Type(QStringLiteral("x"));
    // The failure message gives only the size, not the whole text.
    EXPECT_TRUE(RealX::WaitFor([&] { return edit->EditText() == QLatin1String("x"); }))
        << edit->EditText().size() << " characters";
}

TEST_F(TypedEditRealX, PastedLineBreaksBecomeBlanksOrAreLeftOut)
{
    ASSERT_TRUE(RealX::ShowActive(window.get()));
    struct Kind {
        const char *name;
        std::function<void(Te3_Edit &)> setUp;
        QString pasted;
        QString shown;
    };
    // In text, each of \r\n, \n, \t and \r becomes one blank, \r\n counting as one break. Integer:
    // the breaks at the ends are left out, giving 123. A break between 12 and 3, or between 12.5
    // and 3, refuses the whole paste.
    const Kind kinds[] = {
        {"text", [](Te3_Edit &) {}, QStringLiteral("Owner\r\nError\nLtd\tX\r"), QStringLiteral("Owner Error Ltd X ")},
        {"integer", [](Te3_Edit &e) { e.SetEditType(TEditTypes::etInteger); }, QStringLiteral("\r\n123\n"),
         QStringLiteral("123")},
        {"integer on two lines", [](Te3_Edit &e) { e.SetEditType(TEditTypes::etInteger); },
         QStringLiteral("12\r\n3\n"), QString()},
        {"float on two lines", [](Te3_Edit &e) { e.SetEditType(TEditTypes::etFloat); }, QStringLiteral("12.5\n3"),
         QString()},
        {"masked", [](Te3_Edit &e) { e.SetEditMask(QStringLiteral("JQ99999999.9")); },
         QStringLiteral("\r\n12345678.9\r\n"), QStringLiteral("JQ12345678.9")},
    };
    struct Way {
        const char *name;
        QClipboard::Mode mode;
        std::function<void(Te3_Edit &)> paste;
    };
    // Middle click pastes the primary selection, so that way sets the Selection mode.
    const Way ways[] = {
        {"Ctrl+V", QClipboard::Clipboard, [](Te3_Edit &) { RealX::Keys(QStringLiteral("ctrl+v")); }},
        {"Shift+Insert", QClipboard::Clipboard, [](Te3_Edit &) { RealX::Keys(QStringLiteral("shift+Insert")); }},
        {"middle click", QClipboard::Selection,
         [](Te3_Edit &e) { RealX::Click(&e, QPoint(2, e.height() / 2), 2); }},
    };
    for (const Kind &kind : kinds) {
        for (const Way &way : ways) {
            SCOPED_TRACE(testing::Message() << kind.name << " by " << way.name);
            // Resetting to an empty string edit first lets each kind's setUp start from the same
            // edit.
            edit->SetEditType(TEditTypes::etString);
            edit->SetText(QString());
            kind.setUp(*edit);
            ASSERT_TRUE(RealX::MoveFocus(window.get(), other, QStringLiteral("shift+Tab"), edit));
            // Home puts the caret at the start before the paste.
            RealX::Keys(QStringLiteral("Home"));
            // Put there last: a selection made on the way takes the primary one.
            QGuiApplication::clipboard()->setText(kind.pasted, way.mode);
            way.paste(*edit);
            EXPECT_TRUE(RealX::WaitFor([&] { return edit->EditText() == kind.shown; }))
                << edit->EditText().toStdString();
        }
    }
}
