#include "TFormDepositAccounts.h"

#include "ApplicationTitle.h"
#include "DepositAccountLine.h"
#include "EIniFileError.h"
#include "FileUtils.h"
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

// What the dialog changes in the store, to put back when writing fails.
struct TAccountSettings {
    QString Language;
    QString SenderName;
    QString DefDir;
    QStringList DepAccounts;

    static TAccountSettings Of(const TMainIniStorage &store)
    {
        return {store.Language, store.SenderName, store.DefDir, store.DepAccounts};
    }
    void RestoreInto(TMainIniStorage &store) const
    {
        store.Language = Language;
        store.SenderName = SenderName;
        store.DefDir = DefDir;
        store.DepAccounts = DepAccounts;
    }
};

// The number of a list entry ("number holder").
QString NumberOf(const QString &entry)
{
    return TDepositAccountLine::FromListLine(entry).Number();
}

} // namespace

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
    cmbLanguage->SetItemsString(QStringLiteral("English\r\nGerman\r\nFrench\r\n"));
    // Each label names its field (for screen readers; the captions have no
    // accelerator).
    lblLanguage->SetFocusControl(cmbLanguage);

    lblDefWorkDir = CreateCaptionLabel(this, QStringLiteral("lblDefWorkDir"), QStringLiteral("Working directory:"),
                                       QRect(8, 40, 110, 13));
    edDefWorkDir = CreatePlaced<Te3_Edit>(this, QStringLiteral("edDefWorkDir"), QRect(124, 36, 258, 21));
    lblDefWorkDir->SetFocusControl(edDefWorkDir);
    spbAddDir = CreateTabButton(this, QStringLiteral("spbAddDir"), QStringLiteral("..."), QRect(386, 36, 23, 21));
    spbAddDir->OnClick = [this] { spbAddDirClick(); };

    lblSenderName = CreateCaptionLabel(this, QStringLiteral("lblSenderName"), QStringLiteral("Name of sender:"),
                                       QRect(8, 68, 110, 13));
    edSenderName = CreatePlaced<Te3_Edit>(this, QStringLiteral("edSenderName"), QRect(124, 64, 285, 21));
    lblSenderName->SetFocusControl(edSenderName);

    BuildAccountPanel();

    btnOK = CreateTabButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"), QRect(250, 368, 75, 25));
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
    edtDepAccNum->SetEditType(TEditTypes::etEnumeration);
    edtDepAccNum->SetEnumerationChar(QStringLiteral("0123456789"));
    edtDepAccNum->SetMaxLength(8);
    lblDepAccNum->SetFocusControl(edtDepAccNum);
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
    connect(lbxDepAccounts, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            lbxDepAccountsClick();
    });
    lbxDepAccounts->installEventFilter(this);
}

int TFormDepositAccounts::LanguageIndexOfCode(const QString &code)
{
    for (int index = 0; index < int(kLanguageCodes.size()); ++index)
        if (code.compare(QLatin1String(kLanguageCodes[index]), Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

QString TFormDepositAccounts::LanguageCodeOfIndex(int index)
{
    if (index < 0 || index >= int(kLanguageCodes.size()))
        return QStringLiteral("en");
    return QLatin1String(kLanguageCodes[index]);
}

void TFormDepositAccounts::FormCreate()
{
    const TFlagScope filling(m_filling);
    TMainIniStorage &store = MainIniStorage();
    m_adding = false;
    QStringList entries;
    for (const QString &line : std::as_const(store.DepAccounts))
        entries.append(TDepositAccountLine::FromSettingsLine(line).ListLine());
    lbxDepAccounts->SetItems(entries);
    lbxDepAccounts->SetItemIndex(-1);
    edSenderName->SetText(store.SenderName);
    edDefWorkDir->SetText(store.GetDefaultDir());
    m_filledLanguage = store.Language;
    cmbLanguage->SetItemIndex(LanguageIndexOfCode(store.Language));
}

void TFormDepositAccounts::FormShow()
{
    m_editing = false;
    UpdateAccountControls();
    // Showing focuses the first control; the working folder takes it after.
    QTimer::singleShot(0, edDefWorkDir, [this] { edDefWorkDir->setFocus(Qt::OtherFocusReason); });
}

bool TFormDepositAccounts::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbxDepAccounts && event->type() == QEvent::FocusIn
        && IsEnterOrLeave(static_cast<QFocusEvent *>(event)->reason()))
        lbxDepAccountsEnter();
    return TMLForm::eventFilter(watched, event);
}

void TFormDepositAccounts::UpdateAccountControls()
{
    const bool hasEntries = lbxDepAccounts->count() > 0;
    edtDepAccNum->SetEnabled(m_adding || hasEntries);
    edtDefAccHolder->SetEnabled(m_adding || hasEntries);
    lbxDepAccounts->SetEnabled(!m_editing && hasEntries);
    spbAddDepAccount->SetEnabled(!m_editing);
    btnOK->SetEnabled(!m_editing);
    spbSave->SetEnabled(m_editing && !edtDepAccNum->Text().trimmed().isEmpty());
    spbCancel->SetEnabled(m_editing);
    spbDelDepAccount->SetEnabled(!m_editing && hasEntries);
}

void TFormDepositAccounts::ShowAccount(const QString &entry)
{
    const TFlagScope filling(m_filling);
    if (entry.isEmpty()) {
        edtDepAccNum->SetText(QString());
        edtDefAccHolder->SetText(QString());
        return;
    }
    const QString number = NumberOf(entry);
    edtDepAccNum->SetText(number);
    const int first = IndexOfNumber(number);
    edtDefAccHolder->SetText(
        TDepositAccountLine::FromListLine(first < 0 ? entry : lbxDepAccounts->item(first)->text()).Holder());
}

void TFormDepositAccounts::ShowSelectedAccount()
{
    ShowAccount(SelectedEntry());
}

int TFormDepositAccounts::IndexOfNumber(const QString &number) const
{
    for (int row = 0; row < lbxDepAccounts->count(); ++row)
        if (NumberOf(lbxDepAccounts->item(row)->text()) == number)
            return row;
    return -1;
}

QString TFormDepositAccounts::SelectedEntry() const
{
    const int row = lbxDepAccounts->ItemIndex();
    return row < 0 ? QString() : lbxDepAccounts->item(row)->text();
}

void TFormDepositAccounts::SelectEntry(int index)
{
    const TFlagScope filling(m_filling);
    lbxDepAccounts->SetItemIndex(index);
}

void TFormDepositAccounts::lbxDepAccountsClick()
{
    ShowSelectedAccount();
}

void TFormDepositAccounts::lbxDepAccountsEnter()
{
    if (lbxDepAccounts->ItemIndex() < 0 && lbxDepAccounts->count() > 0)
        SelectEntry(0);
    ShowSelectedAccount();
}

void TFormDepositAccounts::edtChange()
{
    if (m_filling)
        return;
    if (m_adding || lbxDepAccounts->ItemIndex() >= 0)
        m_editing = true;
    UpdateAccountControls();
}

void TFormDepositAccounts::spbAddDepAccountClick()
{
    m_adding = true;
    m_editing = true;
    ShowAccount(QString());
    UpdateAccountControls();
    edtDepAccNum->setFocus(Qt::OtherFocusReason);
}

void TFormDepositAccounts::spbSaveClick()
{
    const TDepositAccountLine account(edtDepAccNum->Text(), edtDefAccHolder->Text());
    const QString &number = account.Number();
    const QString entry = account.ListLine();
    const int existing = IndexOfNumber(number);
    const int selected = lbxDepAccounts->ItemIndex();
    if (existing >= 0 && (m_adding || existing != selected)) {
        ShowPlainMessage(MessageText(QStringLiteral("Deposit account with this number already exists!")));
        return;
    }
    {
        const TFlagScope filling(m_filling);
        if (!m_adding && selected >= 0)
            delete lbxDepAccounts->takeItem(selected);
        lbxDepAccounts->addItem(entry);
    }
    SelectEntry(IndexOfNumber(number));
    ShowSelectedAccount();
    m_adding = false;
    m_editing = false;
    UpdateAccountControls();
    edtDepAccNum->setFocus(Qt::OtherFocusReason);
}

void TFormDepositAccounts::spbCancelClick()
{
    m_adding = false;
    m_editing = false;
    ShowSelectedAccount();
    UpdateAccountControls();
}

void TFormDepositAccounts::spbDelDepAccountClick()
{
    const int selected = lbxDepAccounts->ItemIndex();
    if (selected < 0)
        return;
    // Only "&Yes" deletes: a question closed without an answer is no consent.
    const int answer = MLMessageDlg(QStringLiteral("FrmDepositAccounts.csDELETE_CONFIRM_MESSAGE"), ApplicationTitle(),
                                    MessageText(QStringLiteral("Are you sure you want to delete the selected item?")),
                                    {QStringLiteral("&Yes"), QStringLiteral("&No")}, mlButtons);
    if (answer != 0)
        return;
    {
        const TFlagScope filling(m_filling);
        delete lbxDepAccounts->takeItem(selected);
    }
    SelectEntry(qMin(selected, lbxDepAccounts->count() - 1));
    ShowSelectedAccount();
    m_editing = false;
    UpdateAccountControls();
}

void TFormDepositAccounts::spbAddDirClick()
{
    edDefWorkDir->setFocus(Qt::OtherFocusReason);
    const QString folder = FileChooser().ChooseFolder(MessageText(QStringLiteral("Select Default Working Directory")),
                                                      edDefWorkDir->Text());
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
    const QString code = LanguageCodeOfIndex(cmbLanguage->ItemIndex());
    TMainIniStorage &store = MainIniStorage();
    const TAccountSettings before = TAccountSettings::Of(store);
    const auto fail = [&](const QString &message) {
        before.RestoreInto(store);
        MessageNotifier().Show(TMsgDlgType::mtError, ApplicationTitle(), message, {QStringLiteral("&OK")});
        return false;
    };
    QStringList lines;
    for (const QString &entry : lbxDepAccounts->Items())
        lines.append(TDepositAccountLine::FromListLine(entry).SettingsLine());
    store.DepAccounts = lines;
    store.SenderName = edSenderName->Text();
    store.SetDefaultDir(edDefWorkDir->Text());
    if (!IsDirectory(store.DefDir))
        return fail(MessageTextWith(QStringLiteral("The working directory %s cannot be created."), store.DefDir));
    store.Language = code;
    try {
        store.WriteAccountSettings();
    } catch (const EIniFileError &error) {
        return fail(error.Message());
    }
    {
        const TFlagScope filling(m_filling);
        edDefWorkDir->SetText(store.DefDir);
    }
    if (code.compare(m_filledLanguage, Qt::CaseInsensitive) != 0) {
        m_filledLanguage = code;
        MessageNotifier().Show(
            TMsgDlgType::mtInformation, ApplicationTitle(),
            MessageText(
                QStringLiteral("Language changes will take place after you restart the Ostrand Online Brenvik Tool")),
            {QStringLiteral("&OK")});
    }
    return true;
}
