/*
 * Builds the CSV fee list and the fixed-width diskette file from the document's payments, and
 * writes each with WriteTextFile. Both walk every payment and its selected fees, calling
 * TLongWork::Tick once per payment. A designation fee paid for fewer states than its default adds
 * the codes of its selected states: as country columns in the CSV, and as one diskette line per
 * state. ExportCsv turns failures into a message and a return of 1, while ExportDiskette lets them
 * propagate as exceptions.
 */
#include "BatchExport.h"

#include "CSVFeesList.h"
#include "Clock.h"
#include "DisketteLines.h"
#include "EFOpenError.h"
#include "ExceptionText.h"
#include "Exceptions.h"
#include "ImportLogLines.h"
#include "LongWork.h"
#include "MainDocument.h"
#include "RegionalSettings.h"
#include "TextFileLines.h"

#include <algorithm>

namespace {

bool isDesignationFee(const TPayment &payment, const TFeeData &fee)
{
    // A DesignationCode of 0 or below means the payment has no designation fee, so no fee matches
    // it.
    return payment.DesignationCode > 0 && fee.FeeCode() == payment.DesignationCode;
}

// A designation fee paid for fewer states than its default lists them.
bool listsStates(const TPayment &payment, const TFeeData &fee)
{
    return isDesignationFee(payment, fee) && fee.Quantity < fee.DefaultQuantity() && payment.StateCount() > 0;
}

QStringList selectedStates(const TPayment &payment)
{
    QStringList codes;
    for (int i = 0; i < payment.StateCount(); ++i) {
        if (payment.State(i)->Selected)
            codes.append(payment.State(i)->Code());
    }
    return codes;
}

int countryColumns(const TMainDocument &document)
{
    // The widest state list among the selected state-listing fees sets how many country columns
    // the header gets; it is 0 when no fee lists states.
    qsizetype most = 0;
    for (const auto &payment : document.Payments) {
        for (int i = 0; i < payment->FeeCount(); ++i) {
            const TFeeData &fee = *payment->Fee(i);
            if (fee.Selected() && listsStates(*payment, fee))
                most = std::max(most, selectedStates(*payment).size());
        }
    }
    return int(most);
}

// A text column of a CSV row: line breaks and tabs would split the row for
// the import, so each becomes a blank.
QString csvField(const QString &text)
{
    return FieldOnOneLine(text, true);
}

void setPaymentColumns(TCSVFeesList &row, const TPayment &payment)
{
    // The row object is reused for every line, so clearing it drops the previous line's fee
    // columns and countries.
    row.clear();
    row.SetProcedure(csvField(payment.Procedure));
    row.SetAppNumber(csvField(payment.AppNumber));
    row.SetPatentNumber(csvField(payment.PatentNumber));
    row.SetFileReference(csvField(payment.FileReference));
    row.SetOwner(csvField(payment.OwnerName));
    // Always this form, whatever the regional date format: the import reads it.
    row.SetDueDateText(payment.DueDate.isValid() ? payment.DueDate.toString(QStringLiteral("dd.MM.yyyy"))
                                                 : QString());
}

QByteArray csvContent(const TMainDocument &document)
{
    // The separators follow the current regional settings, so the list and its amounts use the
    // user's list separator and decimal mark.
    const TRegionalSettings &regional = TRegionalSettings::Current();
    const QChar separator = regional.ListSeparator;
    const QChar decimal = regional.DecimalSeparator;

    TCSVStringList header(separator, u'"');
    header.append(TCSVFeesList::ExportHeader(countryColumns(document)));
    QByteArray content = EncodeTextLine(header.DelimitedText());

    TCSVFeesList row(separator, u'"');
    for (const auto &payment : document.Payments) {
        TLongWork::Tick();
        bool anySelected = false;
        for (int i = 0; i < payment->FeeCount(); ++i) {
            const TFeeData &fee = *payment->Fee(i);
            if (!fee.Selected())
                continue;
            anySelected = true;
            setPaymentColumns(row, *payment);
            row.SetFeeCodeText(fee.FeeCodeText());
            // The per-unit amount is what one unit costs after the fee's reduction.
            row.SetAmountPerUnitText(fee.Amount().Payable(1, fee.Reduction).ToShortText(decimal));
            row.SetFactorText(QString::number(fee.Quantity));
            row.SetTotalText(fee.Total.ToShortText(decimal));
            if (listsStates(*payment, fee)) {
                for (const QString &code : selectedStates(*payment))
                    row.AddCountry(code);
            }
            content += EncodeTextLine(row.DelimitedText());
        }
        // A payment with no selected fee is still listed, with its payment columns only.
        if (!anySelected) {
            setPaymentColumns(row, *payment);
            content += EncodeTextLine(row.DelimitedText());
        }
    }
    return content;
}

// The whole part, in cents, of the absolute total shared by `quantity` units.
qint64 centsPerUnit(const TFeeData &fee)
{
    // Dividing Raw() by Scale / 100 gives cents, and integer division truncates: 100005 cents over
    // 2 units gives 50002 per unit.
    const qint64 cents = fee.Total.Abs().Raw() / (Currency::Scale / 100);
    return cents / fee.Quantity;
}

QByteArray disketteContent(const TMainDocument &document)
{
    QByteArray content = DisketteLines::HeaderLine(Clock::today(), document.PaymentReference,
                                                   document.DepositAccount) + "\r\n";
    for (const auto &payment : document.Payments) {
        TLongWork::Tick();
        for (int i = 0; i < payment->FeeCount(); ++i) {
            const TFeeData &fee = *payment->Fee(i);
            // Fees without a positive quantity are skipped, which also keeps centsPerUnit from
            // dividing by zero.
            if (!fee.Selected() || fee.Quantity <= 0)
                continue;
            const qint64 cents = centsPerUnit(fee);
            auto line = [&](const QString &country) {
                content += DisketteLines::DetailLine(fee.FeeCode(), country, payment->AppNumber,
                                                     payment->FileReference, cents)
                           + "\r\n";
            };
            if (listsStates(*payment, fee)) {
                for (const QString &code : selectedStates(*payment))
                    line(code);
            } else {
                // Without a state list, each unit gets its own line with an empty country, so a
                // quantity of 3 gives three identical lines.
                for (int unit = 0; unit < fee.Quantity; ++unit)
                    line(QString());
            }
        }
    }
    return content;
}

} // namespace

int ExportCsv(const TMainDocument &document, const QString &fileName, QString &message)
{
    // A blank name returns 1 before anything is built, leaving `message` untouched.
    if (fileName.trimmed().isEmpty())
        return 1;
    try {
        WriteTextFile(fileName, csvContent(document));
        return 0;
    } catch (const Exception &error) {
        // Both kinds of failure become a message through ImportFailureText, and other exception
        // types still propagate.
        message = ImportFailureText(error.Message());
    } catch (const std::exception &error) {
        message = ImportFailureText(ExceptionText(error));
    }
    return 1;
}

int ExportDiskette(const TMainDocument &document, const QString &fileName, QString &message)
{
    Q_UNUSED(message);
    // The content is built outside the try, so errors raised while building it propagate
    // unwrapped.
    const QByteArray content = disketteContent(document);
    try {
        WriteTextFile(fileName, content);
    } catch (const EFOpenError &) {
        throw;
    } catch (const Exception &error) {
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, error.Message()));
    }
    return 0;
}
