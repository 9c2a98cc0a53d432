#include "TMessageForm.h"

#include "Beep.h"
#include "TextMeasure.h"
#include "Te3_CheckBox.h"
#include "Te3_Image.h"
#include "Te3_Label.h"
#include "Te3_ScrollBox.h"
#include "Te3_SpeedButton.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Multiply, then divide, rounding to the nearest integer.
int MulDiv(int number, int numerator, int denominator)
{
    return int(std::lround(double(number) * numerator / denominator));
}

// A caption as it is drawn: "&x" shows "x", "&&" shows "&".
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

QSize ScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(800, 600);
}

struct KindInfo {
    const char *title;
    QStyle::StandardPixmap icon;
};

KindInfo InfoOf(TMessageKind kind)
{
    switch (kind) {
    case mkWarning:
        return {"Warning", QStyle::SP_MessageBoxWarning};
    case mkError:
        return {"Error", QStyle::SP_MessageBoxCritical};
    case mkInformation:
        return {"Information", QStyle::SP_MessageBoxInformation};
    case mkConfirmation:
        return {"Confirm", QStyle::SP_MessageBoxQuestion};
    case mkCustom:
        break;
    }
    return {nullptr, QStyle::SP_CustomBase};
}

} // namespace

// The width the window needs to show `title` whole in its title bar: the
// title in the system's title font, which window managers draw their titles
// in, and room for the window icon and the minimise, maximise and close
// buttons, each about as wide as the title bar is high (the title font is
// larger than the bold one managers use, which gives the text its air).
int TitleBarWidth(const TForm &form, const QString &title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const int barHeight = std::max(form.FrameMargins().top(), form.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return TextMeasure::Width(font, title) + 4 * barHeight;
}

TMessageForm::TMessageForm(QWidget *owner) : TForm(owner)
{
    SetKeyPreview(true);
    OnKeyDown = [this](int &Key, TShiftState Shift) { HandleKeyDown(Key, Shift); };
}

QString TMessageForm::DialogText() const
{
    const QString divider(27, QLatin1Char('-'));
    QString captions;
    for (const Te3_SpeedButton *button : m_buttons)
        captions += QString(button->Caption()).remove(QLatin1Char('&')) + QStringLiteral("   ");
    const QStringList lines = {divider, windowTitle(), divider, MessageLabel->GetCaption(),
                               divider, captions, divider};
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool TMessageForm::DragsAt(const QPoint &pos) const
{
    for (QWidget *w = childAt(pos); w && w != this; w = w->parentWidget()) {
        if (w == ClientWidget())
            continue;
        const TControl *control = TControl::From(w);
        if (!control || control->IsWindowed())
            return false;
    }
    return true;
}

void TMessageForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && DragsAt(event->position().toPoint()) && windowHandle())
        windowHandle()->startSystemMove();
    TForm::mousePressEvent(event);
}

void TMessageForm::ButtonClicked(Te3_SpeedButton *sender)
{
    ButtonIndex = sender ? sender->Tag() : -1;
    close();
}

void TMessageForm::CheckBoxClicked()
{
    if (m_checkBox)
        Checked = m_checkBox->Checked();
}

void TMessageForm::HandleKeyDown(int &Key, TShiftState Shift)
{
    if (Key == 'C' && Shift == ssCtrl) {
        Beep::Default();
        QGuiApplication::clipboard()->setText(DialogText());
        Key = 0;
    } else if (Key == VK_ESCAPE && Shift == 0 && CancelButton) {
        CancelButton->Click();
        Key = 0;
    }
}

QString FitPrefix(const QString &S, int MaxWidth, const QFont &font)
{
    qsizetype low = 0; // fits (the empty prefix always does)
    qsizetype high = S.size() + 1; // does not fit
    while (high - low > 1) {
        const qsizetype mid = low + (high - low) / 2;
        if (TextMeasure::Width(font, S.left(mid)) <= MaxWidth)
            low = mid;
        else
            high = mid;
    }
    return S.left(low);
}

std::unique_ptr<TMessageForm> CreateMessageForm(const QString &Text, TMessageKind Kind,
                                                const QStringList &Buttons, const QString &CheckText)
{
    const KindInfo kind = InfoOf(Kind);
    const QString title = kind.title ? QLatin1String(kind.title) : QGuiApplication::applicationDisplayName();
    return CreateTitledMessageForm(title, Text, Kind, Buttons, CheckText);
}

std::unique_ptr<TMessageForm> CreateTitledMessageForm(const QString &Title, const QString &Text, TMessageKind Kind,
                                                      const QStringList &Buttons, const QString &CheckText)
{
    auto form = std::make_unique<TMessageForm>();
    form->setFont(QApplication::font("QMessageBox"));
    form->SetBorderStyle(bsDialog);
    const QFont font = form->font();
    const KindInfo kind = InfoOf(Kind);
    const bool hasIcon = kind.title != nullptr;

    // Layout units from the average character size.
    const int averageWidth =
        TextMeasure::Width(font, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int averageHeight = TextMeasure::LineHeight(font);
    const int horzMargin = MulDiv(8, averageWidth, 4);
    const int vertMargin = MulDiv(8, averageHeight, 8);
    const int horzSpacing = MulDiv(10, averageWidth, 4);
    const int vertSpacing = MulDiv(10, averageHeight, 8);
    int buttonWidth = MulDiv(50, averageWidth, 4);
    const int buttonHeight = MulDiv(14, averageHeight, 8);
    const int buttonSpacing = MulDiv(4, averageWidth, 4);

    QList<int> widths;
    for (const QString &caption : Buttons) {
        widths.append(TextMeasure::Width(font, WithoutAccelerators(caption)) + 20);
        buttonWidth = std::max(buttonWidth, widths.last());
    }
    buttonWidth = std::max(buttonWidth, 75);

    // The size limits hold for the window, its frame included; the client
    // area gets what the frame leaves.
    const QSize screen = ScreenSize();
    const int maxWidth = screen.width() / 2;
    const int maxHeight = screen.height() / 2;
    const QMargins frame = form->FrameMargins();
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();

    const int iconWidth = hasIcon ? horzSpacing + 32 : 0;
    const int textWidthLimit = maxWidth - iconWidth - 2 * horzMargin;
    QSize textSize = TextMeasure::WrappedExtent(font, Text, textWidthLimit);
    const int iconTextHeight = hasIcon ? std::max(textSize.height(), 32) : textSize.height();

    const int buttonCount = int(Buttons.size());
    int buttonGroupWidth =
        buttonCount > 0 ? buttonWidth * buttonCount + buttonSpacing * (buttonCount - 1) : 0;

    auto *label = CreateNamed<Te3_Label>(form.get(), QStringLiteral("Message"));
    label->SetWordWrap(true);
    label->SetCaption(Text);
    label->SetBounds(horzMargin + (hasIcon ? horzSpacing + 32 : 0), vertMargin, textSize.width(),
                     textSize.height());
    form->MessageLabel = label;

    int checkWidth = 0;
    int checkHeight = 0;
    if (!CheckText.isEmpty()) {
        checkWidth = TextMeasure::Width(font, CheckText) + 40;
        auto *check = new Te3_CheckBox(form.get());
        if (maxWidth < 2 * horzMargin + checkWidth) {
            checkWidth = maxWidth - 2 * horzMargin;
            check->SetHint(CheckText);
        }
        check->SetWordWrap(false);
        check->SetCaption(CheckText);
        check->SetBounds(horzMargin, label->y() + label->height() + vertSpacing, checkWidth, check->height());
        checkHeight = check->height() + vertSpacing;
        check->OnClick = [f = form.get()] { f->CheckBoxClicked(); };
        form->m_checkBox = check;
    }

    // A text that scrolls keeps its width beside the scroll bar, so its lines
    // break where they did; it is broken narrower only where the dialog
    // cannot grow by the scroll bar's width.
    const bool textScrolls =
        iconTextHeight + buttonHeight + vertSpacing + 2 * vertMargin + checkHeight + frameHeight > maxHeight;
    const int scrollBarWidth = textScrolls ? form->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    if (textSize.width() > textWidthLimit - scrollBarWidth)
        textSize = TextMeasure::WrappedExtent(font, Text, textWidthLimit - scrollBarWidth);
    const int iconTextWidth = iconWidth + textSize.width() + scrollBarWidth;

    const int windowWidth =
        std::clamp(std::max(std::max({checkWidth, iconTextWidth, buttonGroupWidth}) + 2 * horzMargin + frameWidth,
                            TitleBarWidth(*form, Title)),
                   200, std::max(maxWidth, 200));
    const int windowHeight = std::min(
        iconTextHeight + buttonHeight + vertSpacing + 2 * vertMargin + checkHeight + frameHeight, maxHeight);
    const int clientWidth = windowWidth - frameWidth;
    const int clientHeight = windowHeight - frameHeight;
    form->SetClientSize(clientWidth, clientHeight);
    form->move(screen.width() / 2 - windowWidth / 2, screen.height() / 2 - windowHeight / 2);
    form->SetCaption(Title);

    if (hasIcon) {
        auto *image = CreateNamed<Te3_Image>(form.get(), QStringLiteral("Image"));
        image->SetPicture(form->style()->standardIcon(kind.icon).pixmap(32, 32));
        image->SetBounds(horzMargin, vertMargin, 32, 32);
    }

    // A button row wider than the dialog: the buttons share its width.
    if (buttonCount > 0 && clientWidth < 2 * horzMargin + buttonGroupWidth) {
        buttonGroupWidth = clientWidth - 2 * horzMargin;
        buttonWidth = (buttonGroupWidth - (buttonCount - 1) * buttonSpacing) / buttonCount;
    }
    int x = (clientWidth - buttonGroupWidth) / 2;
    int y = vertMargin + iconTextHeight + vertSpacing + checkHeight;

    if (clientHeight < y + buttonHeight + vertMargin) {
        auto *box = new Te3_ScrollBox(form.get());
        box->SetBorderStyle(bsNone);
        const int top = label->y();
        box->SetBounds(label->x(), top, clientWidth - label->x() - horzMargin,
                       clientHeight - top - vertSpacing - checkHeight - buttonHeight - vertMargin);
        if (form->m_checkBox)
            form->m_checkBox->move(form->m_checkBox->x(), box->y() + box->height() + vertSpacing);
        y = box->y() + box->height() + vertSpacing + checkHeight;
        // The text scrolls vertically only: it is broken to the width left
        // beside the vertical scroll bar.
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        const int width = box->width() - box->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        label->SetParentControl(box);
        label->SetBounds(0, 0, width, TextMeasure::WrappedExtent(font, Text, width).height());
        box->UpdateScrollRange();
        form->m_scrollBox = box;
    }

    const int limit = buttonWidth < 75 ? buttonWidth - 20 : buttonWidth;
    const int dotsWidth = TextMeasure::Width(font, QStringLiteral("..."));
    for (int i = 0; i < buttonCount; ++i) {
        auto *button = CreateNamed<Te3_SpeedButton>(form.get(), QStringLiteral("Button") + QString::number(i));
        button->SetTag(i);
        QString caption = Buttons.at(i);
        if (caption == QLatin1String("&Cancel"))
            form->CancelButton = button;
        // A caption that fits the button with its air stays whole; a cut
        // one keeps the air of a narrow button.
        if (widths.at(i) > buttonWidth) {
            button->SetHint(caption);
            caption = FitPrefix(caption, limit - dotsWidth, font) + QStringLiteral("...");
        }
        button->SetCaption(caption);
        button->SetBounds(x, y, buttonWidth, buttonHeight);
        button->OnClick = [f = form.get(), button] { f->ButtonClicked(button); };
        form->m_buttons.append(button);
        x += buttonWidth + buttonSpacing;
    }
    form->endLoad();
    return form;
}

namespace {

int ExecuteForm(const QString &Caption, const QString &Text, TMessageKind Kind, const QString &CheckText,
                const QStringList &Buttons, bool &Checked)
{
    const std::unique_ptr<TMessageForm> form = CreateTitledMessageForm(Caption, Text, Kind, Buttons, CheckText);
    form->SetPosition(poScreenCenter);
    form->SetBorderStyle(bsDialog);
    form->SetBorderIcons(0);
    form->SetFormStyle(fsStayOnTop);
    form->ShowModal();
    Checked = form->Checked;
    return form->ButtonIndex;
}

} // namespace

int ExecuteMessageForm(const QString &Caption, const QString &Text, const QString &CheckText,
                       const QStringList &Buttons, bool &Checked)
{
    return ExecuteForm(Caption, Text, mkCustom, CheckText, Buttons, Checked);
}

int ShowMessageFormOfKind(const QString &Caption, const QString &Text, TMessageKind Kind, const QStringList &Buttons)
{
    bool checked = false;
    return ExecuteForm(Caption, Text, Kind, QString(), Buttons, checked);
}

int ShowMessageForm(const QString &Caption, const QString &Text, const QStringList &Buttons)
{
    bool checked = false;
    return ExecuteMessageForm(Caption, Text, QString(), Buttons, checked);
}
