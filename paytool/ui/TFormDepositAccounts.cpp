/*
 * Builds the global settings dialog in code: language, working folder, sender name and a panel for
 * editing deposit accounts. The controls are a view of m_model. Each account action goes to the
 * model first, then the list and fields are refilled from it and the controls are enabled as it
 * reports. m_filling marks the form's own writes, so the list's row-change and the edits' change
 * handlers skip them. FormCreate loads the model from the main settings store. OK writes
 * everything back and keeps the dialog open when that fails.
 */
#include "TFormDepositAccounts.h"

#include "ApplicationTitle.h"
#include "FlagScope.h"
#include "FocusReasons.h"
#include "MLTranslate.h"
#include "MainIniStorage.h"
#include "MessageNotifier.h"
#include "MessageTexts.h"
#include "PlacedControls.h"
#include "ProgramGlobals.h"
#include "TFileChooser.h"
#include "Te3_ComboBox.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_ListBox.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"

#include <QFocusEvent>
#include <QTimer>

#include <array>

namespace {

// The language list's codes, in the list's order.
const std::array<const char *, 3> kLanguageCodes = {"en", "de", "fr"};

} // namespace

// Builds the fixed-size dialog and hooks OnShow to FormShow, which sets the controls' first
// enabled state.
TFormDepositAccounts::TFormDepositAccounts(QWidget *owner) : TMLForm(owner)
{
    setObjectName(QStringLiteral("FormDepositAccounts"));
    SetCaption(QStringLiteral("Global Settings"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientSize(417, 401);
    BuildControls();
    OnShow = [this] { FormShow(); };
    endLoad();
}

void TFormDepositAccounts::BuildControls()
{
    lblLanguage =
        CreateCaptionLabel(this, QStringLiteral("lblLanguage"), QStringLiteral("Language:"), QRect(8, 12, 110, 13));
    cmbLanguage = CreatePlaced<Te3_ComboBox>(this, QStringLiteral("cmbLanguage"), QRect(124, 8, 160, 21));
    cmbLanguage->SetStyle(csDropDownList);
    // The items follow kLanguageCodes' order, so an item index maps to its code through
    // LanguageCodeOfIndex.
    cmbLanguage->SetItemsString(QStringLiteral("English\r\nGerman\r\nFrench\r\n"));
    // Each label names its field (for screen readers; the captions have no
    // accelerator).
    lblLanguage->SetFocusControl(cmbLanguage);

    lblDefWorkDir = CreateCaptionLabel(this, QStringLiteral("lblDefWorkDir"), QStringLiteral("Working directory:"),
                                       QRect(8, 40, 110, 13));
    edDefWorkDir = CreatePlaced<Te3_Edit>(this, QStringLiteral("edDefWorkDir"), QRect(124, 36, 258, 21));
    lblDefWorkDir->SetFocusControl(edDefWorkDir);
    spbAddDir = CreateTabButton(this, QStringLiteral("spbAddDir"), QStringLiteral("..."), QRect(386, 36, 23, 21));
    spbAddDir->SetHint(QStringLiteral("Choose the working directory"));
    spbAddDir->OnClick = [this] { spbAddDirClick(); };

    lblSenderName = CreateCaptionLabel(this, QStringLiteral("lblSenderName"), QStringLiteral("Name of sender:"),
                                       QRect(8, 68, 110, 13));
    edSenderName = CreatePlaced<Te3_Edit>(this, QStringLiteral("edSenderName"), QRect(124, 64, 285, 21));
    lblSenderName->SetFocusControl(edSenderName);

    BuildAccountPanel();

    btnOK = CreateTabButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"), QRect(250, 368, 75, 25));
    // OK carries mrOk, but btnOKClick withdraws it when the write fails.
    btnOK->SetModalResult(mrOk);
    btnOK->OnClick = [this] { btnOKClick(); };
    btnCancel = CreateTabButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"), QRect(334, 368, 75, 25));
    btnCancel->SetModalResult(mrCancel);
}

void TFormDepositAccounts::BuildAccountPanel()
{
    pnlDepAccounts = CreatePlaced<Te3_Panel>(this, QStringLiteral("pnlDepAccounts"), QRect(8, 96, 401, 262));
    pnlDepAccounts->SetBevelOuter(bvLowered);
    pnlDepAccounts->SetBevelInner(bvRaised);
    pnlDepAccounts->SetCaption(QString());

    lblDepAccounts = CreateCaptionLabel(pnlDepAccounts, QStringLiteral("lblDepAccounts"),
                                        QStringLiteral("Deposit accounts"), QRect(8, 8, 200, 13));
    MakeBold(lblDepAccounts);

    lblDepAccNum = CreateCaptionLabel(pnlDepAccounts, QStringLiteral("lblDepAccNum"), QStringLiteral("Number:"),
                                      QRect(8, 36, 110, 13));
    edtDepAccNum = CreatePlaced<Te3_Edit>(pnlDepAccounts, QStringLiteral("edtDepAccNum"), QRect(116, 32, 100, 21));
    // The account number takes only digits, at most 8 of them.
    edtDepAccNum->SetEditType(TEditTypes::etEnumeration);
    edtDepAccNum->SetEnumerationChar(QStringLiteral("0123456789"));
    edtDepAccNum->SetMaxLength(8);
    lblDepAccNum->SetFocusControl(edtDepAccNum);
    // Both account fields report edits through edtChange, which returns at once while the form is
    // filling them.
    edtDepAccNum->OnChange = [this] { edtChange(); };

    lblDefAccHolder = CreateCaptionLabel(pnlDepAccounts, QStringLiteral("lblDefAccHolder"),
                                         QStringLiteral("Name of holder:"), QRect(8, 64, 110, 13));
    edtDefAccHolder =
        CreatePlaced<Te3_Edit>(pnlDepAccounts, QStringLiteral("edtDefAccHolder"), QRect(116, 60, 277, 21));
    lblDefAccHolder->SetFocusControl(edtDefAccHolder);
    edtDefAccHolder->OnChange = [this] { edtChange(); };

    spbAddDepAccount = CreateTabButton(pnlDepAccounts, QStringLiteral("spbAddDepAccount"), QStringLiteral("New"),
                                       QRect(8, 90, 75, 23));
    spbAddDepAccount->SetHint(QStringLiteral("New deposit account"));
    spbAddDepAccount->OnClick = [this] { spbAddDepAccountClick(); };
    spbSave = CreateTabButton(pnlDepAccounts, QStringLiteral("spbSave"), QStringLiteral("Save"), QRect(87, 90, 75, 23));
    spbSave->SetHint(QStringLiteral("Save deposit account"));
    spbSave->OnClick = [this] { spbSaveClick(); };
    spbCancel =
        CreateTabButton(pnlDepAccounts, QStringLiteral("spbCancel"), QStringLiteral("Cancel"), QRect(166, 90, 75, 23));
    spbCancel->SetHint(QStringLiteral("Cancel"));
    spbCancel->OnClick = [this] { spbCancelClick(); };
    spbDelDepAccount = CreateTabButton(pnlDepAccounts, QStringLiteral("spbDelDepAccount"), QStringLiteral("Delete"),
                                       QRect(245, 90, 75, 23));
    spbDelDepAccount->SetHint(QStringLiteral("Delete selected deposit account"));
    spbDelDepAccount->OnClick = [this] { spbDelDepAccountClick(); };
    for (Te3_SpeedButton *button : {spbAddDepAccount, spbSave, spbCancel, spbDelDepAccount})
        button->SetFlat(true);

    lblExistingAccounts = CreateCaptionLabel(pnlDepAccounts, QStringLiteral("lblExistingAccounts"),
                                             QStringLiteral("Existing deposit accounts:"), QRect(8, 122, 200, 13));
    lbxDepAccounts =
        CreatePlaced<Te3_ListBox>(pnlDepAccounts, QStringLiteral("lbxDepAccounts"), QRect(8, 138, 385, 116));
    lbxDepAccounts->SetSorted(true);
    lblExistingAccounts->SetFocusControl(lbxDepAccounts);
    // A row change made while m_filling is set, such as a refill, does not count as the user's
    // selection.
    connect(lbxDepAccounts, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            lbxDepAccountsClick();
    });
    // The filter sees focus arriving at the list, and eventFilter turns that into
    // lbxDepAccountsEnter.
    lbxDepAccounts->installEventFilter(this);
}

// The code is compared without regard to case, so "DE" gives 1. An unknown or empty code gives -1.
int TFormDepositAccounts::LanguageIndexOfCode(const QString &code)
{
    for (int index = 0; index < int(kLanguageCodes.size()); ++index)
        if (code.compare(QLatin1String(kLanguageCodes[index]), Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

// Any index outside the list falls back to "en", and that includes -1 for no selection.
QString TFormDepositAccounts::LanguageCodeOfIndex(int index)
{
    if (index < 0 || index >= int(kLanguageCodes.size()))
        return QStringLiteral("en");
    return QLatin1String(kLanguageCodes[index]);
}

void TFormDepositAccounts::FormCreate()
{
    // The model is loaded and every control filled under m_filling, so none of these writes
    // reaches edtChange or the list handler.
    const TFlagScope filling(m_filling);
    TMainIniStorage &store = MainIniStorage();
    m_model.Load(store);
    ShowEntries();
    edSenderName->SetText(store.SenderName);
    edDefWorkDir->SetText(store.GetDefaultDir());
    cmbLanguage->SetItemIndex(LanguageIndexOfCode(store.Language));
}

void TFormDepositAccounts::FormShow()
{
    // The model is told the dialog is showing before the controls are enabled from its state.
    m_model.Shown();
    UpdateAccountControls();
    // Showing focuses the first control; the working folder takes it after.
    QTimer::singleShot(0, edDefWorkDir, [this] { edDefWorkDir->setFocus(Qt::OtherFocusReason); });
}

bool TFormDepositAccounts::eventFilter(QObject *watched, QEvent *event)
{
    // Focus counts as entering the list only when IsEnterOrLeave accepts its reason.
    if (watched == lbxDepAccounts && event->type() == QEvent::FocusIn
        && IsEnterOrLeave(static_cast<QFocusEvent *>(event)->reason()))
        lbxDepAccountsEnter();
    return TMLForm::eventFilter(watched, event);
}

void TFormDepositAccounts::UpdateAccountControls()
{
    // The model decides every control's state, given the account number currently typed.
    const TDepositAccountControls controls = m_model.Controls(edtDepAccNum->Text());
    edtDepAccNum->SetEnabled(controls.Fields);
    edtDefAccHolder->SetEnabled(controls.Fields);
    lbxDepAccounts->SetEnabled(controls.List);
    spbAddDepAccount->SetEnabled(controls.New);
    btnOK->SetEnabled(controls.Ok);
    spbSave->SetEnabled(controls.Save);
    spbCancel->SetEnabled(controls.Cancel);
    spbDelDepAccount->SetEnabled(controls.Delete);
}

void TFormDepositAccounts::ShowSelectedAccount()
{
    // Writing the fields under m_filling keeps the model from taking them as a user's edit.
    const TFlagScope filling(m_filling);
    edtDepAccNum->SetText(m_model.ShownNumber());
    edtDefAccHolder->SetText(m_model.ShownHolder());
}

void TFormDepositAccounts::ShowEntries()
{
    const TFlagScope filling(m_filling);
    lbxDepAccounts->SetItems(m_model.Entries());
    // The row is set after the items, so the model's selection is kept across the refill.
    lbxDepAccounts->SetItemIndex(m_model.Selected());
}

void TFormDepositAccounts::SelectEntry(int index)
{
    const TFlagScope filling(m_filling);
    lbxDepAccounts->SetItemIndex(index);
}

void TFormDepositAccounts::lbxDepAccountsClick()
{
    // The list's current row becomes the model's selection, and its account fills the fields.
    m_model.Select(lbxDepAccounts->ItemIndex());
    ShowSelectedAccount();
}

void TFormDepositAccounts::lbxDepAccountsEnter()
{
    // The model settles its selection on entry. The list row follows it without raising another
    // click.
    m_model.Enter();
    SelectEntry(m_model.Selected());
    ShowSelectedAccount();
}

void TFormDepositAccounts::edtChange()
{
    if (m_filling)
        return;
    // Tells the model the account was edited, then refreshes the buttons for the new text.
    m_model.Changed();
    UpdateAccountControls();
}

void TFormDepositAccounts::spbAddDepAccountClick()
{
    // The model starts a new entry and the fields show its values. Focus goes to the number, ready
    // for typing.
    m_model.New();
    ShowSelectedAccount();
    UpdateAccountControls();
    edtDepAccNum->setFocus(Qt::OtherFocusReason);
}

void TFormDepositAccounts::spbSaveClick()
{
    // A non-empty result is the model's refusal. It is shown, and the fields stay as typed. An
    // empty result means saved, and the list, fields and buttons are rebuilt from the model.
    const QString refusal = m_model.Save(edtDepAccNum->Text(), edtDefAccHolder->Text());
    if (!refusal.isEmpty()) {
        ShowPlainMessage(refusal);
        return;
    }
    ShowEntries();
    ShowSelectedAccount();
    UpdateAccountControls();
    edtDepAccNum->setFocus(Qt::OtherFocusReason);
}

void TFormDepositAccounts::spbCancelClick()
{
    m_model.Cancel();
    ShowSelectedAccount();
    UpdateAccountControls();
}

void TFormDepositAccounts::spbDelDepAccountClick()
{
    // With no entry selected there is nothing to delete, so no question is asked.
    if (m_model.Selected() < 0)
        return;
    // Only "&Yes" deletes: a question closed without an answer is no consent.
    const int answer = MLMessageDlg(QStringLiteral("FrmDepositAccounts.csDELETE_CONFIRM_MESSAGE"), ApplicationTitle(),
                                    MessageText(QStringLiteral("Are you sure you want to delete the selected item?")),
                                    {QStringLiteral("&Yes"), QStringLiteral("&No")}, mlButtons);
    if (answer != 0)
        return;
    // After the delete, the list, the fields and the buttons are all rebuilt from the model.
    m_model.Delete();
    ShowEntries();
    ShowSelectedAccount();
    UpdateAccountControls();
}

void TFormDepositAccounts::spbAddDirClick()
{
    // Focus moves to the folder field first, so the field holds it when the chooser returns.
    edDefWorkDir->setFocus(Qt::OtherFocusReason);
    const QString folder = FileChooser().ChooseFolder(MessageText(QStringLiteral("Select Default Working Directory")),
                                                      edDefWorkDir->Text());
    // An empty answer keeps the folder already typed.
    if (!folder.isEmpty())
        edDefWorkDir->SetText(folder);
}

void TFormDepositAccounts::btnOKClick()
{
    // The button's modal result ends the dialog only when the write held.
    if (!WriteSettings())
        SetModalResult(mrNone);
}

bool TFormDepositAccounts::WriteSettings()
{
    TMainIniStorage &store = MainIniStorage();
    // The model writes its accounts, the sender, the folder and the language code to the store. A
    // non-empty Error stops here and keeps the dialog open.
    const TSettingsWrite written = m_model.Write(store, edSenderName->Text(), edDefWorkDir->Text(),
                                                 LanguageCodeOfIndex(cmbLanguage->ItemIndex()));
    if (!written.Error.isEmpty()) {
        MessageNotifier().Show(TMsgDlgType::mtError, ApplicationTitle(), written.Error, {QStringLiteral("&OK")});
        return false;
    }
    {
        const TFlagScope filling(m_filling);
        // The field is reloaded from the store's DefDir as it stands after the write, under
        // m_filling.
        edDefWorkDir->SetText(store.DefDir);
    }
    // A changed language takes effect only after a restart, and the user is told so.
    if (written.LanguageChanged) {
        MessageNotifier().Show(
            TMsgDlgType::mtInformation, ApplicationTitle(),
            MessageText(
                QStringLiteral("Language changes will take place after you restart the Ostrand Online Brenvik Tool")),
            {QStringLiteral("&OK")});
    }
    return true;
}
