#pragma once

#include "ObjectBlock.h"
#include "StateData.h"
#include "SyncFeeList.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include <libxml/tree.h>

// A fee table in force from a date: the fees that can be paid, the states a
// designation fee can cover with their dual groups, and which fee code is the
// designation fee. Read from, and written to, a template file of the
// template folder; every payment of a batch is a copy of one.
class TTemplate
{
public:
    using StateCompare = std::function<int(const TStateData &, const TStateData &)>;

    // Reads the header of `fileName` (trimmed) when it is given; raises
    // Exception("File is not valid for DTD.") when the file is missing, does
    // not parse, fails its DTD, or lacks the root "fees" or its document-id.
    explicit TTemplate(const QString &fileName = QString());
    virtual ~TTemplate();

    TTemplate(const TTemplate &) = delete;
    TTemplate &operator=(const TTemplate &) = delete;

    // Reads the fees (codes 900 and above only when `all`).
    void LoadFees(bool all);
    // Reads the states and dual groups; a failure is shown and what was read stays.
    void LoadStates();
    // Writes the template in the current format to `fileName` (as a copy with
    // one description per fee when `asCopy`, else to the template's own file,
    // renamed to `fileName` when given). A template that fails its DTD is not
    // written; failures are shown. True when the file was written.
    bool SaveToFile(bool asCopy, const QString &fileName);
    // Fills `document`'s root "fees"; sorts the fees by code and amount and
    // the states by code first.
    void BuildXml(xmlDocPtr document, bool singleText);

    // A new template with only Name, FileName, Date and IsCurrent.
    std::unique_ptr<TTemplate> Clone() const;
    // Copies everything but FileName and DtdPath.
    void Assign(const TTemplate &source);
    void Clear();

    int FeeCount() const { return Fees.Count(); }
    TFeeData *Fee(int index) const { return Fees.Items(index); }
    int AddFee(std::unique_ptr<TFeeData> fee) { return Fees.Add(std::move(fee)); }
    void DeleteFee(int index) { Fees.Delete(index); }
    void SortFees(const TSyncFeeList::Compare &compare, QChar order) { Fees.Sort(compare, order); }
    QString MakeUniqueFeeId(const QString &name, const TFeeData *fee) const { return Fees.MakeUniqueFeeId(name, fee); }

    int StateCount() const { return int(States.size()); }
    // The state at `index`; raises EListError outside 0..StateCount-1.
    TStateData *State(int index) const;
    void AddState(std::unique_ptr<TStateData> state);
    void DeleteState(int index);
    void SortStates(const StateCompare &compare, QChar order);

    // The fee whose ID is the designation code with three digits; none when
    // the code is 0 or less.
    TFeeData *DesignationFee() const;
    bool IsOldFormat() const;
    bool HasSelectedFeeCode(int feeCode) const;
    bool IsReductionCode(QStringView codeText) const;
    // The group text ("CH/LI") of a country code, empty when it has none.
    QString DualGroupOf(const QString &countryCode) const;
    // Extends dual selection to every fee of a code of which one fee has it.
    void NormalizeDualSelected();

    // The template file in force on `date` ("" when none is dated on or
    // before it); several candidates go to the template chooser.
    static void ChooseForDate(QString &fileName, const QDate &date);
    // The template file every batch, filter and import is built on: the one
    // in force today. Empty when none is, or it is no file: a batch read on
    // an empty template would lose its designated states and fee texts at
    // the next save.
    static QString FileInForceToday();

    QString Name;
    QString Date;
    QString FileName;
    bool IsCurrent = false;

private:
    // The copies that Assign makes, side by side; before the states, which
    // may hold them, so that it is destroyed after them.
    TObjectBlock<TStateData> m_stateBlock;

public:
    std::vector<TBlockPtr<TStateData>> States;
    int DesignationCode = 0;
    QString DtdPath;
    // One line per member of a dual group: code "=" group text.
    QStringList DualGroups;
    QStringList ReductionCodes;
    TSyncFeeList Fees;

private:
    void ReadHeader();
    void ReadFee(xmlNodePtr element);
};

using TTemplateList = std::vector<std::unique_ptr<TTemplate>>;

// The date a template file name begins with (yyyymmdd).
bool ParseTemplateDate(const QString &name, QDate &date);

// Adds the templates dated on the latest date on or before `date` to `list`
// (the earliest date's when none is) and answers whether one was on or
// before it.
bool FindTemplatesForDate(TTemplateList *list, const QDate &date);

// Every template file of the template folder whose name begins with a date,
// the one in force today marked current.
void ListTemplates(TTemplateList &list);
