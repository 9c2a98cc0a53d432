#pragma once

#include "CSVFeesList.h"
#include "Currency.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include <libxml/tree.h>

class TMainDocument;
class TTemplate;
class TXMLManager;

// Builds a batch file from a CSV fee list or a diskette payment file. It
// runs on a batch document of its own, never the open batch: of that
// document it uses only the template in force and the log sink, which the
// import sets for its run. Every step is reported through the log sink;
// warnings leave the import going, errors end it or mark it as failed.
class TBatchImport
{
public:
    using LogCallback = std::function<void(const QString &)>;

    explicit TBatchImport(TMainDocument &document);
    ~TBatchImport();

    TBatchImport(const TBatchImport &) = delete;
    TBatchImport &operator=(const TBatchImport &) = delete;

    // Reads `detailFile` (CSV from `startLine`, counted from 1, with
    // `quoteChar` and `separator`; else diskette) into a batch, validates it
    // against `currentDtd` (falling back to `oldDtd` when that is given) and
    // writes it to `resultFile` atomically. 0 on success; 1 on failure with
    // `message` set to the text that ends the log.
    int Import(const QString &detailFile, const QString &resultFile, const LogCallback &logCallback,
               QString &message, int startLine, QChar quoteChar, QChar separator, bool isCsv,
               const QString &oldDtd, const QString &currentDtd);

    // A new batch without payments, with a DOCTYPE naming `dtdFileName`'s
    // bare name when that is given: the sender and the first deposit account
    // from the settings.
    void BuildImportSkeleton(const QString &dtdFileName = QString());

    // The layout of the CSV rows of `lines` from `startLine` on: the first
    // row whose columns make sense in a layout decides; 2 when none does.
    static quint8 DetectCsvLayout(const QStringList &lines, int startLine, QChar quoteChar, QChar separator);

    // Fill the skeleton's "detail" from the file (the CSV reader writes the
    // "procedure" attribute when `currentDtd` is the settings' current DTD).
    void ImportCsv(const QString &file, const QString &currentDtd, int startLine, QChar quoteChar, QChar separator);
    void ImportDiskette(const QString &file);

    // True when `number` equals `other` in its stored form.
    static bool SameAppNumber(const QString &number, const QString &other);

    void Log(const QString &text) const;

private:
    struct TPaymentKey {
        QString AppNumber;
        // The application number as the row that began the payment wrote it.
        QString WrittenAppNumber;
        QString PatentNumber;
        QString FileReference;
        QString Owner;
        QStringList FeeCodes;
    };
    struct TDisketteFee;
    // A fee as an importer read it, before the fee-row rules.
    struct TImportedFee;
    // How a fee of zero amount is refused: as the end of the import, or
    // as the error line of the input line.
    enum class TZeroRefusal { EndsImport, ErrorLine };

    // The lines of an input file; each line of a file marked as UTF-8 that
    // is not UTF-8 is read as Windows-1252, with a warning naming it.
    QStringList ReadLines(const QString &file) const;
    void WarnOfNonXmlText(const QStringList &fields, const QString &file, int line) const;
    void ReadInput(const QString &detailFile, const QString &dtd, int startLine, QChar quoteChar, QChar separator,
                   bool isCsv);
    void WriteTrailerValues();
    void WriteResult(const QString &resultFile) const;
    void ValidateOlder(const QString &detailFile, const QString &resultFile, const QString &oldDtd, int startLine,
                       QChar quoteChar, QChar separator, bool isCsv);

    void ImportCsvRow(const TCSVFeesList &row, const QString &file, int line, bool withProcedure,
                      TPaymentKey &key, xmlNodePtr &fees);
    // `number` is the row's application number normalized, `isJQ` as normalizing set it.
    void BeginCsvPayment(const TCSVFeesList &row, const QString &number, bool isJQ, const QString &file, int line,
                         bool withProcedure, TPaymentKey &key, xmlNodePtr &fees);
    void AppendCsvFee(const TCSVFeesList &row, const QString &file, int line, xmlNodePtr fee);
    QStringList CsvCountries(const TCSVFeesList &row, bool designation, int factor, const QString &file,
                             int line) const;

    void ImportDisketteFee(const TDisketteFee &read, const QString &file, TPaymentKey &key, xmlNodePtr &fees);
    // The designated states of a diskette fee; the designation fee's
    // factor becomes their number.
    QStringList DisketteStates(const TDisketteFee &read, const QString &file, int &factor) const;
    // The states an importer takes for a fee, by its own rules; it may set
    // the factor.
    using TakeStates = std::function<QStringList(int &factor)>;
    // The rules every imported fee keeps, in this order: a reduction-type
    // fee's amounts negative, a stated total that is not factor x amount
    // warned of, a zero amount refused, the states taken, then the amounts,
    // due date and states written and the total added to the batch's.
    void WriteImportedFee(const TImportedFee &imported, TZeroRefusal zeroRefusal, const TakeStates &takeStates,
                          xmlNodePtr fee);

    xmlNodePtr AppendFees(const QString &appNumber, const QString &fileReference);
    bool ValidateLogging(const QString &dtd);
    const TTemplate &FeeTemplate() const;
    int DesignationDefaultQuantity() const;
    void Warn(const QString &text, const QString &file, int line) const;
    // A designation fee paid for at least its default quantity of states:
    // its countries list is ignored.
    void WarnCountriesIgnored(const QString &file, int line) const;

    TMainDocument &m_document;
    std::unique_ptr<TXMLManager> m_xml;
    xmlNodePtr m_detail = nullptr;
    xmlNodePtr m_paymentReference = nullptr;
    xmlNodePtr m_batchPayTotal = nullptr;
    xmlNodePtr m_totalRecords = nullptr;
    Currency m_batchTotal;
    int m_paymentCount = 0;
    // DesignationDefaultQuantity(), looked up once when a file is read.
    int m_designationQuantity = 1;
};
