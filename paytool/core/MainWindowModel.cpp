/*
 * Holds the main window's edit state (no document, browsing or edited) and whether the current
 * payment is new, and turns them into answers for the window: what Delete and Cancel do, whether
 * to ask to save, which controls are enabled and the caption. The batch session owns the document
 * and its modified flag. The fee model, the entry model and the payment list all work on that same
 * document. Commits, cancels and deletes return the state to browsing. A duplicate question asked
 * later saves the state, and DuplicateRefused brings it back.
 */
#include "MainWindowModel.h"

#include "ApplicationTitle.h"
#include "BatchGridLists.h"
#include "FeeData.h"
#include "FeeFilter.h"
#include "FeeSelection.h"
#include "MainDocument.h"
#include "Payment.h"
#include "ProgramGlobals.h"
#include "SyncFeeList.h"

#include <algorithm>

// Members are built in declaration order: the session first, so Document() exists, then the fees
// before the entry, because the entry takes the fee list's view.
TMainWindowModel::TMainWindowModel()
    : m_fees(m_session.Document()),
      m_entry(m_session.Document(), m_fees.FeeList().View()),
      m_paymentList(std::make_unique<TMainFeesDataList>(nullptr, &m_session.Document()))
{
    // An edited fee marks the current payment edited, while a change to the batch's fees marks the
    // whole batch modified.
    m_fees.OnEdited = [this] { Edit(); };
    m_fees.OnBatchChanged = [this] { SetModified(true); };
}

// The lists point into the document, which goes last.
TMainWindowModel::~TMainWindowModel() = default;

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
    SetModified(false);
}

void TMainWindowModel::HeaderChanged()
{
    // With no batch open, a header change marks nothing modified.
    if (m_editState != esNoDocument)
        SetModified(true);
}

void TMainWindowModel::BatchOpened()
{
    m_newPayment = false;
    SetModified(false);
}

TOpenedBatch TMainWindowModel::OpenBatch(const QString &fileName, const QStringList &accountLines)
{
    TOpenedBatch opened = m_session.OpenBatch(fileName, accountLines);
    if (opened.Opened)
        BatchOpened();
    return opened;
}

TPayment &TMainWindowModel::BeginPayment()
{
    m_newPayment = true;
    // The edit state stays as it was until the window calls NewPaymentShown.
    return *Document().AddPayment();
}

void TMainWindowModel::NewPaymentShown()
{
    m_editState = esEdited;
}

std::optional<int> TMainWindowModel::DeletePayment(int index)
{
    SetModified(true);
    if (index < 0 || index >= Document().PaymentCount())
        return std::nullopt;
    // The next payment shown is a stored one: it gets no preselected fees.
    m_newPayment = false;
    Document().DeletePayment(index);
    m_editState = esBrowsing;
    if (Document().PaymentCount() == 0)
        return -1;
    // Shows the payment that took the deleted one's place, or the new last one: with 3 payments,
    // deleting index 2 answers min(2, 1) = 1, and deleting index 0 answers 0.
    return std::min(index, Document().PaymentCount() - 1);
}

TDeleteDecision TMainWindowModel::DeleteDecision() const
{
    if (m_newPayment)
        return TDeleteDecision::DeleteNow;
    return m_editState == esBrowsing ? TDeleteDecision::Ask : TDeleteDecision::Ignore;
}

TCancelDecision TMainWindowModel::CancelDecision() const
{
    // A lone unnumbered payment is checked before the new-payment flag, so it is deleted even when
    // it is new.
    if (Document().PaymentCount() == 1 && Document().GetPayment(0)->Unnumbered())
        return TCancelDecision::DeleteOnlyPayment;
    return m_newPayment ? TCancelDecision::DeleteNewPayment : TCancelDecision::ShowStored;
}

void TMainWindowModel::Cancelled()
{
    m_editState = esBrowsing;
    m_newPayment = false;
}

TDuplicateQuestion TMainWindowModel::DuplicateQuestion(const TCheckedEntry &entry, int index, bool askNow)
{
    if (entry.DuplicateOf < 0)
        return TDuplicateQuestion::None;
    if (askNow)
        return TDuplicateQuestion::AskNow;
    // Saved so that DuplicateRefused can restore them after a later "&No".
    m_savedEditState = m_editState;
    m_savedNewPayment = m_newPayment;
    m_entry.KeepNumbers(index);
    return TDuplicateQuestion::AskLater;
}

void TMainWindowModel::Committed()
{
    m_editState = esBrowsing;
    m_newPayment = false;
    SetModified(true);
}

void TMainWindowModel::DuplicateRefused()
{
    m_editState = m_savedEditState;
    m_newPayment = m_savedNewPayment;
}

void TMainWindowModel::ClearBatch()
{
    Document().Clear();
    m_paymentList->Refresh();
    FeeList().Reload(0, m_fees.FeeFilterId(), false);
}

bool TMainWindowModel::AsksToSave() const
{
    // An uncommitted edit asks to save even when the batch itself still matches its file.
    return Modified() || m_editState == esEdited;
}

TMainControlStates TMainWindowModel::ControlStates(bool unitaryChecked) const
{
    return ControlStatesFor(m_editState, Document().PaymentCount() > 0, unitaryChecked);
}

QString TMainWindowModel::Caption() const
{
    if (m_editState == esNoDocument)
        return ApplicationTitle();
    return m_session.DocumentName() + QStringLiteral(" - ") + ApplicationTitle();
}

