#include "BenchSettings.h"

#include "MainIniStorage.h"
#include "ProgramGlobals.h"

#include <QElapsedTimer>
#include <QProcess>

namespace BenchSettings {

namespace {

const QString ProgramDir = QStringLiteral(BRENVIK_PROGRAM_DIR);

} // namespace

void startSettings()
{
    SetProgramFileNameForTesting(ProgramDir + QStringLiteral("/Brenviktool"));
    PaytoolUnitStart();
    const QString dtdDir = ProgramDir + QStringLiteral("/dtd");
    MainIniStorage().DTDDir = dtdDir;
    MainIniStorage().TemplateDtdPath = dtdDir + QStringLiteral("/batch-payment-template-v2-00.dtd");
    MainIniStorage().BatchDtdPath = dtdDir + QStringLiteral("/batch-payment-v2-00.dtd");
    MainIniStorage().OldBatchDtdPath = dtdDir + QStringLiteral("/batch-payment.dtd");
}

QString templateFile()
{
    return ProgramDir + QStringLiteral("/templates/20260101_t.xml");
}

qint64 xmllintMicros(const QString &file)
{
    QProcess xmllint;
    QElapsedTimer timer;
    timer.start();
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--valid"), QStringLiteral("--noout"),
                                              QStringLiteral("--path"), ProgramDir + QStringLiteral("/dtd"), file});
    if (!xmllint.waitForFinished(600000) || xmllint.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1000;
}

} // namespace BenchSettings
