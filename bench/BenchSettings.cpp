/*
 * Prepares what the benchmarks share. startSettings points the program file name at the build's
 * program folder, starts the payment tool unit and writes the DTD folder and three DTD paths into
 * the settings store. fillBatch fills a document's header and appends payments whose application
 * numbers come from jqNumber, cycling through three fee sets.
 */
#include "BenchSettings.h"

#include "MainDocument.h"
#include "MainIniStorage.h"
#include "ProgramGlobals.h"
#include "RegNoCheck.h"


namespace BenchSettings {

namespace {

const QString ProgramDir = QStringLiteral(BRENVIK_PROGRAM_DIR);

// Pads the serial to eight digits and tries check digits 0 to 9, returning the first that
// CheckRegNoNone accepts with a JQ prefix. Serial 10000000, for example, tries 10000000.0 up to
// 10000000.9. It returns an empty string if no digit passes.
QString jqNumber(int serial)
{
    const QString digits = QStringLiteral("%1").arg(serial, 8, 10, QLatin1Char('0'));
    for (char check = '0'; check <= '9'; ++check) {
        const QString number = digits + QLatin1Char('.') + QLatin1Char(check);
        if (CheckRegNoNone(number))
            return QStringLiteral("JQ") + number;
    }
    return QString();
}

} // namespace

void startSettings()
{
    SetProgramFileNameForTesting(ProgramDir + QStringLiteral("/Brenviktool"));
    PaytoolUnitStart();
    const QString dtdDir = dtdFolder();
    MainIniStorage().DTDDir = dtdDir;
    MainIniStorage().TemplateDtdPath = dtdDir + QStringLiteral("/batch-payment-template-v2-00.dtd");
    MainIniStorage().BatchDtdPath = dtdDir + QStringLiteral("/batch-payment-v2-00.dtd");
    MainIniStorage().OldBatchDtdPath = dtdDir + QStringLiteral("/batch-payment.dtd");
}

QString dtdFolder()
{
    return ProgramDir + QStringLiteral("/dtd");
}

QString templateFile()
{
    return ProgramDir + QStringLiteral("/templates/20260101_t.xml");
}

void fillBatch(TMainDocument &document, int count)
{
    document.SenderName = QStringLiteral("Benchmark sender");
    document.DepositAccount = QStringLiteral("28000001");
    // Each set ends at its first null pointer. Ids that FindByFeeId does not find are skipped.
    const char *feeSets[][5] = {{"001", "002", "006", nullptr, nullptr},
                                {"001", "002", "005", "006", nullptr},
                                {"001e", "002", "005", "007", "033"}};
    for (int i = 0; i < count; ++i) {
        TPayment &payment = *document.AddPayment();
        payment.AppNumber = jqNumber(10000000 + i);
        payment.Procedure = QStringLiteral("JQ");
        payment.OwnerName = QStringLiteral("Owner %1 Müller").arg(i);
        payment.FileReference = QStringLiteral("REF-%1").arg(i);
        for (const char *id : feeSets[i % 3]) {
            if (!id)
                break;
            if (TFeeData *fee = payment.Fees.FindByFeeId(QString::fromLatin1(id))) {
                fee->Quantity = QString::fromLatin1(id) == QLatin1String("005") ? 3 : 1;
                fee->SetSelected(true);
            }
        }
        // At most the first three states are set. Payments 0, 3, 6 and so on use fee set 0 and get
        // them unselected.
        for (int s = 0; s < payment.StateCount() && s < 3; ++s)
            payment.State(s)->Selected = i % 3 != 0;
    }
}

} // namespace BenchSettings
