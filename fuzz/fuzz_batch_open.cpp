// Opens the input as a batch file: the open's verdict, taken element by
// element with its cache of DTD answers, must be libxml2's validation of the
// whole tree with each DTD in turn, and a batch that opens must save to a
// file that opens again with the same payments.
#include "FuzzSupport.h"

#include "EXmlTextTooLong.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "ProgramGlobals.h"
#include "XMLManager.h"

namespace {

// The index of the first batch DTD the file is valid for, -1 for none: as
// the open judges it, and as ParseXmlFile judges it with the whole tree.
void checkVerdictAgainstTheWholeTree(const QString &file)
{
    const QStringList dtds {MainIniStorage().BatchDtdPath, MainIniStorage().OldBatchDtdPath};
    int streamed = -1;
    try {
        TXMLManager xml;
        streamed = xml.ParseXmlFileStreamed(file, dtds, {"detail", "fees", nullptr});
    } catch (const EXmlTextTooLong &) {
        // Refused before any validation; the whole tree reads such a text.
        return;
    }
    int whole = -1;
    for (qsizetype i = 0; i < dtds.size() && whole < 0; ++i) {
        TXMLManager xml;
        if (xml.ParseXmlFile(file, dtds.at(i)))
            whole = int(i);
    }
    if (streamed != whole)
        FuzzSupport::Fail(QStringLiteral("the open takes the batch for valid with DTD %1, the whole tree with DTD %2")
                              .arg(streamed)
                              .arg(whole));
}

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
    checkVerdictAgainstTheWholeTree(file);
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
