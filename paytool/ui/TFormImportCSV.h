#pragma once

#include "TFormImportCPA.h"

class Te3_Edit;
class Te3_Label;
class Te3_Panel;

// The import dialog of a CSV fee list: the import dialog with the field
// separator and the line the reading begins at.
class TFormImportCSV final : public TFormImportCPA
{
    Q_OBJECT

public:
    explicit TFormImportCSV(QWidget *owner = nullptr);

    int RunImport(const QString &currentDtd, const QString &oldDtd, QString &message) override;
    // Also needs a start line above 0.
    void UpdateBuildButton() override;

    void edCSVSeparatorExit();

private:
    // The components on the form.
    Te3_Panel *pnlCommonSettings;
    Te3_Label *lblCommonSettings;
    Te3_Label *lblCSVSeparator;
    Te3_Edit *edtCSVSeparator;
    Te3_Label *lblDetailStartRow;
    Te3_Edit *edtDetailStartRow;

    // The start line as typed, 0 when it is no number.
    int StartLine() const;
};
