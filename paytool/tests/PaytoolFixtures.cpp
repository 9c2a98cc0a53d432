/*
 * Shared helpers and fixtures for the payment tool's tests. Some start the program on the
 * installed folder or on a fresh folder of its own, and undo global settings in TearDown. Others
 * fill payments by fee id and state code. Others build large batch XML, measure and cap this
 * process's address space, and rerun one test of this binary in a child process that reports back
 * through "RESULT" lines.
 */
#include "PaytoolFixtures.h"

#include "Clock.h"
#include "FeeData.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "Payment.h"
#include "ProgramGlobals.h"
#include "RegNoCheck.h"
#include "RegionalSettings.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <sys/resource.h>

namespace PaytoolFixtures {

QString installedDir()
{
    // The path is fixed when the tests are compiled, through this macro, not looked up at run
    // time.
    return QStringLiteral(BRENVIK_PROGRAM_DIR);
}

Currency money(const char *text)
{
    // The decimal point is passed explicitly, so "33.33" means the same amount whatever regional
    // settings a test has set.
    return Currency::Parse(QString::fromLatin1(text), u'.').value();
}

QString validJQ(const QString &eightDigits)
{
    // Tries each check digit in turn and keeps the first that CheckRegNoNone accepts: for
    // "00000001" it tries "00000001.0", then "00000001.1", and so on, returning it with "JQ" in
    // front. If no digit passes, the result is empty.
    for (char digit = '0'; digit <= '9'; ++digit) {
        const QString number = eightDigits + QLatin1Char('.') + QLatin1Char(digit);
        if (CheckRegNoNone(number))
            return QStringLiteral("JQ") + number;
    }
    return QString();
}

bool xmllintValid(const QString &file, const QString &dtdDir)
{
    QProcess xmllint;
    // --noout suppresses the document echo, --valid checks against the DOCTYPE, and --path lets
    // xmllint find the DTD named there in dtdDir.
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--valid"), QStringLiteral("--path"), dtdDir, file});
    EXPECT_TRUE(xmllint.waitForFinished(30000));
    // Valid only when xmllint both exited normally and returned 0. A timeout or a crash counts as
    // invalid, and its error output is attached to the failure.
    const bool valid = xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0;
    EXPECT_TRUE(valid) << xmllint.readAllStandardError().toStdString();
    return valid;
}

TFeeData *feeById(TPayment &payment, const char *id)
{
    TFeeData *fee = payment.Fees.FindByFeeId(QString::fromLatin1(id));
    // EXPECT rather than ASSERT, so the test goes on and callers get null back and must check it.
    EXPECT_NE(fee, nullptr) << id;
    return fee;
}

void selectFee(TPayment &payment, const char *id, int quantity, const char *amount, const char *reduction)
{
    TFeeData *fee = feeById(payment, id);
    // feeById has already failed the test; returning here avoids dereferencing null.
    if (!fee)
        return;
    // A null amount or reduction keeps the value the fee already has from the template.
    if (amount)
        fee->SetAmount(money(amount));
    if (reduction)
        fee->Reduction = money(reduction);
    fee->Quantity = quantity;
    fee->SetSelected(true);
}

void selectStates(TPayment &payment, const QStringList &codes)
{
    // Every state is written, so states not listed are deselected rather than left as they were.
    for (const auto &state : payment.States)
        state->Selected = codes.contains(state->Code());
}

void addFourPayments(TMainDocument &document)
{
    document.PaymentReference = QStringLiteral("Batch 7/2026");
    document.DepositAccount = QStringLiteral("28000001");

    // Each AddPayment result is used through a reference; the helpers below fill the payment in
    // place.
    TPayment &first = *document.AddPayment();
    first.AppNumber = validJQ(QStringLiteral("01234567"));
    first.Procedure = QStringLiteral("JQ");
    first.OwnerName = QStringLiteral("Größenwahn \"GmbH\"; Wien");
    first.FileReference = QStringLiteral("R-1 €");
    first.DueDate = QDate(2026, 3, 31);
    // No amount is given, so these fees keep the template's amount.
    selectFee(first, "001", 1);
    selectFee(first, "317", 1);
    selectFee(first, "005", 2);
    selectStates(first, {QStringLiteral("AT"), QStringLiteral("CH"), QStringLiteral("LI")});
    selectFee(first, "002", 3, "33.33", "25"); // 24.9975 a unit after the reduction, 74.9925 in all

    TPayment &second = *document.AddPayment();
    second.AppNumber = QStringLiteral("PCT/XY1999/12345");
    second.Procedure = QStringLiteral("PCT");
    second.FileReference = QStringLiteral("R-2");
    second.OwnerName = QStringLiteral("Second Owner");
    // Two units of 1000 with a reduction of 30.
    selectFee(second, "006", 2, "1000", "30");

    TPayment &third = *document.AddPayment();
    third.AppNumber = QStringLiteral("PCT/XY2004/012345");
    third.Procedure = QStringLiteral("PCT");
    third.FileReference = QStringLiteral("R-3");
    selectFee(third, "001", 1);

    TPayment &fourth = *document.AddPayment();
    fourth.AppNumber = validJQ(QStringLiteral("12345678"));
    fourth.PatentNumber = QStringLiteral("JQ1234567");
    fourth.Procedure = QStringLiteral("UP");
    fourth.FileReference = QStringLiteral("R-4");
    fourth.DueDate = QDate(2026, 12, 1);
    selectFee(fourth, "033", 1);
}

QStringList selectedStates(const TPayment &payment)
{
    QStringList codes;
    for (const auto &state : payment.States) {
        if (state->Selected)
            codes.append(state->Code());
    }
    return codes;
}

void InstalledProgramTest::SetUp()
{
    // Set up before the program file name and the unit start; TearDown undoes the same steps in
    // reverse order.
    TestEnvironment::install();
    SetProgramFileNameForTesting(installedDir() + QStringLiteral("/Brenviktool"));
    PaytoolUnitStart();
}

void InstalledProgramTest::TearDown()
{
    PaytoolUnitEnd();
    // Freed after PaytoolUnitEnd, so the next SetUp reads the settings afresh instead of
    // inheriting this test's changes.
    FreeMainIniStorage();
    SetProgramFileNameForTesting(QString());
    Clock::reset();
    // Clock and regional settings are process-wide, so they are reset here even when a test
    // changed them and then failed.
    TRegionalSettings::ResetToDefaults();
}

void InstalledProgramTest::useDtdDir(const QString &dtdDir)
{
    MainIniStorage().DTDDir = dtdDir;
    // All three batch DTD paths and the template DTD path are derived from the one folder, so a
    // test cannot mix folders.
    MainIniStorage().TemplateDtdPath = dtdDir + QStringLiteral("/batch-payment-template-v2-00.dtd");
    MainIniStorage().BatchDtdPath = dtdDir + QStringLiteral("/batch-payment-v2-00.dtd");
    MainIniStorage().OldBatchDtdPath = dtdDir + QStringLiteral("/batch-payment.dtd");
}

void ProgramFolderTest::SetUp()
{
    programDir = TestEnvironment::freshDir(QStringLiteral("program"));
    appData = TestEnvironment::freshDir(QStringLiteral("appdata"));
    documents = TestEnvironment::freshDir(QStringLiteral("documents"));
    // The common folders are redirected by environment variables to fresh folders, so nothing from
    // an earlier run is found there.
    qputenv("BRENVIK_COMMON_APPDATA", appData.toLocal8Bit());
    qputenv("BRENVIK_COMMON_DOCUMENTS", documents.toLocal8Bit());
    // Only the settings file is copied; the test itself adds any other files it needs before
    // calling start().
    ASSERT_TRUE(QFile::copy(installedDir() + QStringLiteral("/Brenviktool.ini"),
                            programDir + QStringLiteral("/Brenviktool.ini")));
    SetProgramFileNameForTesting(programDir + QStringLiteral("/Brenviktool"));
}

void ProgramFolderTest::TearDown()
{
    // shutdown is virtual, so a subclass can stop more. It runs even when start() was never
    // called.
    shutdown();
    SetProgramFileNameForTesting(QString());
    // Restores the shared test environment that later tests expect.
    TestEnvironment::install();
}

void ProgramFolderTest::start()
{
    PaytoolUnitStart();
    LoadTranslations();
    LoadMessageTexts();
}

void ProgramFolderTest::shutdown()
{
    PaytoolUnitEnd();
    FreeMainIniStorage();
}

qint64 addressSpaceBytes(const char *field)
{
    // Each line looks like "VmSize:   2048 kB". The value after the field name is trimmed, its
    // first token read as kB and multiplied by 1024, so 2048 becomes 2097152.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    // Returns -1 both when the file cannot be opened and when the field is absent.
    return -1;
}

QByteArray manyPaymentsBatchXml(const QByteArray &number, int payments)
{
    // The lambda captures number by reference; that holds because the other overload calls it only
    // before it returns.
    return manyPaymentsBatchXml([&number](int) { return number; }, payments);
}

QByteArray manyPaymentsBatchXml(const std::function<QByteArray(int)> &numberOf, int payments)
{
    const auto paymentXml = [](const QByteArray &number) {
        return "<fees procedure=\"JQ\"><document-id><country>JQ</country><doc-number>" + number
               + "</doc-number><kind>application</kind></document-id><file-reference-id>F</file-reference-id>"
                 "<owner>Owner</owner><fee><type-of-fee>001</type-of-fee><fee-sub-amount>10</fee-sub-amount>"
                 "<fee-factor>1</fee-factor><fee-total-amount>10</fee-total-amount></fee></fees>\n";
    };
    // Payment 0 is built once and reused in the loop. The reserve assumes every payment is as long
    // as this one, plus 400 bytes for the trailer.
    const QByteArray payment = paymentXml(numberOf(0));
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE batch-payment SYSTEM \"batch-payment-v2-00.dtd\">\n"
                     "<batch-payment dtd-version=\"\" date-produced=\"\" ro=\"\"><header><sender><name>S</name>"
                     "<registered-number/></sender><send-date/><mode-of-payment payment-type=\"deposit\">"
                     "<deposit-account><account-no>28000001</account-no></deposit-account></mode-of-payment>"
                     "<payment-reference-id/></header><detail>\n";
    xml.reserve(xml.size() + payment.size() * payments + 400);
    for (int i = 0; i < payments; ++i)
        xml += i == 0 ? payment : paymentXml(numberOf(i));
    xml += "</detail><trailer><mode-of-payment payment-type=\"deposit\"><deposit-account><account-no>28000001"
           "</account-no></deposit-account></mode-of-payment><batch-pay-total-amount currency=\"\">0"
           "</batch-pay-total-amount><total-records>1</total-records></trailer></batch-payment>\n";
    return xml;
}


// The mapped size is read before any limit is set, so InUse reports the baseline the limit was
// measured from.
TAddressSpaceLimit::TAddressSpaceLimit(qint64 allowed) : m_inUse(addressSpaceBytes("VmSize:"))
{
    rlimit limit {};
    // When allowed is not positive or the current limits cannot be read, m_limited stays false,
    // which makes Lift a no-op.
    if (allowed <= 0 || ::getrlimit(RLIMIT_AS, &limit) != 0)
        return;
    m_softLimit = limit.rlim_cur;
    // The soft limit becomes the current size plus allowed: with 200 MB mapped and 50 MB allowed,
    // mappings past 250 MB fail. The hard limit is copied unchanged.
    limit.rlim_cur = rlim_t(m_inUse + allowed);
    m_limited = ::setrlimit(RLIMIT_AS, &limit) == 0;
    EXPECT_TRUE(m_limited);
}

void TAddressSpaceLimit::Lift()
{
    rlimit limit {};
    if (!m_limited || ::getrlimit(RLIMIT_AS, &limit) != 0)
        return;
    // Puts back the soft limit saved by the constructor and keeps the current hard limit.
    limit.rlim_cur = rlim_t(m_softLimit);
    EXPECT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    // Cleared so that the destructor after an explicit Lift does nothing.
    m_limited = false;
}

TAddressSpaceChildRun runAddressSpaceChild(const char *variable, const char *test, qint64 allowed,
                                           const QString &large, const QString &small, qint64 wholeLimit)
{
    QProcess child;
    if (wholeLimit > 0) {
        // The modifier runs in the child between fork and exec, setting soft and hard limits
        // alike, so the whole child run is capped from its start.
        child.setChildProcessModifier([wholeLimit] {
            const rlimit limit {rlim_t(wholeLimit), rlim_t(wholeLimit)};
            ::setrlimit(RLIMIT_AS, &limit);
        });
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child reads "allowed;large;small" from the variable, for example "52428800;/a;/b".
    environment.insert(QString::fromLatin1(variable), QStringLiteral("%1;%2;%3").arg(allowed).arg(large, small));
    child.setProcessEnvironment(environment);
    // Reruns this very test binary with a gtest filter, so only the named test runs in the child.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QString::fromLatin1(test)});
    // Waits up to 60 seconds; a child that takes longer fails the calling test here.
    EXPECT_TRUE(child.waitForFinished(60000));
    TAddressSpaceChildRun run;
    run.normalExit = child.exitStatus() == QProcess::NormalExit;
    run.exitCode = child.exitCode();
    const QByteArray output = child.readAllStandardOutput();
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith("RESULT "))
            continue;
        // The key starts after "RESULT " (seven characters) and runs to the next blank, and the
        // value is the rest: "RESULT opened yes" stores key "opened" with value "yes". A line with
        // no second blank is dropped, and a repeated key keeps its last value.
        const qsizetype blank = line.indexOf(' ', 7);
        if (blank > 0)
            run.results.insert(line.mid(7, blank - 7), line.mid(blank + 1));
    }
    // Results are parsed from standard output only; standard error is added afterwards just for
    // failure messages.
    run.output = output + child.readAllStandardError();
    return run;
}

} // namespace PaytoolFixtures
