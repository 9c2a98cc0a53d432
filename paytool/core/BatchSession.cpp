/*
 * Holds one batch document and runs New, Open and Save on it for the window, along with a modified
 * flag that only a successful Open or Save clears. New and Open first look up the template in
 * force today. New raises when there is none, while Open reports every outcome through a
 * TOpenedBatch. Account lines are built from the settings' deposit accounts, and
 * StoreOpenedAccount adds an account that Open found missing.
 */
#include "BatchSession.h"

#include "Clock.h"
#include "DepositAccountLine.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "ProgramGlobals.h"
#include "MainWindowRules.h"
#include "MessageTexts.h"
#include "Template.h"


TBatchSession::TBatchSession() : m_document(std::make_unique<TMainDocument>()) {}

TBatchSession::~TBatchSession() = default;

void TBatchSession::NewBatch()
{
    // The old file is unlocked before the template check, so a New that raises still leaves that
    // file unlocked.
    m_document->UnlockFile();
    const QString templateFile = TTemplate::FileInForceToday();
    if (templateFile.isEmpty())
        throw Exception(MessageText(QStringLiteral("Template not found!")));
    m_document->Clear();
    m_document->SetTemplateFile(templateFile);
}

TOpenedBatch TBatchSession::OpenBatch(const QString &fileName, const QStringList &accountLines)
{
    TOpenedBatch opened;
    // Clearing before the template lookup means a missing or unreadable template leaves an empty
    // document, not the previous batch.
    m_document->Clear();
    const QString templateFile = TTemplate::FileInForceToday();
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
    // A file that loads with no payments counts as not opened, and Message and Error stay empty.
    if (m_document->PaymentCount() == 0)
        return opened;
    m_modified = false;
    opened.Opened = true;
    opened.Sender = m_document->SenderName;
    opened.BatchReference = m_document->PaymentReference;
    opened.Account = OpenedAccount(accountLines, m_document->DepositAccount);
    return opened;
}

QString TBatchSession::SaveTarget(bool saveAs, const QString &fileName) const
{
    // Example: saveAs false, fileName empty, own name "a.xml" gives "a.xml"; an own name of only
    // spaces gives empty, so the dialog asks.
    const QString target = fileName.isEmpty() ? m_document->FileName : fileName;
    return saveAs || target.trimmed().isEmpty() ? QString() : target;
}

bool TBatchSession::SaveBatch(const QString &target, bool keepOwnName, const QString &sender,
                                 const QString &accountLine, const QString &batchReference)
{
    StoreHeader(sender, accountLine, batchReference);
    // If the write fails, the header is still stored in the document and the modified flag keeps
    // its old value.
    if (!m_document->SaveToFile(target, keepOwnName))
        return false;
    m_modified = false;
    return true;
}

TBatchProblem TBatchSession::BatchProblem(const QString &sender, bool accountChosen,
                                          QStringList *duplicateNumbers) const
{
    if (sender.trimmed().isEmpty())
        return {MessageText(QStringLiteral("Sender name must be not empty!")), -1};
    if (!accountChosen)
        return {MessageText(QStringLiteral("Deposit account must be not empty!")), -1};
    // Duplicate numbers are gathered only when the caller passes a list, so an export check skips
    // that work.
    TPaymentsReview review = ReviewPayments(*m_document, duplicateNumbers != nullptr);
    switch (review.Fault) {
    case TPaymentFault::NoFeeChosen:
        return {MessageText(QStringLiteral("At least one fee must be chosen!")), review.PaymentIndex};
    case TPaymentFault::WrongStateCount:
        return {MessageText(QStringLiteral("Number of items in country list not equal to fee factor.")),
                review.PaymentIndex};
    case TPaymentFault::None:
        break;
    }
    // The list is filled only when no check failed; on a fault it is left as the caller gave it.
    if (duplicateNumbers)
        *duplicateNumbers = std::move(review.DuplicateNumbers);
    return {};
}

QString TBatchSession::DocumentName() const
{
    return m_document->FileName.isEmpty() ? MessageText(QStringLiteral("New document")) : m_document->FileName;
}

QString TBatchSession::DefaultFileName() const
{
    if (!m_document->FileName.isEmpty())
        return m_document->FileName;
    return DefaultBatchFileName(QString(), MainIniStorage().GetDefaultDir(), Clock::today());
}

void TBatchSession::StoreHeader(const QString &sender, const QString &accountLine, const QString &batchReference)
{
    StoreHeaderValues(*m_document, HeaderValues(sender, accountLine, batchReference, Clock::today()));
}

QStringList TBatchSession::AccountLines()
{
    QStringList lines;
    for (const QString &entry : MainIniStorage().DepAccounts)
        lines.append(TDepositAccountLine::FromSettingsLine(entry).ListLine());
    return lines;
}

int TBatchSession::AccountLineToChoose(const QStringList &lines, const QString &chosenLine, bool fromSettings)
{
    // Unless the call follows the settings dialog, an empty number is passed in place of the
    // chosen line's account.
    return ::AccountLineToChoose(lines, fromSettings ? TDepositAccountLine::FromListLine(chosenLine).Number() : QString());
}

TOpenedAccount TBatchSession::OpenedAccount(const QStringList &lines, const QString &account)
{
    const QString number = account.trimmed();
    // An account that cannot be stored returns an all-empty result, so nothing is chosen or added.
    if (!TDepositAccountLine::IsStorableNumber(number))
        return {};
    TOpenedAccount opened;
    opened.Account = number;
    // Only an account missing from the combo gets a new line and a settings entry; a listed one
    // just sets Account.
    if (AccountLineIndex(lines, number) < 0) {
        const TDepositAccountLine added(number, QString());
        opened.NewLine = added.ListLine();
        opened.SettingsLine = added.SettingsLine();
    }
    return opened;
}

void TBatchSession::StoreOpenedAccount(const TOpenedAccount &account)
{
    // An empty settings line means the account was already listed or could not be stored, so the
    // settings are not written.
    if (account.SettingsLine.isEmpty())
        return;
    MainIniStorage().DepAccounts.append(account.SettingsLine);
    MainIniStorage().WriteAccountSettings();
}
