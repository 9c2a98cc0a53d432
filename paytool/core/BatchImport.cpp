/*
 * Builds a batch-payment XML document from a CSV or fixed-width (diskette) fee file and writes it
 * to the result file. Import lays down a skeleton of header, detail and trailer, and keeps
 * pointers to the nodes that are filled in later. The chosen reader then turns the input lines
 * into fees elements under detail, and the running total and payment count go into the trailer.
 * Both readers keep consecutive lines in one payment while the numbers and file reference stay the
 * same and no fee code repeats, and each fee goes through WriteImportedFee. When validation fails
 * and an older DTD is given, the whole input is read again for that DTD.
 */
#include "BatchImport.h"

#include "AppNumberRules.h"
#include "BatchFileLock.h"
#include "DepositAccountLine.h"
#include "EImportError.h"
#include "EXMLCreateError.h"
#include "EXmlTextTooLong.h"
#include "ExceptionText.h"
#include "LongWork.h"
#include "Exceptions.h"
#include "ImportLogLines.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "ProgramGlobals.h"
#include "RegionalSettings.h"
#include "StrictInteger.h"
#include "Template.h"
#include "TextFileLines.h"
#include "XMLManager.h"
#include "XmlNodes.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The width at which splitLongLines breaks a diskette line.
constexpr int DisketteLineWidth = 182;
// Shorter detail lines are skipped. The amount field ends at character 143, so every kept line
// holds that field whole.
constexpr int DisketteMinimumDetail = 143;
// Record types are told apart by a line's first two characters: header, detail, and the end record
// that stops the reading.
const QString DisketteHeader = QStringLiteral("00");
const QString DisketteDetail = QStringLiteral("10");
const QString DisketteEnd = QStringLiteral("99");

QString text(const char *key)
{
    return MessageText(QString::fromLatin1(key));
}

// The message of `key` with its first "%s" or "%d" replaced by `value`.
QString formatted(const char *key, const QString &value)
{
    // Example: a message containing "min: %s", given "3", becomes "min: 3". Only the first
    // placeholder is filled, and "%s" is looked for before "%d".
    QString message = text(key);
    qsizetype at = message.indexOf(QLatin1String("%s"));
    if (at < 0)
        at = message.indexOf(QLatin1String("%d"));
    if (at >= 0)
        message.replace(at, 2, value);
    return message;
}

QString notEnoughColumns(int minimum)
{
    return formatted("Not enough data columns (min: %s) or incorrect fields separator.", QString::number(minimum));
}

QChar decimalSeparator()
{
    return TRegionalSettings::Current().DecimalSeparator;
}

void setText(xmlNodePtr element, const QString &value)
{
    // Clearing first makes the new value replace any earlier content rather than being added to
    // it.
    xmlNodeSetContent(element, nullptr);
    XmlNodes::AppendText(element, value);
}

void appendEmptyAmounts(xmlNodePtr fee)
{
    // A fee without a code still gets all four amount elements, empty, so every fee element
    // carries the same children.
    for (const char *name : {"type-of-fee", "fee-sub-amount", "fee-factor", "fee-total-amount"})
        XmlNodes::AppendTextElement(fee, name, QString());
}

void appendDocumentId(xmlNodePtr fees, const QString &number, const QString &kind)
{
    xmlNodePtr id = XmlNodes::AppendElement(fees, "document-id");
    // Both application and publication ids are written with the fixed country code "JQ".
    XmlNodes::AppendTextElement(id, "country", QStringLiteral("JQ"));
    XmlNodes::AppendTextElement(id, "doc-number", number);
    XmlNodes::AppendTextElement(id, "kind", kind);
}

QString normalized(const QString &number, bool &isJQ)
{
    QString result = number;
    // isJQ is set by NormalizeAppNumber, and callers pass it on to CheckAppNumber.
    NormalizeAppNumber(result, isJQ);
    return result;
}

// Checks a number in its stored form; a bad number becomes an error of the line.
void checkNumber(const QString &number, const QString &shown, bool isJQ, const QString &file, int line)
{
    try {
        // EAppNumberError carries no file or line. Rethrown as EXMLCreateError it gets both, so
        // ImportCsv can log it as an error of the line and read on.
        CheckAppNumber(number, shown, isJQ);
    } catch (const EAppNumberError &error) {
        throw EXMLCreateError(error.Message(), file, line);
    }
}

// The element of the batch that a CSV column fills.
QString elementOfColumn(const TCSVFeesList &row, qsizetype index)
{
    // Both number columns map to doc-number, and any column not in the table, such as the country
    // columns, maps to "country".
    static const std::pair<TCSVFeesList::Column, const char *> elements[] = {
        {TCSVFeesList::ProcedureColumn, "procedure"},
        {TCSVFeesList::AppNumberColumn, "doc-number"},
        {TCSVFeesList::PatentNumberColumn, "doc-number"},
        {TCSVFeesList::FileReferenceColumn, "file-reference-id"},
        {TCSVFeesList::OwnerColumn, "owner"},
        {TCSVFeesList::DueDateColumn, "fee-date-due"},
        {TCSVFeesList::FeeCodeColumn, "type-of-fee"},
        {TCSVFeesList::AmountPerUnitColumn, "fee-sub-amount"},
        {TCSVFeesList::FactorColumn, "fee-factor"},
        {TCSVFeesList::TotalColumn, "fee-total-amount"},
    };
    for (const auto &[column, element] : elements) {
        if (row.ColumnIndex(column) == index)
            return QString::fromLatin1(element);
    }
    return QStringLiteral("country");
}

// A field too long for one element of a batch would give a file that does
// not open: the line is refused, naming the element it would fill.
void checkFieldLengths(const TCSVFeesList &row, const QString &file, int line)
{
    // Example: an owner field that is too long refuses the whole line, and the message names
    // "owner".
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (!XmlTextFits(row.at(i)))
            throw EXMLCreateError(EXmlTextTooLong::MessageWithoutLine(elementOfColumn(row, i)), file, line);
    }
}

// Opening a batch warns of a fee code that is no integer; the import refuses it.
QString nonIntegerFeeCode()
{
    return formatted("Value of %s must be an Integer number.", QStringLiteral("type-of-fee"));
}

// Opening a batch reads a publication number that is no unitary patent
// number as an application number and checks it so; the import refuses
// what opening would refuse.
void checkPublicationNumber(const QString &patentNumber, const QString &file, int line)
{
    // An empty publication number or a unitary patent number is taken as it is; anything else must
    // pass the application-number check.
    if (patentNumber.isEmpty() || IsUnitaryPatentNumber(patentNumber))
        return;
    bool isJQ = false;
    checkNumber(normalized(patentNumber, isJQ), patentNumber, isJQ, file, line);
}

QString firstAccountNumber()
{
    // Without settings or deposit accounts the account number is left empty; otherwise it comes
    // from the first stored account line.
    if (!HasMainIniStorage() || MainIniStorage().DepAccounts.isEmpty())
        return QString();
    return TDepositAccountLine::FromSettingsLine(MainIniStorage().DepAccounts.first()).Number();
}

bool isTwoAsciiLetters(const QString &text)
{
    // ASCII letters only: a letter such as "É" does not count.
    auto letter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    return text.size() == 2 && letter(text[0]) && letter(text[1]);
}

bool isBlanks(QStringView text)
{
    // An empty text counts as blanks.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

// Characters `first` to `last` (1-based, inclusive) of a line, trimmed.
QString field(const QString &line, int first, int last)
{
    // Example: field(line, 16, 18) is mid(15, 3), the 16th to 18th characters. A line that is too
    // short gives a shorter or empty result rather than an error.
    return line.mid(first - 1, last - first + 1).trimmed();
}

// Cuts lines longer than the diskette line at its width when their rest is
// not blank; the rest becomes the next line and is cut again in turn.
QStringList splitLongLines(const QStringList &lines)
{
    QStringList result;
    result.reserve(lines.size());
    for (QString line : lines) {
        // Example: a 400-character line with text at its end gives 182 characters, then 182, then
        // the last 36. A 200-character line whose last 18 characters are blanks stays whole.
        while (line.size() > DisketteLineWidth && !isBlanks(QStringView(line).mid(DisketteLineWidth))) {
            result.append(line.left(DisketteLineWidth));
            line = line.mid(DisketteLineWidth);
        }
        result.append(line);
    }
    return result;
}

// The amount field as a whole number of cents (digits with an optional
// sign), within the range an amount can hold.
std::optional<qint64> wholeCents(const QString &text)
{
    // The leading sign is skipped only for the digit check; toLongLong reads the sign itself.
    const qsizetype digitsFrom = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    const bool plain = text.size() > digitsFrom && std::all_of(text.begin() + digitsFrom, text.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // The limit keeps the multiplication by Scale/100 in ImportDiskette within qint64.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / (Currency::Scale / 100);
    // Text with a decimal separator, spaces or other characters is refused, and so is an empty or
    // sign-only text.
    if (!plain || !ok || value > limit || value < -limit)
        return std::nullopt;
    return value;
}

// The diskette's nine-character PCT form (office code, two-digit year,
// five-digit serial) in the long form of its year.
QString expandShortPct(const QString &number)
{
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // Any number that is not nine characters long, or that does not start with two non-digits, is
    // returned unchanged.
    if (number.size() != 9 || isDigit(number[0]) || isDigit(number[1]))
        return number;
    // Only two-digit years below 68 are expanded, and they are read as 20xx.
    const auto shortYear = ParseStrictInteger(QStringView(number).mid(2, 2));
    if (!shortYear || *shortYear >= 68 || !isDigit(number[2]) || !isDigit(number[3]))
        return number;
    const QString office = number.left(2);
    const QString year = QStringLiteral("20") + number.mid(2, 2);
    const QString serial = number.mid(4);
    // One office and year get a fixed prefix of their own. Others from year 04 on get a zero
    // before the serial, and years 00 to 03 stay in short form. Example: "EP0412345" becomes
    // "EP2004012345".
    if (office == QLatin1String("JP") && year == QLatin1String("2006"))
        return QStringLiteral("JP20063") + serial;
    if (*shortYear >= 4)
        return office + year + QLatin1Char('0') + serial;
    return number;
}

} // namespace

// One fee as both readers hand it to WriteImportedFee: the file and line for messages, the code as
// written, and the amount per unit with its factor.
struct TBatchImport::TImportedFee {
    QString File;
    int Line = 0;
    QString Code; // as the input writes it
    Currency Amount;
    int Factor = 1;
    std::optional<Currency> StatedTotal; // none: factor x amount
    QDate Due;                           // invalid: none
};

// One diskette fee after merging: each following detail line of the same fee adds 1 to Factor and
// adds its state to Countries.
struct TBatchImport::TDisketteFee {
    int Line = 0;
    QString FeeCode;
    QString AppNumber;
    QString FileReference;
    Currency Amount;
    int Factor = 1;
    QStringList Countries;

    // Countries and Line are left out of the comparison, so lines that differ only in their state
    // merge into one fee.
    bool SameFee(const TDisketteFee &other) const
    {
        return FeeCode == other.FeeCode && AppNumber == other.AppNumber && FileReference == other.FileReference
               && Amount == other.Amount;
    }
};

TBatchImport::TBatchImport(TMainDocument &document) : m_document(document) {}

TBatchImport::~TBatchImport() = default;

// Logging goes through the document's OnLog, which Import sets for the length of a run; without it
// nothing is logged.
void TBatchImport::Log(const QString &line) const
{
    if (m_document.OnLog)
        m_document.OnLog(line);
}

const TTemplate &TBatchImport::FeeTemplate() const
{
    // The document's template supplies the designation code, the reduction codes, the dual groups
    // of states and the template fees.
    return *m_document.Template;
}

// Validates the batch being built, each validity error logged as a DTD error line.
bool TBatchImport::ValidateLogging(const QString &dtd)
{
    // Each validity error goes to the log as it is found, and the handler is cleared after
    // validation.
    m_xml->SetValidationErrorHandler([this](const TXmlValidationError &error) { m_document.LogDtdError(error); });
    const bool valid = m_xml->ValidateDtd(dtd);
    m_xml->SetValidationErrorHandler(nullptr);
    return valid;
}

void TBatchImport::Warn(const QString &warning, const QString &file, int line) const
{
    Log(ImportWarningLine(warning, file, line));
}

// The batch gets a blank for each character that XML cannot hold (see
// XmlNodes::ToXmlText); the line that had one is named in the log.
QStringList TBatchImport::ReadLines(const QString &file) const
{
    // ReadImportedLines returns the numbers of the lines that were not valid UTF-8, and each of
    // them gets its own warning.
    QList<int> notUtf8;
    const QStringList lines = ReadImportedLines(file, &notUtf8);
    for (const int line : notUtf8)
        Warn(text("The file is marked as UTF-8, but this line is not UTF-8: it was read as Windows-1252."), file,
             line);
    return lines;
}

void TBatchImport::WarnOfNonXmlText(const QStringList &fields, const QString &file, int line) const
{
    // One warning per line, however many fields or characters were replaced.
    if (!std::all_of(fields.begin(), fields.end(), XmlNodes::IsXmlText))
        Warn(text("A character that a batch file cannot hold was replaced by a blank."), file, line);
}

bool TBatchImport::SameAppNumber(const QString &number, const QString &other)
{
    bool isJQ = false;
    // Only `other` is normalized; `number` must already be in stored form, as key.AppNumber is.
    return number == normalized(other, isJQ);
}

void TBatchImport::WarnCountriesIgnored(const QString &file, int line) const
{
    // Example: with a default designation quantity of 7, the message names 6.
    Warn(formatted("Country fee-factor greater than %d. Countries list ignored.",
                   QString::number(m_designationQuantity - 1)),
         file, line);
}

int TBatchImport::DesignationDefaultQuantity() const
{
    // Without a designation fee in the template, the quantity is 1.
    const TFeeData *designation = FeeTemplate().DesignationFee();
    return designation ? designation->DefaultQuantity() : 1;
}

void TBatchImport::BuildImportSkeleton(const QString &dtdFileName)
{
    // The node pointers are cleared before a new XML manager is made, so none of them is left
    // pointing into the previous document.
    m_detail = m_paymentReference = m_batchPayTotal = m_totalRecords = nullptr;
    m_xml = std::make_unique<TXMLManager>();
    // On any failure the half-built manager is dropped, and the exception passes on to Import.
    try {
        TOwnedXmlDoc document = m_xml->NewDocument(QStringLiteral("batch-payment"), dtdFileName);
        xmlNodePtr root = XmlNodes::RootElement(document.get());
        // The root's attributes are created empty.
        for (const char *name : {"dtd-version", "date-produced", "ro"})
            XmlNodes::SetAttribute(root, QString::fromLatin1(name), QString());
        xmlNodePtr header = XmlNodes::AppendElement(root, "header");
        xmlNodePtr detail = XmlNodes::AppendElement(root, "detail");
        xmlNodePtr trailer = XmlNodes::AppendElement(root, "trailer");

        xmlNodePtr sender = XmlNodes::AppendElement(header, "sender");
        XmlNodes::AppendTextElement(sender, "name",
                                    HasMainIniStorage() ? MainIniStorage().SenderName : QString());
        XmlNodes::AppendTextElement(sender, "registered-number", QString());
        XmlNodes::AppendTextElement(header, "send-date", QString());
        xmlNodePtr mode = XmlNodes::AppendElement(header, "mode-of-payment");
        XmlNodes::SetAttribute(mode, QStringLiteral("payment-type"), QStringLiteral("deposit"));
        xmlNodePtr account = XmlNodes::AppendElement(mode, "deposit-account");
        XmlNodes::AppendTextElement(account, "account-no", firstAccountNumber());
        // payment-reference-id is kept so it can be filled later; only the diskette reader writes
        // it, from its header record.
        xmlNodePtr reference = XmlNodes::AppendTextElement(header, "payment-reference-id", QString());

        // The trailer repeats the header's payment mode, deposit account included.
        XmlNodes::AppendCopy(trailer, mode);
        xmlNodePtr total = XmlNodes::AppendElement(trailer, "batch-pay-total-amount");
        XmlNodes::SetAttribute(total, QStringLiteral("currency"), QString());
        xmlNodePtr records = XmlNodes::AppendElement(trailer, "total-records");

        // The pointers are stored only after the document has passed to the manager, so they point
        // into the document the manager holds.
        m_xml->SetDocument(std::move(document));
        m_detail = detail;
        m_paymentReference = reference;
        m_batchPayTotal = total;
        m_totalRecords = records;
    } catch (...) {
        m_xml.reset();
        throw;
    }
}

int TBatchImport::Import(const QString &detailFile, const QString &resultFile, const LogCallback &logCallback,
                         QString &message, int startLine, QChar quoteChar, QChar separator, bool isCsv,
                         const QString &oldDtd, const QString &currentDtd)
{
    // The result starts as failure; only a run that reaches the end of the try block sets 0.
    int result = 1;
    // OnLog is set for this run and cleared again once the run ends, whatever its outcome.
    m_document.OnLog = logCallback;
    try {
        BuildImportSkeleton(currentDtd);
        Log(formatted("Start create detail part of XML from file %s.", detailFile));
        ReadInput(detailFile, currentDtd, startLine, quoteChar, separator, isCsv);
        Log(text("Finish create detail part of XML."));
        WriteTrailerValues();
        Log(formatted("Write created XML to file %s.", resultFile));
        if (currentDtd.isEmpty()) {
            Log(text("DTD not specified. Validation skipped."));
            WriteResult(resultFile);
        } else {
            // With an older DTD given, the first check runs without logging DTD errors, because a
            // failure leads on to the older DTD. Without an older DTD, each error is logged.
            if (!oldDtd.isEmpty() ? m_xml->ValidateDtd(currentDtd) : ValidateLogging(currentDtd)) {
                Log(formatted("Finish validate created XML with DTD %s.", currentDtd));
                WriteResult(resultFile);
            } else if (!oldDtd.isEmpty()) {
                // The batch is not kept: the whole input is read again under the older DTD.
                ValidateOlder(detailFile, resultFile, oldDtd, startLine, quoteChar, separator, isCsv);
            } else {
                // Without an older DTD to fall back on, the batch is not written.
                throw Exception(text("File is not valid for DTD."));
            }
        }
        result = 0;
    } catch (const EImportError &error) {
        message = error.Message();
    } catch (const EXMLCreateError &error) {
        // An error with a file and line becomes one error line, which is both returned and logged.
        message = ImportErrorLine(error.Message(), error.FileName, error.Line);
        Log(message);
    } catch (const Exception &error) {
        message = ImportFailureText(error.Message());
        Log(message);
    } catch (const std::exception &error) {
        message = ImportFailureText(ExceptionText(error));
        Log(message);
    }
    // Cleared once the run ends, whether it succeeded or failed with one of the caught errors.
    m_xml.reset();
    m_detail = m_paymentReference = m_batchPayTotal = m_totalRecords = nullptr;
    m_document.OnLog = nullptr;
    return result;
}

void TBatchImport::ReadInput(const QString &detailFile, const QString &dtd, int startLine, QChar quoteChar,
                             QChar separator, bool isCsv)
{
    if (isCsv)
        ImportCsv(detailFile, dtd, startLine, quoteChar, separator);
    else
        ImportDiskette(detailFile);
}

void TBatchImport::WriteTrailerValues()
{
    // The total is written in short form with the regional decimal separator; the currency
    // attribute stays empty.
    setText(m_batchPayTotal, m_batchTotal.ToShortText(decimalSeparator()));
    setText(m_totalRecords, QString::number(m_paymentCount));
}

void TBatchImport::WriteResult(const QString &resultFile) const
{
    WriteUserFile(resultFile, m_xml->XmlText());
}

// The batch read again for the older DTD. It is written before it is
// validated, so that the user can look at a file that fails.
void TBatchImport::ValidateOlder(const QString &detailFile, const QString &resultFile, const QString &oldDtd,
                                 int startLine, QChar quoteChar, QChar separator, bool isCsv)
{
    // BuildImportSkeleton replaces the first build, and the reader resets the total and the count,
    // so nothing from the first pass carries over.
    BuildImportSkeleton(oldDtd);
    ReadInput(detailFile, oldDtd, startLine, quoteChar, separator, isCsv);
    WriteTrailerValues();
    WriteResult(resultFile);
    Log(formatted("Start validate created XML with DTD %s.", oldDtd));
    if (!ValidateLogging(oldDtd))
        throw Exception(text("File is not valid for DTD."));
    Log(formatted("Finish validate created XML with DTD %s.", oldDtd));
}

// Picks the TCSVFeesList Mode for the file, line by line from startLine (a value below 1 counts as
// 1); the first line that fits decides. It returns 2 for a known procedure, 1 for a unitary patent
// number in Mode 1's column, or the first of 0 and 1 under which the line shows a due date, a
// two-letter country or all four fee values. It returns 2 when no line fits.
quint8 TBatchImport::DetectCsvLayout(const QStringList &lines, int startLine, QChar quoteChar, QChar separator)
{
    TCSVFeesList row(separator, quoteChar);
    for (qsizetype i = std::max(startLine, 1) - 1; i < lines.size(); ++i) {
        row.SetDelimitedText(lines[i]);
        // Single-field lines say nothing about the layout and are passed over.
        if (row.size() == 1)
            continue;
        row.Mode = 2;
        if (IsKnownProcedure(row.Procedure()))
            return 2;
        row.Mode = 1;
        if (IsUnitaryPatentNumber(row.PatentNumber()))
            return 1;
        for (const quint8 mode : {quint8(0), quint8(1)}) {
            row.Mode = mode;
            if (row.DueDate().isValid() || isTwoAsciiLetters(row.Country(0))
                || (row.AmountPerUnit() && row.Total() && row.Factor() && row.FeeCode()))
                return mode;
        }
    }
    return 2;
}

void TBatchImport::ImportCsv(const QString &file, const QString &currentDtd, int startLine, QChar quoteChar,
                             QChar separator)
{
    const QStringList lines = ReadLines(file);
    TCSVFeesList row(separator, quoteChar);
    row.Mode = DetectCsvLayout(lines, startLine, quoteChar, separator);
    // Without a template, the designation quantity is 1.
    m_designationQuantity = m_document.Template ? DesignationDefaultQuantity() : 1;
    m_batchTotal = Currency();
    m_paymentCount = 0;
    // The procedure attribute is written only when the DTD in use is the batch DTD named in the
    // settings, so a run under the older DTD leaves it out.
    const bool withProcedure =
        !currentDtd.isEmpty() && HasMainIniStorage() && currentDtd == MainIniStorage().BatchDtdPath;

    // key and fees carry the current payment from row to row; a null fees means no payment has
    // been started yet.
    TPaymentKey key;
    xmlNodePtr fees = nullptr;
    int errors = 0;
    bool anyLineRead = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TLongWork::Tick();
        const int line = int(i + 1);
        // Lines before startLine and empty lines are skipped. line stays the 1-based line of the
        // file, for messages.
        if (line < startLine || lines[i].isEmpty())
            continue;
        row.SetDelimitedText(lines[i]);
        // The export writes its header first: a file read from its first
        // line skips it, with a word in the log.
        const bool firstRead = !anyLineRead;
        anyLineRead = true;
        if (firstRead && row.IsExportHeader()) {
            Warn(text("The header line of an exported CSV file was skipped."), file, line);
            continue;
        }
        // A row with fewer than two fields ends the import at once, unlike the errors of a row,
        // which are counted.
        if (row.size() < 2)
            throw EXMLCreateError(notEnoughColumns(2), file, line);
        WarnOfNonXmlText(row, file, line);
        // A row's errors are logged and counted and the reading goes on, so one run reports every
        // bad line.
        try {
            checkFieldLengths(row, file, line);
            ImportCsvRow(row, file, line, withProcedure, key, fees);
        } catch (const EXMLCreateError &error) {
            Log(ImportErrorLine(error.Message(), error.FileName, error.Line));
            ++errors;
        }
    }
    // These checks come after the loop, so a start line past the end is named as such before the
    // empty-file check.
    if (lines.size() < startLine)
        throw EXMLCreateError(text("Start line greater than last line of file."), file, int(lines.size()));
    if (m_paymentCount == 0)
        throw EXMLCreateError(text("Empty file."), file, int(lines.size()));
    // Any bad line fails the import after all lines have been read, and the batch is not written.
    if (errors > 0)
        throw EImportError(text("FINISH PROCESS WITH ERROR!!!"));
}

void TBatchImport::ImportCsvRow(const TCSVFeesList &row, const QString &file, int line, bool withProcedure,
                                TPaymentKey &key, xmlNodePtr &fees)
{
    // A row that reaches the fee code adds its code to the payment's codes, even when the code is
    // empty. A shorter row adds none, so it never starts a new payment through its code.
    const QString feeCode = row.ReachesFeeCode() ? row.FeeCodeText() : QString();
    // A number written as the payment's first row wrote it needs no
    // normalizing; one normalized here is not normalized again.
    bool isJQ = false;
    std::optional<QString> number;
    // Normalizing happens only when the written number differs from the one that opened the
    // payment. A row written exactly like the first one skips it; a row written differently is
    // normalized and compared with key.AppNumber.
    if (fees && row.AppNumber() != key.WrittenAppNumber)
        number = normalized(row.AppNumber(), isJQ);
    // A row continues the payment only when all keyed fields match and its fee code is new to the
    // payment; a repeated code starts a new payment with the same number.
    const bool continues = fees && (!number || *number == key.AppNumber) && row.PatentNumber() == key.PatentNumber
                           && row.FileReference() == key.FileReference && row.Owner() == key.Owner
                           && !key.FeeCodes.contains(feeCode);
    if (!continues) {
        if (!number)
            number = normalized(row.AppNumber(), isJQ);
        BeginCsvPayment(row, *number, isJQ, file, line, withProcedure, key, fees);
    }
    if (row.ReachesFeeCode())
        key.FeeCodes.append(feeCode);
    AppendCsvFee(row, file, line, XmlNodes::AppendElement(fees, "fee"));
}

void TBatchImport::BeginCsvPayment(const TCSVFeesList &row, const QString &number, bool isJQ, const QString &file,
                                   int line, bool withProcedure, TPaymentKey &key, xmlNodePtr &fees)
{
    key.FeeCodes.clear();
    // If a check throws, key keeps the previous payment's numbers and fees still points to its
    // element, but the code list has already been emptied.
    checkNumber(number, row.AppNumber(), isJQ, file, line);
    checkPublicationNumber(row.PatentNumber(), file, line);
    key.AppNumber = number;
    key.WrittenAppNumber = row.AppNumber();
    key.PatentNumber = row.PatentNumber();
    key.FileReference = row.FileReference();
    key.Owner = row.Owner();

    fees = XmlNodes::AppendElement(m_detail, "fees");
    if (withProcedure)
        XmlNodes::SetAttribute(fees, QStringLiteral("procedure"), row.Procedure());
    // The application number is written as it was read, not in normalized form.
    appendDocumentId(fees, row.AppNumber(), QStringLiteral("application"));
    if (!row.PatentNumber().isEmpty())
        appendDocumentId(fees, row.PatentNumber(), QStringLiteral("publication"));
    XmlNodes::AppendTextElement(fees, "file-reference-id", row.FileReference());
    // owner is written only when the row reaches that column; file-reference-id is always written,
    // even when empty.
    if (row.ReachesOwner())
        XmlNodes::AppendTextElement(fees, "owner", row.Owner());
    ++m_paymentCount;
}

void TBatchImport::AppendCsvFee(const TCSVFeesList &row, const QString &file, int line, xmlNodePtr fee)
{
    const QDate due = row.DueDate();
    // Dates go into the batch as dd.MM.yyyy, whatever form the input used.
    const QString dueText = due.isValid() ? due.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    const QString code = row.FeeCodeText();
    const QString trimmedCode = code.trimmed();
    // A row without a fee code gives a fee with empty amounts and at most a due date, and adds
    // nothing to the total.
    if (!row.ReachesFeeCode() || trimmedCode.isEmpty()) {
        appendEmptyAmounts(fee);
        if (due.isValid())
            XmlNodes::AppendTextElement(fee, "fee-date-due", dueText);
        return;
    }
    // Only rows with a code must reach the first country column.
    if (row.size() < row.FirstCountryIndex())
        throw EXMLCreateError(notEnoughColumns(row.FirstCountryIndex()), file, line);
    const std::optional<qint32> codeNumber = ParseStrictInteger(trimmedCode);
    if (!codeNumber)
        throw EXMLCreateError(nonIntegerFeeCode(), file, line);
    // A DesignationCode of 0 or below means there is no designation fee. Codes are compared as
    // integers.
    const bool designation = FeeTemplate().DesignationCode > 0 && codeNumber == FeeTemplate().DesignationCode;

    const std::optional<Currency> parsedAmount = row.AmountPerUnit();
    if (!parsedAmount)
        throw EXMLCreateError(formatted("Value of %s must be a number.", QStringLiteral("fee-sub-amount")), file,
                              line);
    const std::optional<qint32> factor = row.Factor();
    if (!factor)
        throw EXMLCreateError(formatted("Value of %s must be an Integer number.", QStringLiteral("fee-factor")),
                              file, line);
    const std::optional<Currency> parsedTotal = row.Total();
    if (!parsedTotal)
        throw EXMLCreateError(formatted("Value of %s must be a number.", QStringLiteral("fee-total-amount")), file,
                              line);

    TImportedFee imported;
    imported.File = file;
    imported.Line = line;
    imported.Code = code;
    imported.Amount = *parsedAmount;
    imported.Factor = *factor;
    imported.StatedTotal = *parsedTotal;
    imported.Due = due;
    // A zero amount is no fault of the row alone: it ends the import.
    WriteImportedFee(imported, TZeroRefusal::EndsImport,
                     [&](int &) { return CsvCountries(row, designation, *factor, file, line); }, fee);
}

QStringList TBatchImport::CsvCountries(const TCSVFeesList &row, bool designation, int factor, const QString &file,
                                       int line) const
{
    // States are listed only for a designation fee whose factor is below the default quantity.
    // Otherwise each non-empty country cell gives a warning, and the cells are not written.
    const bool listed = designation && factor < m_designationQuantity;
    QStringList countries;
    for (qsizetype i = row.FirstCountryIndex(); i < row.size(); ++i) {
        const QString country = row.at(i).toUpper();
        if (country.isEmpty())
            continue;
        if (listed) {
            const QString group = FeeTemplate().DualGroupOf(country);
            // A state of a dual group is kept only when the group's text begins with it.
            if (group.isEmpty() || group.startsWith(country))
                countries.append(country);
        } else if (designation) {
            WarnCountriesIgnored(file, line);
        } else {
            Warn(text("Country code does not exist. Countries listed ignored."), file, line);
        }
    }
    // The states are sorted and deduplicated before they are counted, so a repeated state counts
    // once against the factor.
    countries.sort();
    countries.removeDuplicates();
    // A count other than the factor only gives a warning; the list is written as it stands.
    if (listed && countries.size() != factor)
        Warn(text("Number of items in country list not equal to fee factor."), file, line);
    return countries;
}

void TBatchImport::ImportDiskette(const QString &file)
{
    const QStringList lines = splitLongLines(ReadLines(file));
    m_designationQuantity = m_document.Template ? DesignationDefaultQuantity() : 1;
    m_batchTotal = Currency();
    m_paymentCount = 0;

    // Reads one detail line by 1-based character positions: fee code 16-18, state 29-30,
    // application number 33-41, file reference 44-80 and amount 134-143.
    auto parse = [this, &file](const QString &line, int index) {
        TDisketteFee read;
        read.Line = index;
        read.FeeCode = field(line, 16, 18);
        const QString state = field(line, 29, 30);
        if (!state.isEmpty())
            read.Countries.append(state);
        read.AppNumber = field(line, 33, 41);
        read.FileReference = field(line, 44, 80);
        WarnOfNonXmlText({read.FeeCode, state, read.AppNumber, read.FileReference}, file, index);
        const QString amountText = field(line, 134, 143);
        // The amount must parse as a number, but only whole cents are taken. Example: "12345" is
        // 123.45. A text that passes Parse but is not plain digits becomes 0, and WriteImportedFee
        // then refuses it as zero unless the code is 000.
        if (!Currency::Parse(amountText, decimalSeparator()))
            throw EXMLCreateError(formatted("Value of %s must be a number.", QStringLiteral("fee-sub-amount")),
                                  file, index);
        read.Amount = Currency::FromRaw(wholeCents(amountText).value_or(0) * (Currency::Scale / 100));
        return read;
    };

    QString reference;
    bool headerRead = false;
    TPaymentKey key;
    xmlNodePtr fees = nullptr;
    qsizetype at = 0;
    while (at < lines.size()) {
        const QString &line = lines[at];
        // Only the first header record is read, and it gives the payment reference only when it is
        // longer than 79 characters.
        if (line.startsWith(DisketteHeader)) {
            if (!headerRead && line.size() > 79) {
                reference = field(line, 44, 80);
                WarnOfNonXmlText({reference}, file, int(at));
            }
            headerRead = true;
            ++at;
            continue;
        }
        // The end record stops the reading, and any lines after it are ignored.
        if (line.startsWith(DisketteEnd))
            break;
        // Other records, and detail lines shorter than 143 characters, are skipped.
        if (!line.startsWith(DisketteDetail) || line.size() < DisketteMinimumDetail) {
            ++at;
            continue;
        }
        TDisketteFee read = parse(line, int(at));
        qsizetype next = at + 1;
        // Following detail lines of the same fee are merged, each adding 1 to the factor and its
        // state to the list. A short detail line in between is skipped and does not end the run.
        // Example: three lines of one fee with three different states give factor 3 and three
        // states.
        for (; next < lines.size() && lines[next].startsWith(DisketteDetail); ++next) {
            if (lines[next].size() < DisketteMinimumDetail)
                continue;
            const TDisketteFee following = parse(lines[next], int(next));
            if (!read.SameFee(following))
                break;
            ++read.Factor;
            read.Countries += following.Countries;
        }
        ImportDisketteFee(read, file, key, fees);
        // Reading goes on at the first line that was not merged, which is parsed again as the
        // start of the next fee.
        at = next;
    }
    // Written once after all records; it stays empty when no usable header was found.
    setText(m_paymentReference, reference);
}

// Unlike the CSV path, a diskette payment gets the normalized application number, no publication
// id and an empty owner.
xmlNodePtr TBatchImport::AppendFees(const QString &appNumber, const QString &fileReference)
{
    xmlNodePtr fees = XmlNodes::AppendElement(m_detail, "fees");
    appendDocumentId(fees, appNumber, QStringLiteral("application"));
    XmlNodes::AppendTextElement(fees, "file-reference-id", fileReference);
    XmlNodes::AppendTextElement(fees, "owner", QString());
    ++m_paymentCount;
    return fees;
}

void TBatchImport::ImportDisketteFee(const TDisketteFee &read, const QString &file, TPaymentKey &key,
                                     xmlNodePtr &fees)
{
    const QString expanded = expandShortPct(read.AppNumber);
    // A new payment starts when there is none yet, when the number differs after normalizing, when
    // the file reference differs, or when the fee code is already in this payment.
    if (!fees || !SameAppNumber(key.AppNumber, expanded) || read.FileReference != key.FileReference
        || key.FeeCodes.contains(read.FeeCode)) {
        bool isJQ = false;
        const QString number = normalized(expanded, isJQ);
        key.FeeCodes.clear();
        // The stored form is checked, with the number as read passed alongside it.
        checkNumber(number, read.AppNumber, isJQ, file, read.Line);
        key.AppNumber = number;
        key.FileReference = read.FileReference;
        fees = AppendFees(number, read.FileReference);
    }
    key.FeeCodes.append(read.FeeCode);

    xmlNodePtr fee = XmlNodes::AppendElement(fees, "fee");
    if (read.FeeCode.isEmpty()) {
        appendEmptyAmounts(fee);
        return;
    }
    // Only a non-empty code must be an integer. ImportDiskette does not catch this error, so it
    // ends the import.
    if (!ParseStrictInteger(read.FeeCode))
        throw EXMLCreateError(nonIntegerFeeCode(), file, read.Line);
    TImportedFee imported;
    imported.File = file;
    imported.Line = read.Line;
    imported.Code = read.FeeCode;
    imported.Amount = read.Amount;
    imported.Factor = read.Factor;
    // A zero amount is refused as an error carrying this file and line.
    WriteImportedFee(imported, TZeroRefusal::ErrorLine,
                     [&](int &factor) { return DisketteStates(read, file, factor); }, fee);
}

QStringList TBatchImport::DisketteStates(const TDisketteFee &read, const QString &file, int &factor) const
{
    const int designationCode = FeeTemplate().DesignationCode;
    bool designation = designationCode > 0 && ParseStrictInteger(read.FeeCode) == designationCode;

    QStringList countries;
    if (designation) {
        for (const QString &country : read.Countries) {
            const QString group = FeeTemplate().DualGroupOf(country);
            // For a designation fee, each state of a dual group is replaced by the group's first
            // two characters, so the states of one group merge when duplicates are removed.
            countries.append(group.isEmpty() ? country : group.left(2));
        }
    } else {
        // A fee that is not a designation gives one warning per state read, and its states are
        // dropped.
        for (qsizetype i = 0; i < read.Countries.size(); ++i)
            Warn(text("Country code does not exist. Countries listed ignored."), file, read.Line);
    }
    countries.sort();
    countries.removeDuplicates();

    // Example: a fee with the designation code and no states, whose factor and amount equal those
    // of another template fee with the same code text, is taken as that flat fee. It keeps its
    // factor and needs no states.
    if (designation && countries.isEmpty()) {
        // The same code may also be a flat fee paid for all states at once.
        const TFeeData *designationFee = FeeTemplate().DesignationFee();
        for (int i = 0; i < FeeTemplate().FeeCount(); ++i) {
            const TFeeData *other = FeeTemplate().Fee(i);
            if (other != designationFee && other->FeeCodeText().compare(read.FeeCode, Qt::CaseInsensitive) == 0
                && other->DefaultQuantity() == factor && other->Amount() == read.Amount) {
                designation = false;
                break;
            }
        }
    }
    if (designation) {
        // For a designation fee the factor becomes the number of distinct states, replacing the
        // merged line count. Two lines with the same state give factor 1.
        factor = int(countries.size());
        if (countries.isEmpty())
            throw EXMLCreateError(text("Number of items in country list not equal to fee factor."), file,
                                  read.Line);
        if (factor >= m_designationQuantity)
            WarnCountriesIgnored(file, read.Line);
    }
    return countries;
}

void TBatchImport::WriteImportedFee(const TImportedFee &imported, TZeroRefusal zeroRefusal,
                                    const TakeStates &takeStates, xmlNodePtr fee)
{
    // The trimmed code is used for the checks, while the element gets the code as the input wrote
    // it.
    const QString code = imported.Code.trimmed();
    XmlNodes::AppendTextElement(fee, "type-of-fee", imported.Code);
    int factor = imported.Factor;
    Currency amount = imported.Amount;
    std::optional<Currency> total = imported.StatedTotal;
    // Reduction codes are always written negative. A positive amount or stated total gives a
    // warning and is negated; a negative one stays as it is. Example: an amount of 50 becomes -50.
    if (FeeTemplate().IsReductionCode(code)) {
        const QString positive = text("Value of fee-type is reduction type but fee-sub-amount is greater than 0. "
                                      "So it is set to -1 x fee-sub-amount.");
        if (amount > Currency())
            Warn(positive, imported.File, imported.Line);
        if (total && *total > Currency())
            Warn(positive, imported.File, imported.Line);
        amount = -amount.Abs();
        if (total)
            total = -total->Abs();
    }
    // A stated total that differs from amount times factor only gives a warning; the stated total
    // is what is written and added to the batch total.
    if (total && *total != amount.Payable(factor, Currency()))
        Warn(text("Value of fee-sub-amount x fee-factor not equal to fee-total-amount."), imported.File,
             imported.Line);
    // The batch keeps the amount per unit and the factor, and reads its
    // payable amount from them: a zero there would give a batch that does
    // not open, whatever total the input states.
    const bool zero = (total && total->IsZero()) || amount.Payable(factor, Currency()).IsZero();
    // Code 000 is let through with a zero amount.
    if (zero && code != QLatin1String("000")) {
        const QString refusal = formatted("The amount for fee %s is zero. Please change the amount.", code);
        if (zeroRefusal == TZeroRefusal::EndsImport)
            throw Exception(refusal);
        throw EXMLCreateError(refusal, imported.File, imported.Line);
    }
    // States are taken only after the zero check. They may change the factor, so when no total was
    // stated, the payable amount uses the designation's factor.
    const QStringList countries = takeStates(factor);
    const Currency payable = total.value_or(amount.Payable(factor, Currency()));

    XmlNodes::AppendTextElement(fee, "fee-sub-amount", amount.ToShortText(decimalSeparator()));
    XmlNodes::AppendTextElement(fee, "fee-factor", QString::number(factor));
    XmlNodes::AppendTextElement(fee, "fee-total-amount", payable.ToShortText(decimalSeparator()));
    if (imported.Due.isValid())
        XmlNodes::AppendTextElement(fee, "fee-date-due",
                                    imported.Due.toString(QStringLiteral("dd.MM.yyyy")));
    for (const QString &country : countries)
        XmlNodes::AppendTextElement(fee, "country", country);
    // m_batchTotal adds up the payable amount of every fee written here; fees without a code add
    // nothing.
    m_batchTotal += payable;
}
