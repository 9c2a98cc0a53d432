/*
 * Turns the import dialog into a CSV import. It builds the base settings page through the
 * build-only constructor, then adds a panel with the field separator and the start line. Only
 * after that does it call FinishBuild and endLoad, so these edits come before the log page and the
 * buttons. Its RunImport hands the base import a CSV input, and its UpdateBuildButton also
 * requires a start line above 0.
 */
#include "TFormImportCSV.h"

#include "ApplicationTitle.h"
#include "MessageTexts.h"
#include "RegionalSettings.h"
#include "StrictInteger.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"
#include "Te3_TabSheet.h"

namespace {

// Every label here starts at x 16 in its panel and is 14 high, with the width given.
Te3_Label *CreateLabel(QWidget *parent, const QString &name, const QString &caption, int top, int width)
{
    auto *label = CreateNamed<Te3_Label>(parent, name);
    label->SetCaption(caption);
    label->SetBounds(16, top, width, 14);
    return label;
}

} // namespace

TFormImportCSV::TFormImportCSV(QWidget *owner) : TFormImportCPA(owner, TBuildOnly{})
{
    setObjectName(QStringLiteral("FormImportCSV"));
    SetCaption(QStringLiteral("Import CSV"));
    OpenCSVFile.Filter = QStringLiteral("CSV file (*.csv)|*.CSV|Any file (*.*)|*.*");

    pnlCommonSettings = CreateNamed<Te3_Panel>(tsSettings, QStringLiteral("pnlCommonSettings"));
    pnlCommonSettings->SetBevelOuter(bvNone);
    // The page's own face shows through, as on the other sections of the page.
    pnlCommonSettings->SetColor(QColor(Qt::transparent));
    // Placed at 142, below the second file row, whose edit ends at 131.
    pnlCommonSettings->SetBounds(0, 142, 428, 76);
    lblCommonSettings = CreateNamed<Te3_Label>(pnlCommonSettings, QStringLiteral("lblCommonSettings"));
    lblCommonSettings->SetCaption(QStringLiteral("Common settings"));
    lblCommonSettings->SetBounds(8, 0, 400, 14);
    QFont bold = lblCommonSettings->font();
    bold.setBold(true);
    lblCommonSettings->setFont(bold);

    lblCSVSeparator = CreateLabel(pnlCommonSettings, QStringLiteral("lblCSVSeparator"),
                                  QStringLiteral("Field separator in CSV file:"), 24, 220);
    edtCSVSeparator = CreateNamed<Te3_Edit>(pnlCommonSettings, QStringLiteral("edtCSVSeparator"));
    edtCSVSeparator->SetBounds(240, 20, 25, 21);
    // One character at most; RunImport passes on only the first character anyway.
    edtCSVSeparator->SetMaxLength(1);
    edtCSVSeparator->SetText(QStringLiteral(";"));
    lblCSVSeparator->SetFocusControl(edtCSVSeparator);

    lblDetailStartRow = CreateLabel(pnlCommonSettings, QStringLiteral("lblDetailStartRow"),
                                    QStringLiteral("Begin input from line:"), 50, 220);
    edtDetailStartRow = CreateNamed<Te3_Edit>(pnlCommonSettings, QStringLiteral("edtDetailStartRow"));
    edtDetailStartRow->SetBounds(240, 46, 50, 21);
    edtDetailStartRow->SetEditType(TEditTypes::etInteger);
    edtDetailStartRow->SetIntegerPlaces(5);
    edtDetailStartRow->SetMaxLength(5);
    edtDetailStartRow->SetMinValue(1);
    // The type and range only restrict typing; StartLine still parses the text and turns anything
    // that is not a number into 0.
    edtDetailStartRow->SetMaxValue(65000);
    edtDetailStartRow->SetText(QStringLiteral("1"));
    lblDetailStartRow->SetFocusControl(edtDetailStartRow);

    FinishBuild();
    // FinishBuild made the button with the diskette caption, so the CSV caption has to be set
    // after it.
    btnBuild->SetCaption(QStringLiteral("Import CSV"));
    edtCSVSeparator->OnExit = [this] { edCSVSeparatorExit(); };
    // Reuses the base handler so that a change to the start line reruns the overridden
    // UpdateBuildButton; "0" or an empty edit disables Build.
    edtDetailStartRow->OnChange = [this] { edResultFileNameChange(); };
    endLoad();
}

int TFormImportCSV::StartLine() const
{
    // "12" gives 12; empty text, or text that is no number, gives 0.
    return ParseStrictInteger(edtDetailStartRow->Text()).value_or(0);
}

void TFormImportCSV::UpdateBuildButton()
{
    btnBuild->SetEnabled(FileNamesGiven() && StartLine() > 0);
}

int TFormImportCSV::RunImport(const QString &currentDtd, const QString &oldDtd, QString &message)
{
    const QString separator = edtCSVSeparator->Text();
    TImportInput input;
    input.StartLine = StartLine();
    input.QuoteChar = u'"';
    // An empty separator reaches the import as a null QChar; the quote is always a double quote.
    input.Separator = separator.isEmpty() ? QChar() : separator.front();
    input.IsCsv = true;
    return ImportWith(input, currentDtd, oldDtd, message);
}

void TFormImportCSV::edCSVSeparatorExit()
{
    // Only an empty separator is replaced, with the regional list separator.
    if (!edtCSVSeparator->Text().isEmpty())
        return;
    edtCSVSeparator->SetText(QString(TRegionalSettings::Current().ListSeparator));
    // The box opens and the edit takes the focus back once the focus change
    // that left the edit is done.
    QMetaObject::invokeMethod(
        this,
        [this] {
            ShowPlainMessage(MessageText(QStringLiteral("List separator not specified. List separator value as set "
                                                        "in Regional Options in  the Control Panel is used.")));
            edtCSVSeparator->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}
