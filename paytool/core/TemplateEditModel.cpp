/*
 * Holds the template being edited and the flags the window's events drive: adding, modified, and
 * one editing flag per page. Field edits and New set editing and modified; Store, Cancel and
 * Browse clear editing, and Store and Cancel also clear adding. Storing checks the typed fields
 * against the template before anything is added or written. Saving sets the header fields and
 * restores the file name and date when the write fails.
 */
#include "TemplateEditModel.h"

#include "FeeData.h"
#include "StateData.h"
#include "StrictInteger.h"
#include "Template.h"
#include "TemplateEditRules.h"

#include <QFileInfo>

TTemplateEditModel::TTemplateEditModel(const QString &fileName) : m_template(std::make_unique<TTemplate>(fileName)) {}

TTemplateEditModel::~TTemplateEditModel() = default;

bool TTemplateEditModel::DeleteEnabled(TTemplatePage page) const
{
    // While the page holds unstored changes only Cancel applies; otherwise the fees page allows
    // Delete, and the states page only with a state to remove.
    if (Editing(page))
        return false;
    return page == TTemplatePage::Fees || m_template->StateCount() > 0;
}

void TTemplateEditModel::Browse(TTemplatePage page)
{
    m_editing[int(page)] = false;
}

bool TTemplateEditModel::FieldChanged(TTemplatePage page)
{
    // With no states and nothing being added there is no record to edit, so the keystroke neither
    // starts editing nor marks the template modified.
    if (page == TTemplatePage::States && m_template->StateCount() == 0 && !m_adding)
        return false;
    m_editing[int(page)] = true;
    m_modified = true;
    return true;
}

void TTemplateEditModel::HeaderChanged()
{
    m_modified = true;
}

void TTemplateEditModel::StartNew(TTemplatePage page)
{
    m_adding = true;
    m_editing[int(page)] = true;
    m_modified = true;
}

void TTemplateEditModel::Cancel(TTemplatePage page)
{
    m_adding = false;
    m_editing[int(page)] = false;
}

void TTemplateEditModel::FeeShown(const TFeeData *fee)
{
    // A null fee resets the amount to a default Currency but keeps the remembered code, so
    // FeeIdForCode still compares against the last fee shown.
    m_shownAmount = fee ? fee->Amount() : Currency();
    if (fee)
        m_feeCodeText = fee->FeeCodeText();
}

bool TTemplateEditModel::AmountChanges(const QString &amountText, const TRegionalSettings &regional) const
{
    // Comparing parsed amounts rather than texts means the shown amount written again with its
    // decimals counts as no change.
    return Editing(TTemplatePage::Fees) || ParseFeeAmount(amountText, regional) != m_shownAmount;
}

std::optional<QString> TTemplateEditModel::FeeIdForCode(const QString &codeField, const QString &feeIdField,
                                                        const TFeeData *current)
{
    const QString code = FeeCodeFieldText(codeField);
    // The same code with a filled fee ID keeps the user's ID; a new code or an emptied ID gets a
    // fresh one, and the code becomes the remembered one.
    if (code == m_feeCodeText && !feeIdField.isEmpty())
        return std::nullopt;
    m_feeCodeText = code;
    // While adding, no current fee is passed, since the fee at the grid row is not the one being
    // typed.
    return m_template->MakeUniqueFeeId(code, m_adding ? nullptr : current);
}

TFeeData *TTemplateEditModel::StoreFee(const TFeeFields &fields, TFeeData *current,
                                       const TRegionalSettings &regional)
{
    const Currency amount = ParseFeeAmount(fields.Amount, regional);
    // The check raises before the new fee is added, so a rejected entry leaves the fee list as it
    // was and adding still set.
    CheckFeeFields(*m_template, m_adding ? nullptr : current, fields.Code, fields.FeeId, amount);
    TFeeData *fee = current;
    if (m_adding) {
        auto added = std::make_unique<TFeeData>();
        fee = added.get();
        m_template->AddFee(std::move(added));
    }
    // Reached only when not adding and no fee is at the row; nothing is written and the page stays
    // editing.
    if (!fee)
        return nullptr;
    // A code text that is no strict integer is stored as 0.
    fee->SetFeeCode(ParseStrictInteger(fields.Code).value_or(0));
    fee->SetFeeId(fields.FeeId);
    fee->SetText(fields.Text.trimmed());
    fee->SetTextDe(fields.TextDe.trimmed());
    fee->SetTextFr(fields.TextFr.trimmed());
    fee->SetAmount(amount);
    fee->SetDefaultQuantity(fields.DefaultQuantity);
    fee->SetReadOnly(fields.ReadOnly);
    fee->SetReductionType(fields.Reduction);
    fee->SetDualSelected(fields.DualSelected);
    Stored(TTemplatePage::Fees);
    return fee;
}

void TTemplateEditModel::StoreState(const TStateFields &fields, int currentIndex)
{
    const QString code = fields.Code.trimmed().toUpper();
    // The code is checked and stored trimmed and upper-cased; -1 while adding, as no existing
    // state is the one being typed.
    CheckStateCode(*m_template, m_adding ? -1 : currentIndex, code);
    if (m_adding) {
        m_template->AddState(std::make_unique<TStateData>(true, code, fields.Name.trimmed(), fields.NameDe.trimmed(),
                                                          fields.NameFr.trimmed(),
                                                          fields.DualCode.trimmed().toUpper()));
    } else if (currentIndex >= 0 && currentIndex < m_template->StateCount()) {
        TStateData *state = m_template->State(currentIndex);
        state->SetCode(code);
        state->SetName(fields.Name.trimmed());
        state->SetNameDe(fields.NameDe.trimmed());
        state->SetNameFr(fields.NameFr.trimmed());
        state->SetDualCode(fields.DualCode.trimmed());
    }
    Stored(TTemplatePage::States);
}

void TTemplateEditModel::Stored(TTemplatePage page)
{
    m_editing[int(page)] = false;
    m_adding = false;
    m_modified = true;
}

void TTemplateEditModel::DeleteFee(int index)
{
    m_modified = true;
    m_template->DeleteFee(index);
}

void TTemplateEditModel::DeleteState(int index)
{
    m_modified = true;
    m_template->DeleteState(index);
    m_adding = false;
    // Once the last state is gone the states page has nothing to edit, so its editing flag is
    // cleared.
    if (m_template->StateCount() == 0)
        m_editing[int(TTemplatePage::States)] = false;
}

bool TTemplateEditModel::StartsNewFee() const
{
    return m_template->FeeCount() == 0;
}

QDate TTemplateEditModel::SaveDate(const QDate &typed, const QDate &today)
{
    return typed.isValid() ? typed : today;
}

bool TTemplateEditModel::AsksBeforeReplacing(const QString &fileName) const
{
    const QFileInfo target(fileName);
    // QFileInfo comparison lets another path naming the same file count as the template's own
    // file; a template without a file name never matches.
    const bool ownFile = !m_template->FileName.isEmpty() && target == QFileInfo(m_template->FileName);
    return target.exists() && !ownFile;
}

bool TTemplateEditModel::SaveAs(const QString &fileName, const QString &description, const QString &designationCode)
{
    const QString oldFileName = m_template->FileName;
    const QString oldDate = m_template->Date;
    // The name's date wins over the date field.
    m_template->Date = QFileInfo(fileName).completeBaseName().left(8);
    m_template->Name = description.trimmed();
    m_template->DesignationCode = ParseStrictInteger(designationCode.trimmed()).value_or(0);
    // SaveToFile may rename the template to the new file, so the old name and date were saved
    // beforehand.
    if (!m_template->SaveToFile(false, fileName)) {
        m_template->FileName = oldFileName;
        m_template->Date = oldDate;
        return false;
    }
    m_modified = false;
    return true;
}
