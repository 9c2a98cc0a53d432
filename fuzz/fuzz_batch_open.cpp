// Opens the input as a batch file; a batch that opens must save to a file
// that opens again with the same payments.
#include "FuzzSupport.h"

#include "MainDocument.h"

namespace {

QStringList payments(const TMainDocument &document)
{
    QStringList result;
    for (const auto &payment : document.Payments) {
        // Reading may match the fees of a code to other template fees; what
        // must stay is the set of fees paid.
        QStringList fees;
        for (int i = 0; i < payment->FeeCount(); ++i) {
            const TFeeData &fee = *payment->Fee(i);
            if (fee.Selected())
                fees.append(QStringLiteral("%1x%2=%3").arg(fee.FeeCodeText()).arg(fee.Quantity).arg(fee.Total.ToShortText(u'.')));
        }
        fees.sort();
        result.append(QStringList{payment->Procedure, payment->AppNumber, payment->PatentNumber,
                                  payment->FileReference, payment->OwnerName, fees.join(u' ')}
                          .join(QLatin1Char('|')));
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::StartPaytool();
    const QString file = FuzzSupport::InputFile(QStringLiteral("batch.xml"), data, size);
    TMainDocument opened(QString(), FuzzSupport::TemplateFile());
    opened.LoadFromFile(file);
    if (opened.PaymentCount() == 0)
        return 0;
    const QString saved = FuzzSupport::Folder() + QStringLiteral("/saved.xml");
    if (!opened.SaveToFile(saved, true))
        return 0;
    TMainDocument reopened(QString(), FuzzSupport::TemplateFile());
    reopened.LoadFromFile(saved);
    if (payments(reopened) != payments(opened))
        FuzzSupport::Fail(QStringLiteral("the saved batch does not open the same:\n%1\n---\n%2")
                              .arg(payments(opened).join(u'\n'), payments(reopened).join(u'\n')));
    return 0;
}
