#pragma once

#include "CSVStringList.h"
#include "Currency.h"

#include <QDate>
#include <QString>

#include <optional>

// One row of the CSV fee list. The layout mode says which leading columns
// the file has: 2 procedure, application number and patent number; 1 the
// application and patent numbers; 0 the application number only. The
// common columns follow: file reference, owner, due date, fee code, amount
// per unit, factor, total, then any number of country columns.
class TCSVFeesList : public TCSVStringList
{
public:
    // Column indexes in layout 2.
    enum Column {
        ProcedureColumn = 0,
        AppNumberColumn,
        PatentNumberColumn,
        FileReferenceColumn,
        OwnerColumn,
        DueDateColumn,
        FeeCodeColumn,
        AmountPerUnitColumn,
        FactorColumn,
        TotalColumn,
        FirstCountryColumn,
    };

    using TCSVStringList::TCSVStringList;

    // The fields of the header line that a CSV export writes: the column
    // names of layout 2, then "country" for each of `countryColumns`.
    static QStringList ExportHeader(int countryColumns);
    // True when the row is such a header line exactly, so that an export
    // reads back without its user skipping the line.
    bool IsExportHeader() const;

    // The index of `column` in the row's layout; -1 when the layout has no such column.
    int ColumnIndex(Column column) const;
    int FirstCountryIndex() const { return ColumnIndex(FirstCountryColumn); }

    QString Procedure() const { return Field(ProcedureColumn); }
    QString AppNumber() const { return Field(AppNumberColumn); }
    QString PatentNumber() const { return Field(PatentNumberColumn); }
    QString FileReference() const { return Field(FileReferenceColumn); }
    QString Owner() const { return Field(OwnerColumn); }
    QString DueDateText() const { return Field(DueDateColumn); }
    QString FeeCodeText() const { return Field(FeeCodeColumn); }
    QString AmountPerUnitText() const { return Field(AmountPerUnitColumn); }
    QString FactorText() const { return Field(FactorColumn); }
    QString TotalText() const { return Field(TotalColumn); }
    // The country column `index` (0 = the first), empty beyond the row.
    QString Country(int index) const;

    void SetProcedure(const QString &value) { SetField(ProcedureColumn, value); }
    // The numbers always go to the columns of layout 2, in which exports are written.
    void SetAppNumber(const QString &value) { SetAt(AppNumberColumn, value); }
    void SetPatentNumber(const QString &value) { SetAt(PatentNumberColumn, value); }
    void SetFileReference(const QString &value) { SetField(FileReferenceColumn, value); }
    void SetOwner(const QString &value) { SetField(OwnerColumn, value); }
    void SetDueDateText(const QString &value) { SetField(DueDateColumn, value); }
    void SetFeeCodeText(const QString &value) { SetField(FeeCodeColumn, value); }
    void SetAmountPerUnitText(const QString &value) { SetField(AmountPerUnitColumn, value); }
    void SetFactorText(const QString &value) { SetField(FactorColumn, value); }
    void SetTotalText(const QString &value) { SetField(TotalColumn, value); }
    // Pads the row up to the first country column, then appends `code`.
    void AddCountry(const QString &code);

    bool ReachesOwner() const { return Reaches(OwnerColumn); }
    bool ReachesFileReference() const { return Reaches(FileReferenceColumn); }
    bool ReachesFeeCode() const { return Reaches(FeeCodeColumn); }

    // "dd.mm.yyyy" exactly ten characters (the separators are not checked);
    // anything else, or no valid date, gives an invalid date.
    QDate DueDate() const;
    // Amount texts with a point or a comma as the decimal separator (an
    // export from a machine with other regional settings reads back the
    // same), blanks ignored; no thousands separators.
    std::optional<Currency> AmountPerUnit() const;
    std::optional<Currency> Total() const;
    // A whole number, or an amount without fractional part.
    std::optional<qint32> Factor() const;
    std::optional<qint32> FeeCode() const;

    quint8 Mode = 2;

private:
    QString Field(Column column) const;
    void SetField(Column column, const QString &value);
    void SetAt(int index, const QString &value);
    void PadTo(int count);
    bool Reaches(Column column) const;
    std::optional<Currency> AmountOf(Column column) const;
};
