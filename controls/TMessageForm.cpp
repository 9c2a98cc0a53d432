/*
 * Builds and runs message dialogs. The kind gives a title and a standard icon, LayoutMessageForm
 * works out every rectangle from the measurements gathered here, and Build places the label, the
 * optional check box, icon, scroll box and buttons. Once the dialog has run, ButtonIndex and
 * Checked hold the clicked button's index and the check box state. Ctrl+C copies a text version of
 * the dialog, Escape clicks the Cancel button, and pressing on the bare form starts a system
 * window move.
 */
#include "TMessageForm.h"

#include "Beep.h"
#include "MessageFormLayout.h"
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

QSize ScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Falls back to 800x600 when there is no primary screen.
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
    // mkCustom, and any value the switch does not list, gets no title. Callers read that as no
    // icon, with the application's display name as the title.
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
    // The frame's top margin counts when it is larger than the style's title bar metric. For
    // example, a 30-pixel bar and a 60-pixel title give 60 + 4 * 30 = 180.
    const int barHeight = std::max(form.FrameMargins().top(), form.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return TextMeasure::Width(font, title) + 4 * barHeight;
}

TMessageForm::TMessageForm(QWidget *owner) : TForm(owner)
{
    SetKeyPreview(true);
    // HandleKeyDown receives each key with its shift state and sets Key to 0 for the keys it acts
    // on.
    OnKeyDown = [this](int &Key, TShiftState Shift) { HandleKeyDown(Key, Shift); };
}

QString TMessageForm::DialogText() const
{
    // Lines of 27 dashes separate the title, the message and the button captions. Captions lose
    // their "&" marks and are followed by three spaces, and every line ends with CR LF, the last
    // one included.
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
    // Walks from the child under the point up to the form, passing over the client widget. Any
    // widget on the way that is not a control, or that is a windowed control, keeps the press and
    // stops the drag. A press on the bare form therefore drags.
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
    // The window manager takes over the move, and the press still reaches TForm afterwards.
    if (event->button() == Qt::LeftButton && DragsAt(event->position().toPoint()) && windowHandle())
        windowHandle()->startSystemMove();
    TForm::mousePressEvent(event);
}

void TMessageForm::ButtonClicked(Te3_SpeedButton *sender)
{
    // The tag is the button's index set in Build, or -1 when there is no sender.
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
    // Ctrl with no other modifier; the key beeps and copies DialogText to the clipboard.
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
    // A binary search for the longest prefix within MaxWidth, relying on width growing with
    // length. For "Hello" where only "Hel" fits: low 0, high 6; mid 3 fits, so low 3; mid 4 does
    // not, so high 4; the search stops and returns "Hel".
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
    // Only mkCustom reaches the application display name.
    const QString title = kind.title ? QLatin1String(kind.title) : QGuiApplication::applicationDisplayName();
    return CreateTitledMessageForm(title, Text, Kind, Buttons, CheckText);
}

std::unique_ptr<TMessageForm> CreateTitledMessageForm(const QString &Title, const QString &Text, TMessageKind Kind,
                                                      const QStringList &Buttons, const QString &CheckText)
{
    auto form = std::make_unique<TMessageForm>();
    // The form takes the QMessageBox font before `font` is read, so every measurement uses the
    // font shown.
    form->setFont(QApplication::font("QMessageBox"));
    form->SetBorderStyle(bsDialog);
    const QFont font = form->font();
    const KindInfo kind = InfoOf(Kind);

    TMessageLayoutInput input;
    // The width of the 52 letters divided by 52, truncated by integer division.
    input.AverageWidth =
        TextMeasure::Width(font, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    input.AverageHeight = TextMeasure::LineHeight(font);
    input.Screen = ScreenSize();
    input.Frame = form->FrameMargins();
    input.TitleBarWidth = TitleBarWidth(*form, Title);
    input.ScrollBarExtent = form->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Only kinds that have a title get an icon.
    input.HasIcon = kind.title != nullptr;
    input.TextWidth = [&font](const QString &text) { return TextMeasure::Width(font, text); };
    // These lambdas hold references to `font` and `Text`, so `input` must not be used after this
    // function returns.
    input.TextExtent = [&font, &Text](int width) { return TextMeasure::WrappedExtent(font, Text, width); };
    input.FitPrefix = [&font](const QString &text, int width) { return FitPrefix(text, width, font); };
    input.Buttons = Buttons;
    input.CheckText = CheckText;

    auto *label = CreateNamed<Te3_Label>(form.get(), QStringLiteral("Message"));
    label->SetWordWrap(true);
    label->SetCaption(Text);
    form->MessageLabel = label;
    // The check box exists only for a non-empty CheckText, and only then does its height enter the
    // layout.
    if (!CheckText.isEmpty()) {
        auto *check = new Te3_CheckBox(form.get());
        check->SetWordWrap(false);
        check->SetCaption(CheckText);
        check->OnClick = [f = form.get()] { f->CheckBoxClicked(); };
        form->m_checkBox = check;
        input.CheckHeight = check->height();
    }
    const TMessageLayout layout = LayoutMessageForm(input);
    // When the layout sets CheckHint, the full check text becomes the box's hint.
    if (layout.CheckHint)
        form->m_checkBox->SetHint(CheckText);
    // The icon is the style's 32x32 standard icon for the kind; a null pixmap tells Build to add
    // no image.
    form->Build(layout, Title, input.HasIcon ? form->style()->standardIcon(kind.icon).pixmap(32, 32) : QPixmap());
    return form;
}

namespace {

void PlaceAt(TControl &control, const QRect &bounds)
{
    control.SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
}

} // namespace

void TMessageForm::Build(const TMessageLayout &layout, const QString &title, const QPixmap &icon)
{
    // The label and check box are placed first; the client size and window position then come from
    // the layout.
    PlaceAt(*MessageLabel, layout.Label);
    if (m_checkBox)
        PlaceAt(*m_checkBox, layout.CheckBox);
    SetClientSize(layout.ClientSize.width(), layout.ClientSize.height());
    move(layout.Position);
    SetCaption(title);

    if (!icon.isNull()) {
        auto *image = CreateNamed<Te3_Image>(this, QStringLiteral("Image"));
        image->SetPicture(icon);
        PlaceAt(*image, layout.Icon);
    }

    // With a scroll box in the layout, the label moves into the box and takes the ScrolledLabel
    // bounds. The scroll range is updated only after that placement.
    if (!layout.ScrollBox.isNull()) {
        auto *box = new Te3_ScrollBox(this);
        box->SetBorderStyle(bsNone);
        PlaceAt(*box, layout.ScrollBox);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        MessageLabel->SetParentControl(box);
        PlaceAt(*MessageLabel, layout.ScrolledLabel);
        box->UpdateScrollRange();
        m_scrollBox = box;
    }

    for (int i = 0; i < layout.Buttons.size(); ++i) {
        const TMessageButtonLayout &place = layout.Buttons.at(i);
        // Buttons are named Button0, Button1 and so on, with the tag set to the index that
        // ButtonClicked reports. If several buttons are "&Cancel", the last one becomes
        // CancelButton.
        auto *button = CreateNamed<Te3_SpeedButton>(this, QStringLiteral("Button") + QString::number(i));
        button->SetTag(i);
        // A cut caption is whole in its hint.
        if ((place.Hint.isEmpty() ? place.Caption : place.Hint) == QLatin1String("&Cancel"))
            CancelButton = button;
        if (!place.Hint.isEmpty())
            button->SetHint(place.Hint);
        button->SetCaption(place.Caption);
        PlaceAt(*button, place.Bounds);
        button->OnClick = [this, button] { ButtonClicked(button); };
        m_buttons.append(button);
    }
    endLoad();
}

namespace {

int ExecuteForm(const QString &Caption, const QString &Text, TMessageKind Kind, const QString &CheckText,
                const QStringList &Buttons, bool &Checked)
{
    const std::unique_ptr<TMessageForm> form = CreateTitledMessageForm(Caption, Text, Kind, Buttons, CheckText);
    // Centred on screen, always on top, without border icons; the results are read after ShowModal
    // returns and before the form is destroyed.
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
    // mkCustom means no icon, and Caption is the title exactly as given.
    return ExecuteForm(Caption, Text, mkCustom, CheckText, Buttons, Checked);
}

int ShowMessageFormOfKind(const QString &Caption, const QString &Text, TMessageKind Kind, const QStringList &Buttons)
{
    // There is no check box here, so the checked state is thrown away.
    bool checked = false;
    return ExecuteForm(Caption, Text, Kind, QString(), Buttons, checked);
}

int ShowMessageForm(const QString &Caption, const QString &Text, const QStringList &Buttons)
{
    bool checked = false;
    // Runs a custom-kind form with no check box and discards the checked state.
    return ExecuteMessageForm(Caption, Text, QString(), Buttons, checked);
}
