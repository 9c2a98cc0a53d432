#include "MainWindowModel.h"

#include "ApplicationTitle.h"
#include "BatchGridLists.h"
#include "Clock.h"
#include "DepositAccountLine.h"
#include "FeeData.h"
#include "FeeFilter.h"
#include "FeeSelection.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "Payment.h"
#include "ProgramGlobals.h"
#include "SyncFeeList.h"

#include <QFileInfo>

#include <algorithm>

TMainWindowModel::TMainWindowModel()
    : m_document(std::make_unique<TMainDocument>()),
      m_paymentList(std::make_unique<TMainFeesDataList>(nullptr, m_document.get())),
      m_feeList(std::make_unique<TDetailFeesDataList>(nullptr, m_document.get())), m_feeFilterId(AllFeesFilterId)
{
}

// The lists point into the document: they go first.
TMainWindowModel::~TMainWindowModel()
{
    m_paymentList.reset();
    m_feeList.reset();
}

void TMainWindowModel::Edit()
{
    m_editState = esEdited;
}

void TMainWindowModel::Browse()
{
    m_editState = esBrowsing;
}

void TMainWindowModel::CloseBatch()
{
    m_editState = esNoDocument;
    m_modified = false;
}

void TMainWindowModel::SetModified(bool modified)
{
    m_modified = modified;
}

void TMainWindowModel::HeaderChanged()
{
    if (m_editState != esNoDocument)
        m_modified = true;
}

void TMainWindowModel::BatchOpened()
{
    m_newPayment = false;
    m_modified = false;
}

void TMainWindowModel::BatchSaved()
{
    m_modified = false;
}

TPayment &TMainWindowModel::BeginPayment()
{
    m_newPayment = true;
    return *m_document->AddPayment();
}

void TMainWindowModel::NewPaymentShown()
{
    m_editState = esEdited;
}

std::optional<int> TMainWindowModel::DeletePayment(int index)
{
    m_modified = true;
    if (index < 0 || index >= m_document->PaymentCount())
        return std::nullopt;
    // The next payment shown is a stored one: it gets no preselected fees.
    m_newPayment = false;
    m_document->DeletePayment(index);
    m_editState = esBrowsing;
    if (m_document->PaymentCount() == 0)
        return -1;
    return std::min(index, m_document->PaymentCount() - 1);
}

TDeleteDecision TMainWindowModel::DeleteDecision() const
{
    if (m_newPayment)
        return TDeleteDecision::DeleteNow;
    return m_editState == esBrowsing ? TDeleteDecision::Ask : TDeleteDecision::Ignore;
}

TCancelDecision TMainWindowModel::CancelDecision() const
{
    if (m_document->PaymentCount() == 1 && m_document->GetPayment(0)->Unnumbered())
        return TCancelDecision::DeleteOnlyPayment;
    return m_newPayment ? TCancelDecision::DeleteNewPayment : TCancelDecision::ShowStored;
}

void TMainWindowModel::Cancelled()
{
    m_editState = esBrowsing;
    m_newPayment = false;
}

TPaymentEntry TMainWindowModel::EntryToShow(int index) const
{
    const TPayment &payment = *m_document->GetPayment(index);
    TPaymentEntry entry;
    entry.Owner = payment.OwnerName;
    entry.DueDate = payment.DueDate;
    entry.FileReference = payment.FileReference;
    if (payment.Unnumbered())
        return entry;
    const QString number = payment.AppNumber.trimmed();
    if (number.left(2).toUpper() != QLatin1String("JQ")) {
        entry.Procedure = TProcedure::PCT;
        entry.AppNumberMask = PctMaskForYear(PctYearOfStored(number));
        entry.AppNumberText = PctDisplayText(number);
    } else {
        entry.Procedure = payment.PatentNumber.isEmpty() ? TProcedure::JQ : TProcedure::Unitary;
        entry.AppNumberMask = JQNumberMask();
        entry.AppNumberText = number;
        entry.PatentNumber = payment.PatentNumber;
    }
    return entry;
}

TCheckedEntry TMainWindowModel::CheckCommit(const TEntryFields &fields, int index)
{
    try {
        return CheckEntry(fields, m_feeList->View(), *m_document, index);
    } catch (const EZeroAmountError &) {
        ZeroAmountRefused();
        throw;
    }
}

void TMainWindowModel::ZeroAmountRefused()
{
    m_zeroAmountReported = true;
}

TDuplicateQuestion TMainWindowModel::DuplicateQuestion(const TCheckedEntry &entry, int index, bool askNow)
{
    if (entry.DuplicateOf < 0)
        return TDuplicateQuestion::None;
    if (askNow)
        return TDuplicateQuestion::AskNow;
    const TPayment &payment = *m_document->GetPayment(index);
    m_savedEditState = m_editState;
    m_savedNewPayment = m_newPayment;
    m_savedAppNumber = payment.AppNumber;
    m_savedPatentNumber = payment.PatentNumber;
    return TDuplicateQuestion::AskLater;
}

void TMainWindowModel::WriteCommit(int index, const TCheckedEntry &entry)
{
    TPayment &payment = *m_document->GetPayment(index);
    WriteEntry(payment, entry);
    CommitFees(payment, m_feeList->View());
}

void TMainWindowModel::Committed()
{
    m_editState = esBrowsing;
    m_newPayment = false;
    m_modified = true;
}

void TMainWindowModel::RestoreNumbers(int index)
{
    TPayment &payment = *m_document->GetPayment(index);
    payment.AppNumber = m_savedAppNumber;
    payment.PatentNumber = m_savedPatentNumber;
}

void TMainWindowModel::DuplicateRefused()
{
    m_editState = m_savedEditState;
    m_newPayment = m_savedNewPayment;
}

TFeeEdit TMainWindowModel::EditFee(int row, TFeeField field, const QString &text)
{
    TFeeData &fee = *m_feeList->View().Items(row);
    const Currency amount = fee.Amount();
    const Currency reduction = fee.Reduction;
    const int quantity = fee.Quantity;
    TFeeEdit edit;
    switch (field) {
    case TFeeField::Amount: {
        // The setter keeps a reduction fee's amount negative.
        const Currency typed = ReadFeeEditorAmount(text);
        fee.SetAmount(typed);
        edit.ZeroAmount = typed.IsZero();
        break;
    }
    case TFeeField::Reduction:
        fee.Reduction = ReadFeeEditorAmount(text);
        break;
    case TFeeField::Quantity:
        fee.Quantity = ReadFeeEditorQuantity(text);
        break;
    }
    fee.Recalculate();
    edit.Changed = fee.Amount() != amount || fee.Reduction != reduction || fee.Quantity != quantity;
    if (edit.Changed)
        Edit();
    return edit;
}

int TMainWindowModel::DesignationCode() const
{
    return m_document->Template ? m_document->Template->DesignationCode : 0;
}

bool TMainWindowModel::DesignationFeeSelected() const
{
    return DesignationCopySelected(m_feeList->View(), DesignationCode());
}

bool TMainWindowModel::SelectFee(int row, bool select, bool exclusive)
{
    return SelectFeeCopy(m_feeList->View(), row, select, exclusive, DesignationCode());
}

TFeeToggle TMainWindowModel::ToggleFee(int row)
{
    TFeeToggle toggle;
    if (row < 0 || row >= m_feeList->View().Count())
        return toggle;
    TFeeData &fee = *m_feeList->View().Items(row);
    toggle.Toggled = true;
    toggle.DesignationChosen = SelectFee(row, !fee.Selected(), true);
    fee.Recalculate();
    Edit();
    return toggle;
}

bool TMainWindowModel::SelectAllFees(bool select)
{
    Edit();
    bool designationChosen = false;
    for (int row = 0; row < m_feeList->View().Count(); ++row)
        designationChosen = SelectFee(row, select, false) || designationChosen;
    return designationChosen;
}

TFeeTitleToggle TMainWindowModel::ToggleFeeTitle()
{
    m_feeTitleTicked = !m_feeTitleTicked;
    return {m_feeTitleTicked, SelectAllFees(m_feeTitleTicked)};
}

bool TMainWindowModel::SetDesignationQuantity(int count)
{
    TFeeData *fee = DesignationCopy(m_feeList->View(), DesignationCode());
    if (!fee)
        return false;
    const int quantity = count <= 0 ? fee->DefaultQuantity() : count;
    if (quantity == fee->Quantity)
        return false;
    fee->Quantity = quantity;
    fee->Recalculate();
    return true;
}

TStatesSelection TMainWindowModel::PaymentStates(int index, const QStringList &lines) const
{
    return TStatesSelection::OfPayment(*m_document->GetPayment(index), *m_document->Template, lines);
}

TStatesSelection TMainWindowModel::ShownStates(const TStatesSelection &stored, bool selectedEnabled) const
{
    const int checked = stored.CheckedCount();
    const TFeeData *designation = DesignationCopy(m_feeList->View(), DesignationCode());
    if (checked > 0 && designation && checked < designation->DefaultQuantity() && selectedEnabled)
        return stored;
    return TStatesSelection::AllOf(stored.Lines());
}

bool TMainWindowModel::ChooseStates(const TStatesSelection &selection)
{
    Edit();
    return SetDesignationQuantity(selection.AllStates() ? 0 : selection.CheckedCount());
}

void TMainWindowModel::CommitStates(int index, const TStatesSelection &selection)
{
    if (index < 0 || index >= m_document->PaymentCount() || !DesignationFeeSelected())
        return;
    selection.WriteInto(*m_document->GetPayment(index), *m_document->Template);
}

std::optional<TFeeLock> TMainWindowModel::FeeLock(int row) const
{
    const TSyncFeeList &copies = m_feeList->View();
    if (row < 0 || row >= copies.Count())
        return std::nullopt;
    const TFeeData &fee = *copies.Items(row);
    TFeeLock lock;
    lock.Values = !fee.Selected() || fee.ReadOnly();
    const int designationCode = DesignationCode();
    lock.Quantity = lock.Values || (designationCode > 0 && fee.FeeCode() == designationCode);
    return lock;
}

TZeroAmountNotice TMainWindowModel::ZeroAmountNotice(int feeCopyId)
{
    TZeroAmountNotice notice;
    // A copy sorted, filtered or reloaded away shows nothing.
    notice.Row = FeeIndexOfId(m_feeList->View(), feeCopyId);
    notice.Warn = notice.Row >= 0 && !m_zeroAmountReported;
    m_zeroAmountReported = false;
    return notice;
}

void TMainWindowModel::PaymentLeft()
{
    m_zeroAmountReported = false;
}

void TMainWindowModel::SetFeeFilterId(int filterId)
{
    m_feeFilterId = filterId;
}

void TMainWindowModel::ChooseFeeFilter(int filterId)
{
    if (m_feeFilterId != AllFeesFilterId && m_feeFilterId != SelectedFeesFilterId)
        Edit();
    m_feeFilterId = filterId;
}

void TMainWindowModel::ApplyChosenFilter(int exceptIndex)
{
    // By id at this moment: the filter list may have been read again.
    const int index = FilterIndexById(m_feeFilterId);
    if (index < 0 || !FilterList()[index]->AlwaysSelected)
        return;
    if (ApplyFilterToPayments(*m_document, *FilterList()[index], exceptIndex))
        m_modified = true;
}

void TMainWindowModel::NewBatch()
{
    m_document->UnlockFile();
    const QString templateFile = TemplateInForce();
    if (templateFile.isEmpty())
        throw Exception(MessageText(QStringLiteral("Template not found!")));
    m_document->Clear();
    m_document->SetTemplateFile(templateFile);
}

TOpenedBatch TMainWindowModel::OpenBatch(const QString &fileName, const QStringList &accountLines)
{
    TOpenedBatch opened;
    m_document->Clear();
    const QString templateFile = TemplateInForce();
    if (templateFile.isEmpty()) {
        opened.Message = MessageText(QStringLiteral("Template not found!"));
        return opened;
    }
    try {
        m_document->SetTemplateFile(templateFile);
    } catch (...) {
        // A template that cannot be read leaves no batch open either.
        opened.Error = std::current_exception();
        return opened;
    }
    m_document->LoadFromFile(fileName);
    if (m_document->PaymentCount() == 0)
        return opened;
    BatchOpened();
    opened.Opened = true;
    opened.Sender = m_document->SenderName;
    opened.BatchReference = m_document->PaymentReference;
    opened.Account = OpenedAccount(accountLines, m_document->DepositAccount);
    return opened;
}

QString TMainWindowModel::SaveTarget(bool saveAs, const QString &fileName) const
{
    const QString target = fileName.isEmpty() ? m_document->FileName : fileName;
    return saveAs || target.trimmed().isEmpty() ? QString() : target;
}

bool TMainWindowModel::SaveBatch(const QString &target, bool keepOwnName, const QString &sender,
                                 const QString &accountLine, const QString &batchReference)
{
    StoreHeader(sender, accountLine, batchReference);
    if (!m_document->SaveToFile(target, keepOwnName))
        return false;
    BatchSaved();
    return true;
}

void TMainWindowModel::ClearBatch()
{
    m_document->Clear();
    m_paymentList->Refresh();
    m_feeList->Reload(0, m_feeFilterId, false);
}

bool TMainWindowModel::AsksToSave() const
{
    return m_modified || m_editState == esEdited;
}

TMainControlStates TMainWindowModel::ControlStates(bool unitaryChecked) const
{
    return ControlStatesFor(m_editState, m_document->PaymentCount() > 0, unitaryChecked);
}

QString TMainWindowModel::Caption() const
{
    if (m_editState == esNoDocument)
        return ApplicationTitle();
    const QString name = m_document->FileName.isEmpty() ? MessageText(QStringLiteral("New document"))
                                                        : m_document->FileName;
    return name + QStringLiteral(" - ") + ApplicationTitle();
}

TBatchProblem TMainWindowModel::BatchProblem(const QString &sender, bool accountChosen) const
{
    if (sender.trimmed().isEmpty())
        return {MessageText(QStringLiteral("Sender name must be not empty!")), -1};
    if (!accountChosen)
        return {MessageText(QStringLiteral("Deposit account must be not empty!")), -1};
    int failing = FirstPaymentWithoutFee(*m_document);
    if (failing >= 0)
        return {MessageText(QStringLiteral("At least one fee must be chosen!")), failing};
    failing = FirstPaymentWithWrongStateCount(*m_document);
    if (failing >= 0)
        return {MessageText(QStringLiteral("Number of items in country list not equal to fee factor.")), failing};
    return {};
}

QString TMainWindowModel::DefaultFileName() const
{
    if (!m_document->FileName.isEmpty())
        return m_document->FileName;
    return DefaultBatchFileName(QString(), MainIniStorage().GetDefaultDir(), Clock::today());
}

void TMainWindowModel::StoreHeader(const QString &sender, const QString &accountLine, const QString &batchReference)
{
    StoreHeaderValues(*m_document, HeaderValues(sender, accountLine, batchReference, Clock::today()));
}

QString TMainWindowModel::TemplateInForce()
{
    QString fileName;
    TTemplate::ChooseForDate(fileName, Clock::now().date());
    fileName = fileName.trimmed();
    return QFileInfo(fileName).isFile() ? fileName : QString();
}

QStringList TMainWindowModel::AccountLines()
{
    QStringList lines;
    for (const QString &entry : MainIniStorage().DepAccounts)
        lines.append(TDepositAccountLine::FromSettingsLine(entry).ListLine());
    return lines;
}

int TMainWindowModel::AccountLineToChoose(const QStringList &lines, const QString &chosenLine, bool fromSettings)
{
    return ::AccountLineToChoose(lines, fromSettings ? TDepositAccountLine::FromListLine(chosenLine).Number() : QString());
}

TOpenedAccount TMainWindowModel::OpenedAccount(const QStringList &lines, const QString &account)
{
    const QString number = account.trimmed();
    if (!TDepositAccountLine::IsStorableNumber(number))
        return {};
    TOpenedAccount opened;
    opened.Account = number;
    if (AccountLineIndex(lines, number) < 0) {
        const TDepositAccountLine added(number, QString());
        opened.NewLine = added.ListLine();
        opened.SettingsLine = added.SettingsLine();
    }
    return opened;
}

void TMainWindowModel::StoreOpenedAccount(const TOpenedAccount &account)
{
    if (account.SettingsLine.isEmpty())
        return;
    MainIniStorage().DepAccounts.append(account.SettingsLine);
    MainIniStorage().WriteAccountSettings();
}
