#include "MessageFormLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Multiply, then divide, rounding to the nearest integer.
int MulDiv(int number, int numerator, int denominator)
{
    return int(std::lround(double(number) * numerator / denominator));
}

constexpr int IconSize = 32;
constexpr int MinimumButtonWidth = 75;
constexpr int MinimumWindowWidth = 200;
// The air beside a button's caption and a check box's text.
constexpr int ButtonAir = 20;
constexpr int CheckAir = 40;

} // namespace

QString WithoutAccelerators(const QString &caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        shown.append(caption[i]);
    }
    return shown;
}

TMessageLayout LayoutMessageForm(const TMessageLayoutInput &input)
{
    TMessageLayout layout;

    // Layout units from the average character size.
    const int horzMargin = MulDiv(8, input.AverageWidth, 4);
    const int vertMargin = MulDiv(8, input.AverageHeight, 8);
    const int horzSpacing = MulDiv(10, input.AverageWidth, 4);
    const int vertSpacing = MulDiv(10, input.AverageHeight, 8);
    int buttonWidth = MulDiv(50, input.AverageWidth, 4);
    const int buttonHeight = MulDiv(14, input.AverageHeight, 8);
    const int buttonSpacing = MulDiv(4, input.AverageWidth, 4);

    QList<int> widths;
    for (const QString &caption : input.Buttons) {
        widths.append(input.TextWidth(WithoutAccelerators(caption)) + ButtonAir);
        buttonWidth = std::max(buttonWidth, widths.last());
    }
    buttonWidth = std::max(buttonWidth, MinimumButtonWidth);

    // The size limits hold for the window, its frame included; the client
    // area gets what the frame leaves.
    const int maxWidth = input.Screen.width() / 2;
    const int maxHeight = input.Screen.height() / 2;
    const int frameWidth = input.Frame.left() + input.Frame.right();
    const int frameHeight = input.Frame.top() + input.Frame.bottom();
    // The widest text and check box leave the client area's right margin
    // free: their limits are taken from the client width the widest window
    // leaves inside its frame.
    const int maxClientWidth = maxWidth - frameWidth;

    const int iconWidth = input.HasIcon ? horzSpacing + IconSize : 0;
    const int textWidthLimit = maxClientWidth - iconWidth - 2 * horzMargin;
    QSize textSize = input.TextExtent(textWidthLimit);
    const int iconTextHeight = input.HasIcon ? std::max(textSize.height(), IconSize) : textSize.height();

    const int buttonCount = int(input.Buttons.size());
    int buttonGroupWidth = buttonCount > 0 ? buttonWidth * buttonCount + buttonSpacing * (buttonCount - 1) : 0;

    layout.Label = QRect(horzMargin + iconWidth, vertMargin, textSize.width(), textSize.height());

    int checkWidth = 0;
    int checkHeight = 0;
    if (!input.CheckText.isEmpty()) {
        checkWidth = input.TextWidth(input.CheckText) + CheckAir;
        if (maxClientWidth < 2 * horzMargin + checkWidth) {
            checkWidth = maxClientWidth - 2 * horzMargin;
            layout.CheckHint = true;
        }
        layout.CheckBox = QRect(horzMargin, layout.Label.bottom() + 1 + vertSpacing, checkWidth, input.CheckHeight);
        checkHeight = input.CheckHeight + vertSpacing;
    }

    // A text that scrolls keeps its width beside the scroll bar, so its lines
    // break where they did; it is broken narrower only where the dialog
    // cannot grow by the scroll bar's width.
    const int wantedHeight = iconTextHeight + buttonHeight + vertSpacing + 2 * vertMargin + checkHeight + frameHeight;
    const bool textScrolls = wantedHeight > maxHeight;
    const int scrollBarWidth = textScrolls ? input.ScrollBarExtent : 0;
    if (textSize.width() > textWidthLimit - scrollBarWidth)
        textSize = input.TextExtent(textWidthLimit - scrollBarWidth);
    const int iconTextWidth = iconWidth + textSize.width() + scrollBarWidth;

    const int windowWidth =
        std::clamp(std::max(std::max({checkWidth, iconTextWidth, buttonGroupWidth}) + 2 * horzMargin + frameWidth,
                            input.TitleBarWidth),
                   MinimumWindowWidth, std::max(maxWidth, MinimumWindowWidth));
    const int windowHeight = std::min(wantedHeight, maxHeight);
    const int clientWidth = windowWidth - frameWidth;
    const int clientHeight = windowHeight - frameHeight;
    layout.ClientSize = QSize(clientWidth, clientHeight);
    layout.Position = QPoint(input.Screen.width() / 2 - windowWidth / 2, input.Screen.height() / 2 - windowHeight / 2);

    if (input.HasIcon)
        layout.Icon = QRect(horzMargin, vertMargin, IconSize, IconSize);

    // A button row wider than the dialog: the buttons share its width.
    if (buttonCount > 0 && clientWidth < 2 * horzMargin + buttonGroupWidth) {
        buttonGroupWidth = clientWidth - 2 * horzMargin;
        buttonWidth = (buttonGroupWidth - (buttonCount - 1) * buttonSpacing) / buttonCount;
    }
    int x = (clientWidth - buttonGroupWidth) / 2;
    int y = vertMargin + iconTextHeight + vertSpacing + checkHeight;

    if (clientHeight < y + buttonHeight + vertMargin) {
        const int top = layout.Label.y();
        layout.ScrollBox = QRect(layout.Label.x(), top, clientWidth - layout.Label.x() - horzMargin,
                                 clientHeight - top - vertSpacing - checkHeight - buttonHeight - vertMargin);
        if (!input.CheckText.isEmpty())
            layout.CheckBox.moveTop(layout.ScrollBox.bottom() + 1 + vertSpacing);
        y = layout.ScrollBox.bottom() + 1 + vertSpacing + checkHeight;
        // The text scrolls vertically only: it is broken to the width left
        // beside the vertical scroll bar.
        const int width = layout.ScrollBox.width() - input.ScrollBarExtent;
        layout.ScrolledLabel = QRect(0, 0, width, input.TextExtent(width).height());
    }

    // A cut caption keeps the air beside it on every button: the caption is
    // drawn centred inside the button's frame, so one as wide as the button
    // would lose its first and last glyph to the frame.
    const int limit = buttonWidth - ButtonAir;
    const int dotsWidth = input.TextWidth(QStringLiteral("..."));
    for (int i = 0; i < buttonCount; ++i) {
        TMessageButtonLayout button;
        button.Caption = input.Buttons.at(i);
        // A caption that fits the button with its air stays whole.
        if (widths.at(i) > buttonWidth) {
            button.Hint = button.Caption;
            button.Caption = input.FitPrefix(button.Caption, limit - dotsWidth) + QStringLiteral("...");
        }
        button.Bounds = QRect(x, y, buttonWidth, buttonHeight);
        layout.Buttons.append(button);
        x += buttonWidth + buttonSpacing;
    }
    return layout;
}
