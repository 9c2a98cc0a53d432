/*
 * Builds the duplicate-numbers dialog in code: a read-only, non-wrapping memo fills the window
 * above a bottom panel of three buttons, and each AddNumber call appends one translated line
 * naming a number. "Save Log" hands the memo to SaveLogAs, which asks for a file through the file
 * chooser, starting in the settings' default folder with the settings' log file name, and writes
 * the encoded lines. The modal result tells the caller what comes next: FormClose turns anything
 * but mrOk into mrAbort, and a plain Escape clicks "Back to edit".
 */
#include "TFormLog.h"

#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "ProgramGlobals.h"
#include "TFileChooser.h"
#include "Te3_Memo.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"
#include "TextFileLines.h"

namespace {

// Wide enough for the longest translated caption ("Protokoll speichern").
constexpr int ButtonWidth = 120;

// Every button sits 4 pixels below the panel's top and is ButtonWidth by 25; the anchors decide
// whether it keeps its place at the left or follows the right edge when the window is resized.
Te3_SpeedButton *CreateButton(Te3_Panel *parent, const QString &name, const QString &caption, int left,
                              TAnchors anchors)
{
    auto *button = CreateNamed<Te3_SpeedButton>(parent, name);
    button->SetCaption(caption);
    button->SetBounds(left, 4, ButtonWidth, 25);
    button->SetAnchors(anchors);
    return button;
}

} // namespace

TFormLog::TFormLog(QWidget *owner) : TMLForm(owner)
{
    setObjectName(QStringLiteral("FormLog"));
    SetCaption(QStringLiteral("Duplicate application numbers log"));
    SetBorderStyle(bsSizeToolWin);
    SetBorderIcons(0);
    SetPosition(poScreenCenter);
    SetClientSize(440, 260);
    setMinimumSize(320, 150);

    memoLog = CreateNamed<Te3_Memo>(this, QStringLiteral("memoLog"));
    memoLog->SetAlign(alClient);
    memoLog->SetReadOnly(true);
    memoLog->SetScrollBars(msBoth);
    memoLog->SetWordWrap(false);
    // No label names it: a screen reader reads it by this name.
    memoLog->setAccessibleName(MessageText(QStringLiteral("Log")));

    pnlButtons = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlButtons"));
    pnlButtons->SetBevelOuter(bvNone);
    pnlButtons->SetAlign(alBottom);
    // 33 high, so a 25-high button at top 4 leaves 4 pixels below it.
    pnlButtons->resize(ClientWidth(), 33);
    spbSaveLog = CreateButton(pnlButtons, QStringLiteral("spbSaveLog"), QStringLiteral("Save Log"), 4,
                              akLeft | akTop);
    // The right pair: with ClientWidth 440 and ButtonWidth 120, "Save" starts at 440 - 248 = 192
    // and "Back to edit" at 440 - 124 = 316, leaving 4 pixels between them and 4 at the right
    // edge.
    btnSave = CreateButton(pnlButtons, QStringLiteral("btnSave"), QStringLiteral("Save"),
                           ClientWidth() - 2 * (ButtonWidth + 4), akRight | akTop);
    btnSave->SetModalResult(mrOk);
    btnCancel = CreateButton(pnlButtons, QStringLiteral("btnCancel"), QStringLiteral("Back to edit"),
                             ClientWidth() - ButtonWidth - 4, akRight | akTop);
    btnCancel->SetModalResult(mrAbort);

    spbSaveLog->OnClick = [this] { spbSaveLogClick(); };
    OnClose = [this](TCloseAction &Action) { FormClose(Action); };
    // Key preview lets the form see Escape before the focused memo or button handles it.
    SetKeyPreview(true);
    OnKeyDown = [this](int &Key, TShiftState Shift) { FormKeyDown(Key, Shift); };
    endLoad();
}

void TFormLog::AddNumber(const QString &number)
{
    memoLog->appendPlainText(
        MessageTextWith(QStringLiteral("Application number %s is already available in the list."), number));
}

void TFormLog::spbSaveLogClick()
{
    SaveLogAs(*memoLog);
}

void TFormLog::FormClose(TCloseAction &)
{
    // Only "Save" goes on with saving the batch; every other way out of the
    // window returns to it.
    if (ModalResult() != mrOk)
        SetModalResult(mrAbort);
}

void TFormLog::FormKeyDown(int &Key, TShiftState Shift)
{
    // Only Escape without Shift, Ctrl or Alt; Key is cleared so the focused control does not
    // handle it too, and the click gives mrAbort through the button's modal result.
    if (Key == VK_ESCAPE && Shift == 0) {
        Key = 0;
        btnCancel->Click();
    }
}

void TFormLog::SaveLogAs(const Te3_Memo &memo)
{
    TMainIniStorage &settings = MainIniStorage();
    TFileDialogOptions options;
    options.Title = MessageText(QStringLiteral("Save file as"));
    options.Filter = QStringLiteral("Log file (*.log)|*.LOG|Any file (*.*)|*.*");
    options.DefaultExt = QStringLiteral("log");
    options.InitialDir = settings.GetDefaultDir();
    options.FileName = settings.GetLogFileName();
    // An empty name means the dialog was cancelled.
    const QString fileName = FileChooser().SaveFile(options);
    if (fileName.isEmpty())
        return;
    QByteArray content;
    // Each line is encoded on its own and the pieces are joined in memo order, so the file is
    // handed over in one write.
    for (const QString &line : memo.Lines())
        content += EncodeTextLine(line);
    WriteTextFile(fileName, content);
}
