#pragma once

#include "Currency.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

class TFeeData;
class TRegionalSettings;
class TTemplate;

// The template editor's two pages.
enum class TTemplatePage { Fees, States };

// The fee fields of the template editor as the user typed them.
struct TFeeFields {
    QString Code;
    QString FeeId;
    QString Text;
    QString TextDe;
    QString TextFr;
    // The amount field's text.
    QString Amount;
    // The quantity edit's value, at least 1 also for a text that is no number.
    int DefaultQuantity = 1;
    bool ReadOnly = false;
    bool Reduction = false;
    bool DualSelected = false;
};

// The state fields of the template editor as the user typed them.
struct TStateFields {
    QString Code;
    QString Name;
    QString NameDe;
    QString NameFr;
    QString DualCode;
};

// The template editor's state and rules, free of widgets: the template
// being edited, whether a new fee or state is being added, whether the
// template differs from its file, which page holds changes not yet stored,
// and the checks and writes of the fee and state fields. The window forwards
// its events, then shows the template and the states the model answers.
class TTemplateEditModel
{
public:
    // Reads the template `fileName`; raises when its header is not valid.
    explicit TTemplateEditModel(const QString &fileName);
    ~TTemplateEditModel();

    TTemplateEditModel(const TTemplateEditModel &) = delete;
    TTemplateEditModel &operator=(const TTemplateEditModel &) = delete;

    TTemplate &Template() const { return *m_template; }
    // A new fee or state is being typed.
    bool Adding() const { return m_adding; }
    // The template differs from its file.
    bool Modified() const { return m_modified; }
    // The page's fields hold changes not yet stored.
    bool Editing(TTemplatePage page) const { return m_editing[int(page)]; }

    // What a page's buttons allow: "Cancel" while editing, "Delete" while
    // browsing (on the states page only with states to delete).
    bool CancelEnabled(TTemplatePage page) const { return Editing(page); }
    bool DeleteEnabled(TTemplatePage page) const;

    // The page shows its stored values (a page change, a refresh).
    void Browse(TTemplatePage page);
    // A fee or state field of the active `page` was typed into: the page is
    // editing, the template modified. The states page of a template without
    // states takes nothing while nothing is added. Answers whether the page
    // is editing now.
    bool FieldChanged(TTemplatePage page);
    // The description, date or designation-fee code was typed into.
    void HeaderChanged();
    // "New" on `page`, once its pending fields are stored.
    void StartNew(TTemplatePage page);
    // "Cancel": the stored values are shown again.
    void Cancel(TTemplatePage page);

    // A fee was shown in the fields: its code is remembered ("000" form),
    // and its amount, so that the amount field written again with its
    // decimals is no change. `fee` is null for emptied fields.
    void FeeShown(const TFeeData *fee);
    // Whether a typed amount text counts as a change: always while the fee
    // page is editing, else when it differs from the shown fee's amount.
    bool AmountChanges(const QString &amountText, const TRegionalSettings &regional) const;
    // Leaving the fee code or fee ID field: the fee ID the field gets, none
    // when the code is the remembered one and the fee ID is filled.
    // `current` is the fee at the grid's row (ignored while adding).
    std::optional<QString> FeeIdForCode(const QString &codeField, const QString &feeIdField, const TFeeData *current);

    // Stores the fee fields (spbSaveClick): into a new fee while adding,
    // else into `current`; raises the translated check message (the fields
    // keep their text). Answers the fee written, null when there is none to
    // write into. The fee page is browsing then, the template modified.
    TFeeData *StoreFee(const TFeeFields &fields, TFeeData *current, const TRegionalSettings &regional);
    // Stores the state fields likewise into a new state or the state at
    // `currentIndex` (-1 for none).
    void StoreState(const TStateFields &fields, int currentIndex);
    // Deletes the fee or state at `index`, which is there.
    void DeleteFee(int index);
    void DeleteState(int index);

    // A template without fees has nothing to show on the fees page: the
    // editor starts a new fee (when shown, after a deletion, after "Cancel").
    bool StartsNewFee() const;
    // The date a save proposes in the file name: the typed date, today
    // when none is typed.
    static QDate SaveDate(const QDate &typed, const QDate &today);
    // Whether saving into `fileName` asks first: another template's file
    // that exists; the template's own file is replaced without a question.
    bool AsksBeforeReplacing(const QString &fileName) const;

    // Writes the template into `fileName`, dated by its name, with the
    // trimmed description and designation-fee code fields. A file not
    // written leaves the template's file name and date as they were, so
    // that the next attempt proposes the same file. Answers whether it was
    // written; the template is no longer modified then.
    bool SaveAs(const QString &fileName, const QString &description, const QString &designationCode);

private:
    void Stored(TTemplatePage page);

    std::unique_ptr<TTemplate> m_template;
    bool m_adding = false;
    bool m_modified = false;
    bool m_editing[2] = {false, false};
    // The amount of the fee shown (0 for a new one).
    Currency m_shownAmount;
    // The fee code ("000" form) last shown or completed.
    QString m_feeCodeText;
};
