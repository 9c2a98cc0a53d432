/*
 * Tests TEditMask and TMaskEditor. TEditMask parses a mask text into input positions, literals, a
 * save-literals flag and a blank character, and converts between a value and the window text
 * shown. TMaskEditor applies typing, deleting, caret moves, paste and cut to a TMaskEditState of
 * text, selection start and selection length. Most tests are tables of rows run in a loop, with
 * SCOPED_TRACE naming the failing row. Editor tests start from enteredEmpty and feed keys through
 * play. The editor is built over the mask for each call, and the state carries everything that
 * changes.
 */
#include "EditMask.h"
#include "MaskEditor.h"

#include <gtest/gtest.h>

namespace {

// Masks shared by the tables. After ';' the field part sets whether literals are saved and, after
// the second ';', the blank: the date saves them and blanks with '_', while kStates saves none and
// blanks with a space.
const QString kAppNumber = QStringLiteral("JQ99999999.9");
const QString kPctSix = QStringLiteral("P\\CT/ll 9999/999999");
const QString kDate = QStringLiteral("99.99.9999;1;_");
const QString kStates = QStringLiteral("999;0; ");

// An edit just entered with an empty value: the caret on the first input
// position.
TMaskEditState enteredEmpty(const TEditMask &mask)
{
    // The window text for an empty value is the literals with blanks in every input position.
    // CaretAfterTextSet then places the caret; for kPctSix that is position 4, just after PCT/.
    TMaskEditState state{mask.WindowTextFor(QString()), 0, 0};
    TMaskEditor(mask).CaretAfterTextSet(state);
    return state;
}

// Plays `keys` on the editor: plain characters are typed; {bs}, {del},
// {left}, {right}, {home} and {end} are the keys of those names, {all} is
// Ctrl+A (the whole text selected). Answers how many typed characters were
// refused.
int play(const TEditMask &mask, TMaskEditState &state, const QString &keys)
{
    const TMaskEditor editor(mask);
    int refused = 0;
    // Reads keys left to right. A '{' takes everything up to the next '}' as a key name, and the
    // loop resumes after the '}'.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys.at(i) == QLatin1Char('{')) {
            const qsizetype close = keys.indexOf(QLatin1Char('}'), i);
            const QString name = keys.mid(i + 1, close - i - 1);
            i = close;
            // {all} sets the selection directly, from 0 over the whole text, without calling the
            // editor. An unknown name fails the test, but playing goes on.
            if (name == QLatin1String("bs"))
                editor.Backspace(state);
            else if (name == QLatin1String("del"))
                editor.Delete(state);
            else if (name == QLatin1String("left"))
                editor.MoveLeft(state);
            else if (name == QLatin1String("right"))
                editor.MoveRight(state);
            else if (name == QLatin1String("home"))
                editor.MoveHome(state);
            else if (name == QLatin1String("end"))
                editor.MoveEnd(state);
            else if (name == QLatin1String("all"))
                state = {state.text, 0, static_cast<int>(state.text.size())};
            else
                ADD_FAILURE() << "unknown key " << name.toStdString();
            continue;
        }
        // Only refusals are counted; where the caret goes after an accepted character is up to the
        // editor.
        if (!editor.TypeChar(state, keys.at(i)))
            ++refused;
    }
    return refused;
}

} // namespace

// PositionCount counts every character of the window text, literals included, but not the field
// part or the case directives. kPctSix has 18: PCT/ (4), ll (2), a space, four digits, a slash and
// six digits. A '0' as the first field turns literal saving off, and the blank is '_' unless the
// second field gives another.
TEST(EditMask, FieldsOfTheMaskText)
{
    struct Row
    {
        QString mask;
        int positions;
        bool savesLiterals;
        QChar blank;
    };
    const Row rows[] = {
        {kAppNumber, 12, true, QLatin1Char('_')},
        {kStates, 3, false, QLatin1Char(' ')},
        {kDate, 10, true, QLatin1Char('_')},
        {kPctSix, 18, true, QLatin1Char('_')},
        {QStringLiteral("P\\CT/ll 9999/99999"), 17, true, QLatin1Char('_')},
        {QStringLiteral("JQ9999999"), 9, true, QLatin1Char('_')},
        {QStringLiteral("BP000"), 5, true, QLatin1Char('_')},
        {QStringLiteral("999;"), 3, true, QLatin1Char('_')},
        {QStringLiteral("999;0"), 3, false, QLatin1Char('_')},
        // Too short for a field part: the ';' is a literal.
        {QStringLiteral("9;0"), 3, true, QLatin1Char('_')},
        // An escaped ';' is a literal; the next one separates.
        {QStringLiteral("99\\;0;0"), 4, false, QLatin1Char('_')},
        // Directives take no position.
        {QStringLiteral(">LL<ll<>!LL"), 6, true, QLatin1Char('_')},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mask.toStdString());
        const TEditMask mask(row.mask);
        EXPECT_EQ(mask.PositionCount(), row.positions);
        EXPECT_EQ(mask.SavesLiterals(), row.savesLiterals);
        EXPECT_EQ(mask.Blank(), row.blank);
    }
}

TEST(EditMask, LiteralsOfThePattern)
{
    const TEditMask pct(kPctSix);
    EXPECT_EQ(pct.FormatValue(QString()), QStringLiteral("PCT/__ ____/______"));
    // '/' stays a slash; ':' is the time separator in force.
    const TEditMask time(QStringLiteral("99:99"), QLatin1Char('.'));
    EXPECT_EQ(time.FormatValue(QStringLiteral("1230")), QStringLiteral("12.30"));
    EXPECT_TRUE(pct.IsLiteral(0));
    EXPECT_EQ(pct.LiteralAt(1), QLatin1Char('C'));
    // IsLiteral, LiteralAt and PatternCharAt index the window text. Position 1 is the escaped C,
    // and position 4 is the first l after PCT/.
    EXPECT_EQ(pct.PatternCharAt(4), QLatin1Char('l'));
    EXPECT_EQ(TEditMask(QStringLiteral("\\0\\\\9")).FormatValue(QStringLiteral("5")), QStringLiteral("0\\5"));
}

// Each row writes a value, checks the window text it gives and reads the value back. Blanks show
// as the blank character in the window and as spaces in the value read. A group's extra characters
// are dropped, so JQ123456789.1 keeps eight digits. A short group is padded before the next
// literal, so 1.2.2024 gives 1_.2_.2024. Without saved literals, kStates reads back 12 without its
// blank.
TEST(EditMask, ValueAndWindowTextConversions)
{
    struct Row
    {
        QString mask;
        QString value;     // written as Text
        QString window;    // the window text that gives
        QString text;      // Text read back
    };
    const Row rows[] = {
        {kAppNumber, QString(), QStringLiteral("JQ________._"), QStringLiteral("JQ        . ")},
        {kAppNumber, QStringLiteral("JQ12345678.9"), QStringLiteral("JQ12345678.9"), QStringLiteral("JQ12345678.9")},
        {kAppNumber, QStringLiteral("JQ1234    . "), QStringLiteral("JQ1234____._"), QStringLiteral("JQ1234    . ")},
        {kAppNumber, QStringLiteral("JQ123456789.1"), QStringLiteral("JQ12345678.1"), QStringLiteral("JQ12345678.1")},
        {kAppNumber, QStringLiteral("JQ1.5"), QStringLiteral("JQ1_______.5"), QStringLiteral("JQ1       .5")},
        {kStates, QStringLiteral("12"), QStringLiteral("12 "), QStringLiteral("12")},
        {kStates, QStringLiteral("1234"), QStringLiteral("123"), QStringLiteral("123")},
        {kDate, QStringLiteral("01.02.2024"), QStringLiteral("01.02.2024"), QStringLiteral("01.02.2024")},
        {kDate, QStringLiteral("1.2.2024"), QStringLiteral("1_.2_.2024"), QStringLiteral("1 .2 .2024")},
        {kPctSix, QStringLiteral("PCT/EP 2024/12345"), QStringLiteral("PCT/EP 2024/12345_"),
         QStringLiteral("PCT/EP 2024/12345 ")},
        {kPctSix, QStringLiteral("PCT/       /      "), QStringLiteral("PCT/__ ____/______"),
         QStringLiteral("PCT/       /      ")},
        // Right alignment: the value's last character on the last position.
        {QStringLiteral("!9999;0;_"), QStringLiteral("12"), QStringLiteral("__12"), QStringLiteral("12")},
        {QStringLiteral("!99-99"), QStringLiteral("12-3"), QStringLiteral("12-_3"), QStringLiteral("12- 3")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mask.toStdString() + " <- \"" + row.value.toStdString() + "\"");
        const TEditMask mask(row.mask);
        const QString window = mask.WindowTextFor(row.value);
        EXPECT_EQ(window, row.window);
        EXPECT_EQ(mask.ValueText(window), row.text);
    }
}

// RemoveFormat drops literals and turns blanks into spaces, trimming only at the aligned end. The
// blank after '.' goes for the left-aligned application number, and the leading blank goes for the
// right-aligned !9999, while the inner ones stay.
TEST(EditMask, RemoveFormatStripsTheAlignedEnd)
{
    EXPECT_EQ(TEditMask(kAppNumber).RemoveFormat(QStringLiteral("JQ12__5678._")), QStringLiteral("12  5678"));
    EXPECT_EQ(TEditMask(QStringLiteral("!9999")).RemoveFormat(QStringLiteral("_1_2")), QStringLiteral("1 2"));
}

// FindBlank answers whether every required position is filled, and sets pos to the first one that
// is not, or -1. A window shorter than the mask counts as blank from its end, so 000 with window 1
// gives pos 1.
TEST(EditMask, FindBlankReportsTheFirstRequiredPosition)
{
    struct Row
    {
        QString mask;
        QString window;
        bool complete;
        int pos;
    };
    const Row rows[] = {
        {QStringLiteral("000"), QStringLiteral("12_"), false, 2},
        {QStringLiteral("000"), QStringLiteral("123"), true, -1},
        {QStringLiteral("000"), QStringLiteral("1 3"), false, 1},
        {QStringLiteral("000"), QStringLiteral("1"), false, 1},
        // Optional positions may stay blank.
        {kAppNumber, QStringLiteral("JQ1234____._"), true, -1},
        {QStringLiteral("BP000"), QStringLiteral("BP0_1"), false, 3},
        // A space fills a 'C' position but no other required one.
        {QStringLiteral("CC"), QStringLiteral("a "), true, -1},
        {QStringLiteral("LL"), QStringLiteral("a "), false, 1},
        {QStringLiteral("AA"), QStringLiteral("_1"), false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mask.toStdString() + " \"" + row.window.toStdString() + "\"");
        int pos = -1;
        EXPECT_EQ(TEditMask(row.mask).FindBlank(row.window, pos), row.complete);
        EXPECT_EQ(pos, row.pos);
    }
}

// Each row starts from an empty edit, plays the keys, and checks the window text, the caret and
// the count of refused characters. For example, with kAppNumber and 12a, the 1 and 2 fill
// positions 2 and 3, the letter is refused at a digit position, and the caret stays on 4.
TEST(MaskEditor, TypedSequences)
{
    struct Row
    {
        QString mask;
        QString keys;
        QString window;
        int caret;
        int refused;
    };
    const Row rows[] = {
        // The caret skips the '.' of the application number.
        {kAppNumber, QStringLiteral("123456789"), QStringLiteral("JQ12345678.9"), 12, 0},
        // Typing the next literal jumps to the position after it.
        {kAppNumber, QStringLiteral("1234."), QStringLiteral("JQ1234____._"), 11, 0},
        {kAppNumber, QStringLiteral("1234.5"), QStringLiteral("JQ1234____.5"), 12, 0},
        {kAppNumber, QStringLiteral("12a"), QStringLiteral("JQ12______._"), 4, 1},
        // Past the last position nothing more is taken.
        {kAppNumber, QStringLiteral("1234567891"), QStringLiteral("JQ12345678.9"), 12, 1},
        {kStates, QStringLiteral("12"), QStringLiteral("12 "), 2, 0},
        {kDate, QStringLiteral("01022024"), QStringLiteral("01.02.2024"), 10, 0},
        {kDate, QStringLiteral("1.2."), QStringLiteral("1_.2_.____"), 6, 0},
        // A separator typed after the group that the caret stepped over
        // belongs to the literal passed.
        {kDate, QStringLiteral("01.06.2027"), QStringLiteral("01.06.2027"), 10, 0},
        {kDate, QStringLiteral("01.6.2027"), QStringLiteral("01.6_.2027"), 10, 0},
        {kAppNumber, QStringLiteral("12345678.9"), QStringLiteral("JQ12345678.9"), 12, 0},
        {kPctSix, QStringLiteral("EP 2024/123456"), QStringLiteral("PCT/EP 2024/123456"), 18, 0},
        {kPctSix, QStringLiteral("EP2024123456"), QStringLiteral("PCT/EP 2024/123456"), 18, 0},
        {kPctSix, QStringLiteral("E1"), QStringLiteral("PCT/E_ ____/______"), 5, 1},
        // Case directives act on the positions after them.
        {QStringLiteral(">LL<ll<>LL"), QStringLiteral("abCDeF"), QStringLiteral("ABcdeF"), 6, 0},
        {QStringLiteral("###"), QStringLiteral("+ -"), QStringLiteral("+ -"), 3, 0},
        {QStringLiteral("aAc"), QStringLiteral("1b?"), QStringLiteral("1b?"), 3, 0},
        // Backspace steps back over literals and blanks the input position.
        {kDate, QStringLiteral("0102{bs}"), QStringLiteral("01.0_.____"), 4, 0},
        {kDate, QStringLiteral("0102{bs}{bs}{bs}"), QStringLiteral("0_.__.____"), 1, 0},
        {kDate, QStringLiteral("{bs}"), QStringLiteral("__.__.____"), 0, 0},
        {kAppNumber, QStringLiteral("{bs}"), QStringLiteral("JQ________._"), 2, 0},
        // Ctrl+A Backspace blanks it all; typing starts at the first input position.
        {kAppNumber, QStringLiteral("12345678{all}{bs}7"), QStringLiteral("JQ7_______._"), 3, 0},
        // Delete blanks in place; a literal stays.
        {kDate, QStringLiteral("01022024{home}{del}"), QStringLiteral("_1.02.2024"), 0, 0},
        {kAppNumber, QStringLiteral("123456789{home}{del}"), QStringLiteral("JQ12345678.9"), 0, 0},
        {kAppNumber, QStringLiteral("123456789{left}{left}{del}"), QStringLiteral("JQ1234567_.9"), 9, 0},
        // Arrows skip literals; Home may leave the caret on one, where
        // typing takes the literal and moves on.
        {kAppNumber, QStringLiteral("12345678{right}{left}{left}"), QStringLiteral("JQ12345678._"), 9, 0},
        {kAppNumber, QStringLiteral("{home}5"), QStringLiteral("JQ________._"), 2, 0},
        {kAppNumber, QStringLiteral("{end}{left}7"), QStringLiteral("JQ________.7"), 12, 0},
        {kAppNumber, QStringLiteral("{home}{left}"), QStringLiteral("JQ________._"), 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mask.toStdString() + " keys " + row.keys.toStdString());
        const TEditMask mask(row.mask);
        // Every row gets its own freshly entered state, so no row depends on another.
        TMaskEditState state = enteredEmpty(mask);
        EXPECT_EQ(play(mask, state, row.keys), row.refused);
        EXPECT_EQ(state.text, row.window);
        EXPECT_EQ(state.selStart, row.caret);
        // Overwrite mode: the character under the caret is selected.
        EXPECT_EQ(state.selLength, row.caret < mask.PositionCount() ? 1 : 0);
    }
}

// For kPctSix the caret skips PCT/ and selects the single character at position 4.
TEST(MaskEditor, EnteringPutsTheCaretOnTheFirstInputPosition)
{
    const TEditMask mask(kPctSix);
    const TMaskEditState state = enteredEmpty(mask);
    EXPECT_EQ(state.selStart, 4);
    EXPECT_EQ(state.selLength, 1);
}

// The selection of 4 from position 2 is blanked to ____ first. The 9 then goes into position 2,
// the caret moves to 3, and 5678.9 stays untouched.
TEST(MaskEditor, TypingOverAWiderSelectionClearsItFirst)
{
    const TEditMask mask(kAppNumber);
    TMaskEditState state{QStringLiteral("JQ12345678.9"), 2, 4};
    EXPECT_TRUE(TMaskEditor(mask).TypeChar(state, QLatin1Char('9')));
    EXPECT_EQ(state.text, QStringLiteral("JQ9___5678.9"));
    EXPECT_EQ(state.selStart, 3);
}

// Six characters from position 1 cover 1.02.2. The input positions among them are blanked and both
// dots stay, giving 0_.__._024.
TEST(MaskEditor, DeleteBlanksTheSelectedPositionsButNotTheLiterals)
{
    const TEditMask mask(kDate);
    TMaskEditState state{QStringLiteral("01.02.2024"), 1, 6};
    TMaskEditor(mask).Delete(state);
    EXPECT_EQ(state.text, QStringLiteral("0_.__._024"));
}

// Paste fills from the selection start onward. A clip with the mask's literals lands on the same
// positions as one without them. Characters past the last position are dropped, as with 0102202499
// into the date. The caret ends after the last filled position, for example at 6 after pasting 12
// at 4.
TEST(MaskEditor, PasteFitsTextWithOrWithoutLiterals)
{
    struct Row
    {
        QString mask;
        QString before;
        int selStart;
        int selLength;
        QString clip;
        QString window;
        int caret;
    };
    const Row rows[] = {
        {kAppNumber, QStringLiteral("JQ________._"), 2, 1, QStringLiteral("12345678.9"), QStringLiteral("JQ12345678.9"), 12},
        {kAppNumber, QStringLiteral("JQ________._"), 2, 1, QStringLiteral("123456789"), QStringLiteral("JQ12345678.9"), 12},
        {kAppNumber, QStringLiteral("JQ________._"), 0, 1, QStringLiteral("JQ12345678.9"), QStringLiteral("JQ12345678.9"), 12},
        // Letters at digit positions become blanks.
        {kAppNumber, QStringLiteral("JQ________._"), 2, 1, QStringLiteral("12ab5678.9"), QStringLiteral("JQ12__5678.9"), 12},
        // Stops at the end of the clipboard text; the rest stays.
        {kAppNumber, QStringLiteral("JQ99999999.9"), 4, 1, QStringLiteral("12"), QStringLiteral("JQ99129999.9"), 6},
        // The selection is blanked first.
        {kAppNumber, QStringLiteral("JQ99999999.9"), 2, 5, QStringLiteral("1"), QStringLiteral("JQ1____999.9"), 3},
        {kDate, QStringLiteral("__.__.____"), 0, 1, QStringLiteral("01.02.2024"), QStringLiteral("01.02.2024"), 10},
        {kDate, QStringLiteral("__.__.____"), 0, 1, QStringLiteral("01022024"), QStringLiteral("01.02.2024"), 10},
        {kDate, QStringLiteral("__.__.____"), 0, 1, QStringLiteral("0102202499"), QStringLiteral("01.02.2024"), 10},
        {kPctSix, QStringLiteral("PCT/__ ____/______"), 4, 1, QStringLiteral("EP 2024/123456"),
         QStringLiteral("PCT/EP 2024/123456"), 18},
    };
    // Each row builds its own state from before, selStart and selLength, so a paste always starts
    // from the listed text.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mask.toStdString() + " paste " + row.clip.toStdString());
        const TEditMask mask(row.mask);
        TMaskEditState state{row.before, row.selStart, row.selLength};
        TMaskEditor(mask).Paste(state, row.clip);
        EXPECT_EQ(state.text, row.window);
        EXPECT_EQ(state.selStart, row.caret);
    }
}

// Cut answers the selected window text, literal included, so 8.9 for 3 characters from 9. It then
// blanks the input positions while the '.' stays.
TEST(MaskEditor, CutAnswersTheSelectionAndBlanksIt)
{
    const TEditMask mask(kAppNumber);
    TMaskEditState state{QStringLiteral("JQ12345678.9"), 9, 3};
    EXPECT_EQ(TMaskEditor(mask).Cut(state), QStringLiteral("8.9"));
    EXPECT_EQ(state.text, QStringLiteral("JQ1234567_._"));
}
