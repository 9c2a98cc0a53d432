/*
 * Tests the number typing rules in two layers: TRegNoRules alone, fed key by key through typed,
 * and Te3_RegNoEdit inside a shown window, driven with real key events. The rule tests check text
 * and selection after each key sequence, the rnmCDS length change, separator handling and what
 * InvalidOnLeave does. The edit tests start with focus on a second edit, so each test can enter
 * the number edit by tab. They then check the selection on entering, Tab inside the edit,
 * restoring on leaving, a mode change, paste and delete.
 */
#include "ActiveWindow.h"
#include "RegNoRules.h"
#include "Te3_Edit.h"
#include "Te3_RegNoEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Applies each key to the copied state in turn, turning '<' into Backspace; the rules object is
// changed as well, and later tests read that (RegNoLength, VisibleCheckDigit).
TEditState typed(TRegNoRules &rules, TEditState state, const QString &keys)
{
    for (const QChar key : keys)
        rules.TypeKey(state, key == QLatin1Char('<') ? EditKeys::Backspace : key, true);
    return state;
}

// An eleven-digit number of the kind rnmESPBC whose check fails.
QString failingEspbcNumber()
{
    // Tries 123456789 followed by two zero-padded digits from 01 up to 99 (check 7 gives
    // 12345678907) and returns the first number CheckRegNo rejects; an empty result means all 99
    // passed, which the caller asserts against.
    for (int check = 1; check < 100; ++check) {
        const QString number = QStringLiteral("123456789%1").arg(check, 2, 10, QLatin1Char('0'));
        if (!CheckRegNo(number, TRegNoMode::rnmESPBC))
            return number;
    }
    return {};
}

// --- typing, free of widgets -----------------------------------------------

TEST(RegNoRulesTest, TypedKeysGiveTheShownTextAndSelection)
{
    const struct {
        TRegNoMode mode;
        bool verify;
        const char *text;
        int selStart;
        int selLength;
        const char *keys; // '<' is Backspace
        const char *result;
        int resultStart;
        int resultLength;
    } cases[] = {
        // The number part selected in a new edit; the check digit of 1234 is 4.
        {TRegNoMode::rnmNone, true, "0.0", 0, 1, "1234", "1234.0", 4, 0},
        {TRegNoMode::rnmNone, true, "1234.0", 4, 0, ".", "1234.0", 5, 1},
        // A typed check digit stays selected, a wrong one becomes the placeholder.
        {TRegNoMode::rnmNone, true, "1234.0", 4, 0, ".4", "1234.4", 5, 1},
        {TRegNoMode::rnmNone, true, "1234.0", 4, 0, ".5", "1234.0", 5, 1},
        // A full number part jumps to the check part.
        {TRegNoMode::rnmNone, true, "0.0", 0, 1, "12345", "12345.0", 6, 1},
        // Letters and a sixth digit do not fit.
        {TRegNoMode::rnmNone, true, "1234.0", 4, 0, "a", "1234.0", 4, 0},
        {TRegNoMode::rnmNone, true, "12345.0", 5, 0, "6", "12345.0", 6, 1},
        // Deleting the whole number part leaves 0, the separator and the check part.
        {TRegNoMode::rnmNone, true, "1234.4", 0, 4, "<", "0.4", 0, 1},
        // Without Verify any check digit stays.
        {TRegNoMode::rnmNone, false, "1234.0", 4, 0, ".5", "1234.5", 5, 1},
        // rnmCDS: a further digit hides the check digit and lengthens the number.
        {TRegNoMode::rnmCDS, true, "12345.0", 5, 0, "6", "123456", 6, 0},
        {TRegNoMode::rnmCDS, true, "12345.0", 5, 0, "6<", "12345.0", 5, 0},
        {TRegNoMode::rnmCDS, true, "12345.0", 5, 0, "6<.5", "12345.5", 7, 0},
        {TRegNoMode::rnmCDS, true, "12345.0", 5, 0, "6<.3", "12345.0", 7, 0},
        // The separator of rnmESDNI and a letter for its check part.
        {TRegNoMode::rnmESDNI, true, "0-T", 0, 1, "1-", "1-T", 2, 1},
        {TRegNoMode::rnmESDNI, true, "1-T", 2, 1, "r", "1-R", 2, 1},
        {TRegNoMode::rnmESDNI, true, "1-T", 2, 1, "x", "1-T", 2, 1},
        {TRegNoMode::rnmESDNI, true, "1-T", 3, 0, "R", "1-T", 3, 0},
    };
    // A fresh rules object per case, since typing can change its state (the rnmCDS rows change
    // RegNoLength and VisibleCheckDigit), which would otherwise carry into the next row.
    for (const auto &c : cases) {
        TRegNoRules rules;
        rules.Mode = c.mode;
        rules.Verify = c.verify;
        const TEditState state = typed(rules, {QString::fromLatin1(c.text), c.selStart, c.selLength},
                                       QString::fromLatin1(c.keys));
        // Each message names the starting text and keys, so a failing row can be found.
        EXPECT_EQ(state.text, QString::fromLatin1(c.result)) << c.text << " + " << c.keys;
        EXPECT_EQ(state.selStart, c.resultStart) << c.text << " + " << c.keys;
        EXPECT_EQ(state.selLength, c.resultLength) << c.text << " + " << c.keys;
    }
}

TEST(RegNoRulesTest, CdsLengthAndCheckDigitFollowTheNumber)
{
    TRegNoRules rules;
    rules.Mode = TRegNoMode::rnmCDS;
    // A sixth digit after 12345 hides the check digit and lets the number run to seven digits.
    TEditState state = typed(rules, {QStringLiteral("12345.0"), 5, 0}, QStringLiteral("6"));
    EXPECT_FALSE(rules.VisibleCheckDigit);
    EXPECT_EQ(rules.RegNoLength, 7);
    EXPECT_EQ(rules.MaxLength(), 7);
    state = typed(rules, state, QStringLiteral("7"));
    EXPECT_EQ(state.text, QStringLiteral("1234567"));
    state = typed(rules, state, QStringLiteral("8"));
    EXPECT_EQ(state.text, QStringLiteral("1234567")) << "seven digits at the most";
    // Two Backspaces take the number back to five digits and bring the check digit back; five
    // digits, the separator and the check digit still make 7.
    state = typed(rules, state, QStringLiteral("<<"));
    EXPECT_TRUE(rules.VisibleCheckDigit);
    EXPECT_EQ(rules.RegNoLength, 5);
    EXPECT_EQ(rules.MaxLength(), 7) << "the check digit can be typed again";
}

TEST(RegNoRulesTest, KindsWithoutSeparatorNeverGetOne)
{
    TRegNoRules rules;
    rules.Mode = TRegNoMode::rnmESPBC;
    rules.VisibleCheckDigit = false;
    rules.RegNoLength = 11;
    // The '.' is dropped rather than turned into a separator, and no null character is left in its
    // place.
    TEditState state = typed(rules, {QStringLiteral("0"), 0, 1}, QStringLiteral("12."));
    EXPECT_EQ(state.text, QStringLiteral("12"));
    EXPECT_FALSE(state.text.contains(QChar()));

    const QString failing = failingEspbcNumber();
    ASSERT_FALSE(failing.isEmpty());
    // All eleven digits of the failing number are typed onto a selected 0; the text ends as 0,
    // with that 0 selected again.
    state = typed(rules, {QStringLiteral("0"), 0, 1}, failing);
    EXPECT_EQ(state.text, QStringLiteral("0")) << "eleven digits that fail become 0";
    EXPECT_EQ(state.selLength, 1);
}

TEST(RegNoRulesTest, LeavingWithAFailingNumberRestoresTheSavedText)
{
    TRegNoRules rules;
    rules.SavedText = QStringLiteral("1234.4");
    QString text = QStringLiteral("1235.4");
    int reported = 0;
    // 1235 does not have check digit 4, so leaving passes error 2 to the callback, returns it, and
    // puts SavedText back into text.
    EXPECT_EQ(rules.InvalidOnLeave(text, [&](int Error, bool &) { reported = Error; }), 2);
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(text, QStringLiteral("1234.4"));

    text = QStringLiteral("1235.4");
    // A callback that clears PreviosValue keeps the typed number and only resets its check part to
    // 0, instead of restoring the saved text.
    rules.InvalidOnLeave(text, [](int, bool &PreviosValue) { PreviosValue = false; });
    EXPECT_EQ(text, QStringLiteral("1235.0"));

    rules.Verify = false;
    text = QStringLiteral("1235.4");
    // With Verify off, the result is 0 and the callback must never run.
    EXPECT_EQ(rules.InvalidOnLeave(text, [&](int, bool &) { ADD_FAILURE(); }), 0);
}

// --- the edit --------------------------------------------------------------

class RegNoEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window owns both edits as children, so the unique_ptr frees all three at the end of
        // each test.
        window = std::make_unique<QWidget>();
        window->resize(300, 100);
        edit = new Te3_RegNoEdit(window.get());
        edit->setGeometry(10, 10, 121, 21);
        other = new Te3_Edit(window.get());
        other->setGeometry(10, 50, 121, 21);
        // Edit comes before other in tab order, so a Tab out of the check part lands on other.
        QWidget::setTabOrder(edit, other);
        ASSERT_TRUE(ShowActive(*window));
        // Focus starts on other, so each test can enter the number edit with a tab reason.
        other->setFocus(Qt::OtherFocusReason);
    }

    std::unique_ptr<QWidget> window;
    Te3_RegNoEdit *edit = nullptr;
    Te3_Edit *other = nullptr;
};

TEST_F(RegNoEditTest, TypingAfterTabGivesTheCheckedNumber)
{
    EXPECT_EQ(edit->Text(), QStringLiteral("0.0"));
    // Entering by tab selects the number part, here the single 0 of 0.0.
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("0"));
    QTest::keyClicks(edit, QStringLiteral("1234.4"));
    EXPECT_EQ(edit->Text(), QStringLiteral("1234.4"));
    other->setFocus(Qt::TabFocusReason);
    // Leaving and entering again stores the now valid text as SavedText.
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->SavedText(), QStringLiteral("1234.4")) << "a valid number is kept on entering";
}

TEST_F(RegNoEditTest, TabInTheNumberPartStepsIntoTheCheckPartWithoutLeaving)
{
    int exits = 0;
    edit->OnExit = [&exits] { ++exits; };
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, QStringLiteral("1234"));
    // Tab inside the number part moves the selection to the check part at index 5, just past
    // "1234.", while keeping focus and firing no OnExit.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("0"));
    EXPECT_EQ(edit->selectionStart(), 5);
    EXPECT_EQ(exits, 0);
    QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234"));
    // The first Tab steps to the check part again and the second leaves for other, so OnExit runs
    // exactly once.
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits, 1);
}

TEST_F(RegNoEditTest, LeavingWithAWrongNumberReportsErrorTwoAndRestores)
{
    edit->SetText(QStringLiteral("1234.4"));
    QList<int> errors;
    edit->OnInvalidRegNo = [&errors](int Error, bool &) { errors.append(Error); };
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, QStringLiteral("1235"));
    // The check part of the changed number was already put back to 0; a
    // typed 4 is refused as a wrong check digit would be.
    EXPECT_EQ(edit->Text(), QStringLiteral("1235.0"));
    // Leaving with 1235.0 reports error 2 once and brings back 1234.4, the text the edit had on
    // entering.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(errors, QList<int>({2}));
    EXPECT_EQ(edit->Text(), QStringLiteral("1234.4"));
}

TEST_F(RegNoEditTest, ChangingTheKindForgetsTheOldNumber)
{
    edit->SetText(QStringLiteral("1234.4"));
    // Switching to rnmESDNI resets the text to 0-T and the length to 8 and drops the saved number,
    // so leaving cannot bring back 1234.4.
    edit->SetInputMode(TRegNoMode::rnmESDNI);
    EXPECT_EQ(edit->Text(), QStringLiteral("0-T"));
    EXPECT_EQ(edit->RegNoLength(), 8);
    EXPECT_NE(edit->SavedText(), QStringLiteral("1234.4"));
    edit->setFocus(Qt::TabFocusReason);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_NE(edit->Text(), QStringLiteral("1234.4"));
}

TEST_F(RegNoEditTest, PasteAndDeleteTakeTheNumberRules)
{
    edit->SetText(QStringLiteral("1234.4"));
    edit->setFocus(Qt::TabFocusReason);
    // Position 4 is just before the separator; Delete there leaves the text as it was.
    edit->setCursorPosition(4);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), QStringLiteral("1234.4")) << "the separator stays";
    // Puts ab on the system clipboard; pasting it at position 2 changes nothing, since letters do
    // not fit the number part.
    QGuiApplication::clipboard()->setText(QStringLiteral("ab"));
    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), QStringLiteral("1234.4"));
}

} // namespace
