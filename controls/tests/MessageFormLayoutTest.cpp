/*
 * These tests check LayoutMessageForm, a pure layout function, against a fake font. inputFor
 * builds a TMessageLayoutInput whose measuring callbacks count characters. Each test then compares
 * the resulting rectangles, sizes, captions and hints with values worked out by hand from margins,
 * spacings, the frame and the screen. The last test covers WithoutAccelerators, which the button
 * test also uses to measure captions as drawn.
 */
#include "MessageFormLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A font of fixed measures: every character 7 pixels wide, lines 16 high;
// the text breaks only at its line ends and where a line is wider than
// allowed, which then takes as many lines as it needs.
constexpr int CharWidth = 7;
constexpr int LineHeight = 16;

// Builds the input for one message, with its buttons and an optional check box text; the callbacks
// capture nothing from the layout itself.
TMessageLayoutInput inputFor(const QString &text, const QStringList &buttons, const QString &checkText = QString())
{
    TMessageLayoutInput input;
    input.AverageWidth = CharWidth;
    input.AverageHeight = LineHeight;
    // A screen of 1280 x 1024 makes the half-screen limits 640 wide and 512 high.
    input.Screen = QSize(1280, 1024);
    // The frame adds 8 to the width and 28 to the height, so a client of 192 x 96 makes a window
    // of 200 x 124.
    input.Frame = QMargins(4, 24, 4, 4);
    input.ScrollBarExtent = 15;
    input.TextWidth = [](const QString &s) { return int(s.size()) * CharWidth; };
    // The extent callback captures the message text and measures only it, whatever string the
    // layout has in mind.
    input.TextExtent = [text](int width) {
        int lines = 0;
        int widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            const int w = int(line.size()) * CharWidth;
            // This is a ceiling division, so a 14-pixel line in a width of 10 takes 2 lines;
            // max(1, ...) counts an empty line as one. The divisor is kept at least 1, so a width
            // of 0 never divides by zero.
            lines += std::max(1, (w + width - 1) / std::max(width, 1));
            // A line broken to fit fills the whole allowed width, so the reported width never
            // exceeds it.
            widest = std::max(widest, std::min(w, width));
        }
        return QSize(widest, lines * LineHeight);
    };
    // Keeps whole characters only: a width of 20 keeps 2 characters, and a negative width keeps
    // none.
    input.FitPrefix = [](const QString &s, int width) { return s.left(std::max(0, width / CharWidth)); };
    input.Buttons = buttons;
    input.CheckText = checkText;
    // 17 is the check box height the tests add to vertical sums, for example 37 with its spacing
    // of 20.
    input.CheckHeight = checkText.isEmpty() ? 0 : 17;
    return input;
}

} // namespace

// Margins 14 and 16, spacing 18 and 20, buttons 88 x 28 apart by 7 from the
// character size 7 x 16.
TEST(MessageFormLayout, AShortMessageGetsTheSmallestDialogCentredOnTheScreen)
{
    const TMessageLayout layout = LayoutMessageForm(inputFor(QStringLiteral("Done."), {"&OK"}));
    // "Done." is 5 characters, 35 wide, on one line at the top-left margins.
    EXPECT_EQ(layout.Label, QRect(14, 16, 35, 16));
    EXPECT_EQ(layout.ClientSize, QSize(200 - 8, 16 + 16 + 20 + 28 + 16));
    // The window is 200 x 124 with its frame, so it is centred at 640 - 100 and 512 - 62.
    EXPECT_EQ(layout.Position, QPoint(640 - 100, 512 - (96 + 28) / 2));
    ASSERT_EQ(layout.Buttons.size(), 1);
    EXPECT_EQ(layout.Buttons[0].Bounds, QRect((192 - 88) / 2, 52, 88, 28));
    EXPECT_EQ(layout.Buttons[0].Caption, QStringLiteral("&OK"));
    EXPECT_TRUE(layout.Buttons[0].Hint.isEmpty());
    EXPECT_TRUE(layout.Icon.isNull());
    EXPECT_TRUE(layout.ScrollBox.isNull());
    EXPECT_TRUE(layout.CheckBox.isNull());
}

TEST(MessageFormLayout, TheWindowIsAsWideAsItsTitleBarOrItsTextNeedsWithinHalfTheScreen)
{
    struct Case {
        int titleBar;
        int textChars;
        int windowWidth;
    };
    // Each case is title bar width, text length, expected window width. A title bar of 300 widens
    // the window. With none the minimum of 200 holds. 2000 and 200 characters (1400 pixels) are
    // capped at 640. 50 characters give 350 plus margins 28 plus frame 8.
    const Case cases[] = {
        {300, 5, 300}, {0, 5, 200}, {2000, 5, 640}, {0, 50, 50 * 7 + 28 + 8}, {0, 200, 640},
    };
    for (const Case &c : cases) {
        TMessageLayoutInput input = inputFor(QString(c.textChars, QLatin1Char('x')), {"&OK"});
        input.TitleBarWidth = c.titleBar;
        const TMessageLayout layout = LayoutMessageForm(input);
        EXPECT_EQ(layout.ClientSize.width() + 8, c.windowWidth) << c.titleBar << " " << c.textChars;
        // The text breaks within the dialog, its right margin left free.
        EXPECT_LE(layout.Label.right() + 1 + 14, layout.ClientSize.width()) << c.titleBar << " " << c.textChars;
    }
}

// The widest text, with or without an icon and beside a scroll bar, and the
// widest check box end where the right margin of 14 begins: the window's
// limit of half the screen includes its frame of 8, which the text's limit
// leaves out.
TEST(MessageFormLayout, TheWidestTextAndCheckBoxKeepTheRightMarginFree)
{
    struct Case {
        bool icon;
        int lines;
        const char *check;
    };
    // Covers a single wide line and a scrolling text of 60 lines, each with and without an icon,
    // and a wide check box.
    const Case cases[] = {{false, 1, ""}, {true, 1, ""}, {false, 60, ""}, {true, 60, ""}, {false, 1, "c"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.icon ? "icon " : "") + std::to_string(c.lines) + " lines " + c.check);
        QStringList lines;
        for (int i = 0; i < c.lines; ++i)
            lines.append(QString(200, QLatin1Char('x')));
        const QString check = *c.check ? QString(200, QLatin1Char('c')) : QString();
        TMessageLayoutInput input = inputFor(lines.join(QLatin1Char('\n')), {"&OK"}, check);
        input.HasIcon = c.icon;
        const TMessageLayout layout = LayoutMessageForm(input);
        EXPECT_EQ(layout.ClientSize.width() + 8, 640);
        const QRect text = layout.ScrollBox.isNull() ? layout.Label : layout.ScrollBox;
        EXPECT_EQ(text.right() + 1 + 14, layout.ClientSize.width());
        if (!layout.ScrollBox.isNull()) {
            // The scrolled label leaves the scroll bar's 15 pixels free inside the scroll box.
            EXPECT_EQ(layout.ScrolledLabel.width() + 15, layout.ScrollBox.width());
        }
        if (!check.isEmpty()) {
            EXPECT_EQ(layout.CheckBox.right() + 1 + 14, layout.ClientSize.width());
        }
    }
}

TEST(MessageFormLayout, AnIconStandsLeftOfTheTextWhichIsAtLeastAsHigh)
{
    TMessageLayoutInput input = inputFor(QStringLiteral("Done."), {"&OK"});
    input.HasIcon = true;
    const TMessageLayout layout = LayoutMessageForm(input);
    // The icon is 32 x 32 and taller than one text line, so the buttons start below the icon: 16 +
    // 32 + 20.
    EXPECT_EQ(layout.Icon, QRect(14, 16, 32, 32));
    EXPECT_EQ(layout.Label, QRect(14 + 18 + 32, 16, 35, 16));
    EXPECT_EQ(layout.Buttons[0].Bounds.top(), 16 + 32 + 20);
}

TEST(MessageFormLayout, ATallTextScrollsAboveTheCheckBoxAndTheButtons)
{
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines.append(QStringLiteral("Line %1 ").arg(i, 2, 10, QLatin1Char('0')).leftJustified(80, QLatin1Char('x')));
    const TMessageLayout layout =
        LayoutMessageForm(inputFor(lines.join(QLatin1Char('\n')), {"&OK"}, QStringLiteral("Remember")));
    // 60 lines of 16 exceed the height, so the window takes the full 512 of half the screen, frame
    // included.
    EXPECT_EQ(layout.ClientSize.height() + 28, 512);
    ASSERT_FALSE(layout.ScrollBox.isNull());
    EXPECT_EQ(layout.ScrollBox, QRect(14, 16, layout.ClientSize.width() - 28,
                                      layout.ClientSize.height() - 16 - 20 - 37 - 28 - 16));
    EXPECT_EQ(layout.ScrolledLabel, QRect(0, 0, 80 * 7, 60 * 16));
    EXPECT_EQ(layout.CheckBox.top(), layout.ScrollBox.bottom() + 1 + 20);
    EXPECT_EQ(layout.Buttons[0].Bounds.top(), layout.CheckBox.bottom() + 1 + 20);
    EXPECT_EQ(layout.Buttons[0].Bounds.bottom() + 1 + 16, layout.ClientSize.height());
    // The lines keep their width beside the scroll bar: the dialog grew by it.
    EXPECT_EQ(layout.ClientSize.width(), 80 * 7 + 15 + 28);
}

TEST(MessageFormLayout, ButtonsWiderThanTheDialogShareItsWidthAndCutTheirCaptions)
{
    const QStringList buttons = {"&Yes", "&No", "&Cancel", "Yes to &all", "No to a&ll", "A caption far too long"};
    // 100 characters need more than half the screen, so the dialog is capped and six buttons must
    // share its width.
    const TMessageLayout layout = LayoutMessageForm(inputFor(QString(100, QLatin1Char('x')), buttons));
    ASSERT_EQ(layout.Buttons.size(), buttons.size());
    const int width = layout.Buttons[0].Bounds.width();
    for (int i = 0; i < buttons.size(); ++i) {
        const TMessageButtonLayout &button = layout.Buttons[i];
        SCOPED_TRACE(buttons[i].toStdString());
        EXPECT_EQ(button.Bounds.width(), width);
        EXPECT_EQ(button.Bounds.top(), layout.Buttons[0].Bounds.top());
        if (i > 0) {
            EXPECT_EQ(button.Bounds.left(), layout.Buttons[i - 1].Bounds.right() + 1 + 7);
        }
        EXPECT_LE(button.Bounds.right(), layout.ClientSize.width() - 14);
        // A caption fits when its drawn width plus 20 of air stays within the shared button width.
        const bool fits = int(WithoutAccelerators(buttons[i]).size()) * 7 + 20 <= width;
        // A cut caption keeps the button's air of 20 beside it, as a whole one does.
        EXPECT_EQ(button.Caption, fits ? buttons[i] : buttons[i].left((width - 20 - 21) / 7) + QStringLiteral("..."));
        EXPECT_LE(int(WithoutAccelerators(button.Caption).size()) * 7 + 20, width);
        EXPECT_EQ(button.Hint, fits ? QString() : buttons[i]);
    }
}

TEST(MessageFormLayout, ACheckTextWiderThanHalfTheScreenIsCutWithItsHint)
{
    struct Case {
        int chars;
        bool cut;
    };
    for (const Case &c : {Case{10, false}, Case{200, true}}) {
        const TMessageLayout layout =
            LayoutMessageForm(inputFor(QStringLiteral("Done."), {"&OK"}, QString(c.chars, QLatin1Char('c'))));
        EXPECT_EQ(layout.CheckHint, c.cut) << c.chars;
        // A cut check box spans the capped client width less both margins: 640 - 8 - 28 = 604. An
        // uncut one is its 70-pixel text plus 40.
        EXPECT_EQ(layout.CheckBox, QRect(14, 16 + 16 + 20, c.cut ? 640 - 8 - 28 : 10 * 7 + 40, 17)) << c.chars;
        EXPECT_EQ(layout.Buttons[0].Bounds.top(), 16 + 16 + 20 + 17 + 20) << c.chars;
    }
}

TEST(MessageFormLayout, ACaptionIsDrawnWithoutItsAccelerators)
{
    EXPECT_EQ(WithoutAccelerators(QStringLiteral("&Yes")), QStringLiteral("Yes"));
    EXPECT_EQ(WithoutAccelerators(QStringLiteral("Fish && &Chips")), QStringLiteral("Fish & Chips"));
    // A lone trailing ampersand has no character to mark and stays as it is.
    EXPECT_EQ(WithoutAccelerators(QStringLiteral("End&")), QStringLiteral("End&"));
}
