/*
 * Drives the batch-payment document (TMainDocument) through real files: the tests build batch XML
 * from small byte templates, open and save it on the installed template and DTDs, and check the
 * messages shown, the amounts, the written bytes and the file locks. The fixture gives its tests a
 * fresh folder, points the settings at the installed DTD folder and offers load(), which records
 * every notice raised while a file opens. Locks are probed from a separate flock process, so each
 * check sees what another program would see. Parameterised cases cross writer and reader number
 * locales. Other cases cap libxml2's memory or make allocations fail, to show that a failed open
 * or save leaves no half-read batch and no half-written file.
 */
#include "MainDocument.h"

#include "AppNumberRules.h"
#include "EXmlTextTooLong.h"
#include "Exceptions.h"
#include "FeeSelection.h"
#include "LibxmlMemoryLimit.h"
#include "MainIniStorage.h"
#include "MainWindowRules.h"
#include "NumberLocales.h"
#include "PaytoolFixtures.h"
#include "ProgramGlobals.h"
#include "RecordingNotifier.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "XMLManager.h"
#include "XmlNodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

using namespace PaytoolFixtures;
using TestFiles::readFile;
using TestFiles::writeFile;

// Computed once, during static initialisation; the DTD folder and the template path of every
// fixture test are built from it.
const QString InstalledDir = installedDir();
// The one message every file gets that is malformed or breaks the DTD, whatever the cause, so many
// cases compare against it.
const QString NotValid = QStringLiteral("File is not valid for DTD.");

// Whether another process can take the lock on `file` right now.
bool otherProcessCanLock(const QString &file)
{
    // `-n` makes flock give up at once instead of waiting, and `-x` asks for the exclusive lock
    // the document takes, so `true` runs only if nobody holds the file.
    QProcess flock;
    flock.start(QStringLiteral("flock"), {QStringLiteral("-n"), QStringLiteral("-x"), file, QStringLiteral("true")});
    // A run that does not finish within 30 seconds is recorded as a failure, but the function
    // still answers from whatever exit state the process reports.
    EXPECT_TRUE(flock.waitForFinished(30000));
    // Both conditions are needed: a crashed flock also has a nonzero state, and it must not pass
    // for a free file.
    return flock.exitStatus() == QProcess::NormalExit && flock.exitCode() == 0;
}

// A batch file with one payment per entry of `payments` (each the inner XML
// of a fees element).
QByteArray batchXml(const QList<QByteArray> &payments, const QByteArray &doctype = "batch-payment-v2-00.dtd")
{
    // The payments are pasted in verbatim, one after another; an empty list gives an empty detail
    // element.
    QByteArray detail;
    for (const QByteArray &payment : payments)
        detail += payment;
    // Header and trailer are fixed: the trailer always claims a total of 0 and one record. The
    // loads below open batches of several payments without a message, so the reader does not
    // refuse a file whose count differs. `doctype` is the SYSTEM id that selects the DTD, the
    // older one for the older batches.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE batch-payment SYSTEM \"" + doctype
           + "\">\n<batch-payment dtd-version=\"\" date-produced=\"\" ro=\"\"><header><sender><name>Sender</name>"
             "<registered-number/></sender><send-date>20260110</send-date><mode-of-payment payment-type=\"deposit\">"
             "<deposit-account><account-no>28000001</account-no></deposit-account></mode-of-payment>"
             "<payment-reference-id>REF</payment-reference-id></header><detail>"
           + detail
           + "</detail><trailer><mode-of-payment payment-type=\"deposit\"><deposit-account><account-no>28000001"
             "</account-no></deposit-account></mode-of-payment><batch-pay-total-amount currency=\"\">0"
             "</batch-pay-total-amount><total-records>1</total-records></trailer></batch-payment>\n";
}

// File reference and owner are fixed at F and O, and the procedure attribute defaults to JQ. Tests
// that need a batch without a procedure remove the attribute text from the result afterwards.
QByteArray paymentXml(const QByteArray &number, const QByteArray &fees, const QByteArray &procedure = "JQ")
{
    return "<fees procedure=\"" + procedure + "\"><document-id><country>JQ</country><doc-number>" + number
           + "</doc-number><kind>application</kind></document-id><file-reference-id>F</file-reference-id>"
             "<owner>O</owner>"
           + fees + "</fees>";
}

// Every value goes in raw, so tests can write codes and amounts the reader must reject or repair,
// such as "abc", an empty total or a comma as decimal separator. Countries follow the due date,
// the order the DTD checks in the table further down require.
QByteArray feeXml(const char *code, const char *amount, const char *factor, const char *total,
                  const QByteArray &countries = QByteArray())
{
    return QByteArray("<fee><type-of-fee>") + code + "</type-of-fee><fee-sub-amount>" + amount
           + "</fee-sub-amount><fee-factor>" + factor + "</fee-factor><fee-total-amount>" + total
           + "</fee-total-amount><fee-date-due>31.03.2026</fee-date-due>" + countries + "</fee>";
}

// The total line of `payment` shown with none of its fees in the grid: every
// selected fee counts.
Currency paymentTotal(const TPayment &payment)
{
    // An empty TSyncFeeList stands for a grid that shows no fee, so SelectedFeesTotal counts every
    // selected fee of the payment and returns the figure the total line shows.
    return SelectedFeesTotal(TSyncFeeList(), payment.Fees).Total;
}

// The sum of the payments' total lines.
Currency batchTotal(const TMainDocument &document)
{
    Currency total;
    // Summing the per-payment totals, each already cut to cents, gives the figure the trailer's
    // batch-pay-total-amount must hold.
    for (const auto &payment : document.Payments)
        total += paymentTotal(*payment);
    return total;
}

// The amounts of every element `name` of the batch file `file` in file order,
// read as the reader takes them.
QList<Currency> writtenAmounts(const QString &file, const char *name)
{
    // Reads the raw bytes as UTF-8 and matches with a regular expression rather than an XML
    // parser, so the test sees exactly the characters that were written.
    const QString xml = QString::fromUtf8(readFile(file));
    // `%1` appears twice, so the closing tag must name the same element; `[^>]*` skips attributes
    // such as currency, and `[^<]*` matches only text with no child elements.
    const QRegularExpression element(QStringLiteral("<%1[^>]*>([^<]*)</%1>").arg(QLatin1String(name)));
    QList<Currency> amounts;
    for (const QRegularExpressionMatch &match : element.globalMatch(xml)) {
        // The current locale's separator is passed because a file written under a comma locale
        // holds "24,99"; the parse accepts either that separator or a dot.
        const std::optional<Currency> amount =
            Currency::ParseEitherSeparator(match.captured(1), TRegionalSettings::Current().DecimalSeparator);
        // An amount that does not parse is reported with its element name and raw text, then
        // counted as a default Currency so the list keeps one entry per element and comparisons by
        // position still line up.
        EXPECT_TRUE(amount.has_value()) << name << ": " << match.captured(1).toStdString();
        amounts << amount.value_or(Currency());
    }
    return amounts;
}

// Each test starts with a fresh batch folder, the installed DTDs and template, and `jq`, an
// application number that passes the check-digit test.
class MainDocumentTest : public InstalledProgramTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because it prepares the installed program whose folders the
        // lines below read.
        InstalledProgramTest::SetUp();
        folder = TestEnvironment::freshDir(QStringLiteral("batch"));
        dtdDir = InstalledDir + QStringLiteral("/dtd");
        // Both loading and saving validate against the DTDs found here; a test that clears these
        // settings is expected to get the "not set" message.
        useDtdDir(dtdDir);
        MainIniStorage().TemplateDir = folder;
        templateFile = InstalledDir + QStringLiteral("/templates/20260101_t.xml");
        // Several tests derive a number with a wrong check digit from this one by changing its
        // last digit.
        jq = validJQ(QStringLiteral("01234567"));
    }

    // Each call with the same name overwrites the previous content, which the loops below rely on
    // when they reuse one file name per case.
    QString batch(const QString &name, const QByteArray &content)
    {
        const QString file = folder + QLatin1Char('/') + name;
        writeFile(file, content);
        return file;
    }

    // A batch of `count` payments, each with the one fee 001 of 10.
    QString batchOfPayments(const QString &name, int count)
    {
        QList<QByteArray> payments;
        for (int i = 0; i < count; ++i)
            payments << paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"));
        return batch(name, batchXml(payments));
    }

    // Loads `file` on the installed template and answers the messages shown.
    QStringList load(TMainDocument &document, const QString &file)
    {
        // The notifier exists before LoadFromFile and lives until its texts are taken, so it holds
        // every message the load raises, in the order they were shown.
        RecordingNotifier notifier;
        document.LoadFromFile(file);
        return notifier.texts();
    }

    QString folder, dtdDir, templateFile, jq;
};

} // namespace

TEST_F(MainDocumentTest, RoundTripKeepsEveryFieldTheFormatCarries)
{
    const QString file = folder + QStringLiteral("/batch.xml");
    // Taken inside the block below, while the saved document still exists, so the reread can be
    // compared with what the save computed.
    Currency writtenTotal;
    {
        TMainDocument document(QString(), templateFile);
        document.SenderName = QStringLiteral("Patentbüro Jürgensen & Söhne");
        document.DateProduced = QStringLiteral("20260115");
        // The four payments filled in by addFourPayments supply the owner, file reference,
        // reductions and states that the reread checks below.
        addFourPayments(document);

        TPayment &fifth = *document.AddPayment();
        // Entered in the four-digit form; the file gets "PCT/XY03/12345", and the reread gives
        // back the four-digit form.
        fifth.AppNumber = QStringLiteral("PCT/XY2003/12345"); // the last year of the two-digit form
        fifth.Procedure = QStringLiteral("PCT");
        selectFee(fifth, "001", 1);

        RecordingNotifier notifier;
        // On failure, the first message the save showed explains why it failed.
        ASSERT_TRUE(document.SaveToFile(file, false)) << (notifier.shown.isEmpty() ? "" : qPrintable(notifier.shown.first().text));
        EXPECT_EQ(document.FileName, file);
        EXPECT_FALSE(otherProcessCanLock(file)) << "the saved batch stays locked";
        writtenTotal = batchTotal(document);
    }
    EXPECT_TRUE(otherProcessCanLock(file)) << "the lock ends with the document";
    EXPECT_TRUE(xmllintValid(file, dtdDir));
    const QByteArray xml = readFile(file);
    // The written form depends on the year: 1999 and 2003 are written with a two-digit year, while
    // 2004 keeps four digits and a six-digit serial, "012345".
    EXPECT_TRUE(xml.contains("<doc-number>PCT/XY99/12345</doc-number>"));
    EXPECT_TRUE(xml.contains("<doc-number>PCT/XY2004/012345</doc-number>"));
    EXPECT_TRUE(xml.contains("<doc-number>PCT/XY03/12345</doc-number>"));
    EXPECT_TRUE(xml.contains("<send-date>20260115</send-date>"));
    // Fee 006 of the second payment: 700 a unit, quantity 2, written as sub-amount 700 and total
    // 1400.
    EXPECT_TRUE(xml.contains("<fee-sub-amount>700</fee-sub-amount>"));
    EXPECT_TRUE(xml.contains("<fee-total-amount>1400</fee-total-amount>"));
    EXPECT_TRUE(xml.contains("<fee-sub-amount>24.99</fee-sub-amount>"));
    EXPECT_TRUE(xml.contains("<fee-total-amount>74.99</fee-total-amount>"));
    // A reduction fee is written with its minus sign as its per-unit amount.
    EXPECT_TRUE(xml.contains("<fee-sub-amount>-1436.62</fee-sub-amount>"));
    EXPECT_TRUE(xml.contains("<country>AT</country>"));
    EXPECT_TRUE(xml.contains("<country>CH</country>"));
    // Of the selected group CH/LI only CH is written; the reread still selects CH and LI, so the
    // group is restored from its head.
    EXPECT_FALSE(xml.contains("<country>LI</country>")) << "of the group CH/LI only its head is listed";
    // The trailer total must equal the sum of the payment total lines, so it is recomputed on save
    // and never taken from the template's header.
    EXPECT_TRUE(xml.contains("<batch-pay-total-amount currency=\"\">" + writtenTotal.ToShortText(u'.').toUtf8()));

    TMainDocument reread(QString(), templateFile);
    // An empty list means the reread raised no message of any kind.
    EXPECT_TRUE(load(reread, file).isEmpty());
    EXPECT_EQ(reread.SenderName, QStringLiteral("Patentbüro Jürgensen & Söhne"));
    EXPECT_EQ(reread.DepositAccount, QStringLiteral("28000001"));
    // The payment reference comes from addFourPayments; the header values written above survive
    // the round trip.
    EXPECT_EQ(reread.PaymentReference, QStringLiteral("Batch 7/2026"));
    EXPECT_EQ(reread.DateProduced, QStringLiteral("20260115"));
    ASSERT_EQ(reread.PaymentCount(), 5);

    TPayment &first = *reread.GetPayment(0);
    EXPECT_EQ(first.AppNumber, jq);
    EXPECT_EQ(first.Procedure, QStringLiteral("JQ"));
    EXPECT_EQ(first.OwnerName, QStringLiteral("Größenwahn \"GmbH\"; Wien"));
    EXPECT_EQ(first.FileReference, QStringLiteral("R-1 €"));
    EXPECT_EQ(first.DueDate, QDate(2026, 3, 31));
    EXPECT_EQ(feeById(first, "001")->Total, money("137.5"));
    EXPECT_EQ(feeById(first, "317")->Total, money("-1436.62")) << "a reduction keeps its sign";
    EXPECT_TRUE(feeById(first, "317")->ReductionType());
    EXPECT_EQ(feeById(first, "005")->Quantity, 2);
    // The order AT, CH, LI is the order selectedStates returns, whatever the order they were
    // selected in.
    EXPECT_EQ(selectedStates(first), QStringList({"AT", "CH", "LI"}));
    // The file holds the amount per unit after reduction, cut to cents, and
    // the total of 3 × 24.9975 cut to cents, which is more than 3 × 24.99.
    EXPECT_EQ(feeById(first, "002")->Amount(), money("24.99"));
    EXPECT_EQ(feeById(first, "002")->Total, money("74.99"));
    // The file carries amounts after the reduction, so a reread fee has no reduction percentage
    // left.
    EXPECT_EQ(feeById(first, "002")->Reduction, Currency());

    TPayment &second = *reread.GetPayment(1);
    EXPECT_EQ(second.AppNumber, QStringLiteral("PCT/XY1999/12345"));
    EXPECT_EQ(feeById(second, "006")->Amount(), money("700"));
    EXPECT_EQ(feeById(second, "006")->Total, money("1400"));
    EXPECT_EQ(reread.GetPayment(2)->AppNumber, QStringLiteral("PCT/XY2004/012345"));
    TPayment &fourth = *reread.GetPayment(3);
    EXPECT_EQ(fourth.Procedure, QStringLiteral("UP"));
    EXPECT_EQ(fourth.PatentNumber, QStringLiteral("JQ1234567"));
    EXPECT_EQ(fourth.AppNumber, validJQ(QStringLiteral("12345678")));
    // For a UP payment the number shown is the patent number, not the application number.
    EXPECT_EQ(fourth.ShownNumber(), QStringLiteral("JQ1234567"));
    EXPECT_EQ(reread.GetPayment(4)->AppNumber, QStringLiteral("PCT/XY2003/12345"));

    // The batch total survives the round trip to the cent, even though the per-unit amounts were
    // cut.
    EXPECT_EQ(batchTotal(reread), writtenTotal);
}

namespace {

// A batch saved under the first locale, opened under the second.
class BatchAcrossLocales : public MainDocumentTest,
                           public ::testing::WithParamInterface<NumberLocales::Pair>
{
protected:
    // The total of every selected fee of every payment, cut as it is paid.
    static QStringList feeTotals(const TMainDocument &document)
    {
        // Each line starts with the payment's file reference, so the rows of the cent table below
        // can be told apart. Formatting with a dot keeps the text the same under every reader
        // locale.
        QStringList totals;
        for (const auto &payment : document.Payments) {
            for (int i = 0; i < payment->FeeCount(); ++i) {
                // Only selected fees are listed; the template's unselected fees pay nothing and
                // would only pad the comparison.
                if (payment->Fee(i)->Selected())
                    totals << payment->FileReference + QLatin1Char(' ') + payment->Fee(i)->FeeCodeText() + QLatin1Char(' ')
                                  + payment->Fee(i)->PayableTotal().ToShortText(u'.');
            }
        }
        return totals;
    }

    // Every selected fee of every payment: code, quantity, amount and total.
    static QStringList feeLines(const TMainDocument &document)
    {
        // Code, quantity, amount per unit and total, all formatted with a dot, so two documents
        // read under different locales compare equal exactly when their values do.
        QStringList lines;
        for (const auto &payment : document.Payments) {
            for (int i = 0; i < payment->FeeCount(); ++i) {
                const TFeeData &fee = *payment->Fee(i);
                // Fees are listed in each payment's own order, so the comparison also checks that
                // the reader keeps that order.
                if (fee.Selected())
                    lines << QStringLiteral("%1 %2 x%3 @%4 =%5")
                                 .arg(payment->AppNumber, fee.FeeCodeText())
                                 .arg(fee.Quantity)
                                 .arg(fee.Amount().ToShortText(u'.'), fee.Total.ToShortText(u'.'));
            }
        }
        return lines;
    }
};

} // namespace

TEST_P(BatchAcrossLocales, OpensWithTheSameAmountsAndStaysValid)
{
    // Each run takes one of the sixteen pairs of writing and reading locales instantiated below,
    // same-locale pairs included.
    const auto [writer, reader] = GetParam();
    const QString file = folder + QStringLiteral("/batch.xml");
    QStringList written;
    Currency writtenTotal;
    QChar decimal;
    {
        // The number locale is switched for the rest of this block only, so the document is saved
        // under the writer's locale.
        USE_NUMBER_LOCALE(writing, writer);
        // Captured while the writer's locale is active, because the check of the written bytes
        // runs after the block has ended.
        decimal = TRegionalSettings::Current().DecimalSeparator;
        TMainDocument document(QString(), templateFile);
        addFourPayments(document);
        // Fee 002 of the second payment: 1234.5 with a 12.5 % reduction is 1080.1875 a unit,
        // written as 1080.18.
        selectFee(*document.GetPayment(1), "002", 1, "1234.5", "12.5");
        ASSERT_TRUE(document.SaveToFile(file, false));
        writtenTotal = batchTotal(document);
    }
    {
        // What the writer's own machine reads back.
        USE_NUMBER_LOCALE(writing, writer);
        TMainDocument own(QString(), templateFile);
        EXPECT_EQ(load(own, file), QStringList());
        written = feeLines(own);
    }
    EXPECT_TRUE(xmllintValid(file, dtdDir));
    // The file carries the writer's decimal separator and never a thousands
    // separator.
    const QString d(decimal);
    const QByteArray xml = readFile(file);
    // "1080" plus separator plus "18" also proves there is no thousands separator: "1.080,18"
    // would not contain it.
    for (const QString &amount : {"24" + d + "99", "-1436" + d + "62", "1080" + d + "18"})
        EXPECT_TRUE(xml.contains(amount.toUtf8())) << amount.toStdString() << "\n" << xml.toStdString();

    // From here to the end of the test the reader's locale is active, for the open and for every
    // comparison.
    USE_NUMBER_LOCALE(reading, reader);
    TMainDocument reread(QString(), templateFile);
    EXPECT_EQ(load(reread, file), QStringList());
    // Same code, quantity, amount and total for every fee, so the locale change loses nothing.
    EXPECT_EQ(feeLines(reread), written);
    ASSERT_EQ(reread.PaymentCount(), 4);
    // The file holds amounts per unit after the reduction, cut to cents.
    EXPECT_EQ(feeById(*reread.GetPayment(1), "002")->Amount(), money("1080.18"));
    EXPECT_EQ(feeById(*reread.GetPayment(0), "317")->Total, money("-1436.62"));
    EXPECT_EQ(feeById(*reread.GetPayment(0), "002")->Total, money("74.99"));
    EXPECT_EQ(batchTotal(reread), writtenTotal);
}

namespace {

// A fee of a payment in the table below: the template fee, its amount,
// reduction percentage and quantity.
struct CentFee {
    // The template fee ID that selectFee picks.
    const char *id;
    // A null amount or reduction leaves the template's own value, as the reduction fee 317 row
    // does.
    const char *amount;
    const char *reduction;
    int quantity;
};

// A payment whose amounts per unit after their reductions have parts of a
// cent, and the total its total line shows.
struct CentPayment {
    const char *name;
    std::vector<CentFee> fees;
    // The expected total line, which is the sum of each fee's total cut to cents.
    const char *total;
};

// First row worked through: 137.55 less 10 % is 123.795 a unit; 3 units are 371.385, cut to
// 371.38. Last row: 287.5 less 66.67 % gives 95.82375 × 3 = 287.47125, cut to 287.47; 19.99 less
// 12.5 % gives 17.49125 × 7 = 122.43875, cut to 122.43; 1140 less 0.33 % as a reduction gives
// −1136.238 × 3 = −3408.714, cut toward zero to −3408.71. Together they make −2998.81.
const CentPayment CentPayments[] = {
    {"123.795 a unit, 3 units (123.79 and 371.38 written)", {{"001", "137.55", "10", 3}}, "371.38"},
    {"24.9975 a unit, 3 units", {{"002", "33.33", "25", 3}}, "74.99"},
    {"781.85625 a unit, 9 units", {{"034", "845.25", "7.5", 9}}, "7036.70"},
    {"987555.564567 a unit, 25 units", {{"036", "987654.33", "0.01", 25}}, "24688889.11"},
    {"a reduction fee of -1136.238 a unit, 3 units", {{"318", "1140", "0.33", 3}}, "-3408.71"},
    {"a fee and the template's reduction of -1436.625", {{"035", "1000.5", "0", 2}, {"317", nullptr, nullptr, 1}},
     "564.38"},
    {"three fees, one of them a reduction",
     {{"001", "287.5", "66.67", 3}, {"006", "19.99", "12.5", 7}, {"318", "1140", "0.33", 3}},
     "-2998.81"},
};

} // namespace

// The totals of a batch are what the batch pays: each fee's total cut to
// cents, as the file writes it, added up. Opened again, under any locale, the
// batch shows the same totals, fee by fee, payment by payment and in all,
// although quantity × the written amount per unit can be less.
TEST_P(BatchAcrossLocales, AmountsWithPartsOfACentOpenWithTheTotalsSaved)
{
    const auto [writer, reader] = GetParam();
    const QString file = folder + QStringLiteral("/cents.xml");
    const QString again = folder + QStringLiteral("/cents-again.xml");
    QStringList savedFees;
    {
        USE_NUMBER_LOCALE(writing, writer);
        TMainDocument document(QString(), templateFile);
        // Each row of the table becomes one payment whose file reference is the row's name, so
        // failures and fee lines name the case.
        for (const CentPayment &row : CentPayments) {
            TPayment &payment = *document.AddPayment();
            payment.AppNumber = jq;
            payment.Procedure = QStringLiteral("JQ");
            payment.FileReference = QString::fromUtf8(row.name);
            for (const CentFee &fee : row.fees)
                selectFee(payment, fee.id, fee.quantity, fee.amount, fee.reduction);
            // The table is checked against the live document before any saving, so a wrong
            // expected total shows up apart from the file code.
            EXPECT_EQ(paymentTotal(payment), money(row.total)) << row.name << ", before the save";
        }
        // Taken before the save, so the comparison after the open is against the totals the user
        // saw, not against the file.
        savedFees = feeTotals(document);
        ASSERT_TRUE(document.SaveToFile(file, false));
    }
    EXPECT_TRUE(xmllintValid(file, dtdDir));

    USE_NUMBER_LOCALE(reading, reader);
    TMainDocument reread(QString(), templateFile);
    ASSERT_EQ(load(reread, file), QStringList());
    // One payment per table row; the row index is used as the payment index below, so the reader
    // must keep file order.
    ASSERT_EQ(reread.PaymentCount(), int(std::size(CentPayments)));
    Currency batch;
    for (int i = 0; i < reread.PaymentCount(); ++i) {
        const CentPayment &row = CentPayments[i];
        EXPECT_EQ(paymentTotal(*reread.GetPayment(i)), money(row.total)) << row.name << ", after the open";
        // The rows' expected totals are added independently of the document, so the trailer check
        // below also checks the sum.
        batch += money(row.total);
    }
    EXPECT_EQ(feeTotals(reread), savedFees);
    // The trailer holds exactly one batch-pay-total-amount, and it equals the sum of the rows.
    EXPECT_EQ(writtenAmounts(file, "batch-pay-total-amount"), QList<Currency>{batch});

    // Saved again, the batch writes what it was opened from.
    ASSERT_TRUE(reread.SaveToFile(again, true));
    EXPECT_TRUE(xmllintValid(again, dtdDir));
    // Sub-amounts, fee totals and the batch total are written again unchanged, so reopening and
    // saving never drifts by a cent.
    for (const char *element : {"fee-sub-amount", "fee-total-amount", "batch-pay-total-amount"})
        EXPECT_EQ(writtenAmounts(again, element), writtenAmounts(file, element)) << element;
}

// Every writer locale is crossed with every reader locale, C, US English, German and French among
// them, giving sixteen named instances.
INSTANTIATE_TEST_SUITE_P(Locales, BatchAcrossLocales,
                         ::testing::Combine(::testing::Values(NumberLocales::CUtf8, NumberLocales::EnUs,
                                                              NumberLocales::DeDe, NumberLocales::FrFr),
                                            ::testing::Values(NumberLocales::CUtf8, NumberLocales::EnUs,
                                                              NumberLocales::DeDe, NumberLocales::FrFr)),
                         NumberLocales::PairName);

// A file's fee total is taken as written where cutting the amount per unit to
// cents explains its difference from quantity × that amount (less than a cent
// a unit, never below the product); otherwise the file's figures disagree and
// the product stands, as it does for a total that is empty or no amount.
TEST_F(MainDocumentTest, AFeeTotalIsTakenAsWrittenWhereTheCutAmountPerUnitExplainsIt)
{
    // Code, amount per unit, quantity and written total as they appear in the file, and the total
    // the document should hold after the open.
    struct Row {
        const char *code, *amount, *factor, *total, *read;
    };
    // With 123.79 × 3 = 371.37: 371.38 and 371.39 differ from it by less than a cent a unit (3
    // cents) and are taken as written. 371.40 differs by 3 cents and 371.36 is below the product,
    // so both give 371.37. For 987555.56 × 25 = 24688889.00, the written .11 is within 25 cents
    // and stands. A 317 fee is a reduction, so its total is negative whatever sign is written.
    const Row rows[] = {
        {"002", "123.79", "3", "371.38", "371.38"},     {"002", "123,79", "3", "371,39", "371.39"},
        {"002", "123.79", "3", "371.40", "371.37"},     {"002", "123.79", "3", "371.36", "371.37"},
        {"002", "123.79", "3", "", "371.37"},           {"002", "123.79", "3", "x", "371.37"},
        {"002", "0", "3", "0.01", "0.01"},              {"002", "-123.79", "3", "-371.38", "-371.38"},
        {"317", "123.79", "3", "371.38", "-371.38"},    {"317", "123.79", "3", "-371.38", "-371.38"},
        {"002", "987555.56", "25", "24688889.11", "24688889.11"},
    };
    for (const Row &row : rows) {
        // The same file name serves every row; the document of the previous row has gone out of
        // scope, so the file is no longer locked.
        const QString file = batch(QStringLiteral("total.xml"),
                                   batchXml({paymentXml(jq.toUtf8(), feeXml(row.code, row.amount, row.factor, row.total))}));
        // The row written out, so a failing expectation names its case.
        const std::string name = std::string(row.code) + " " + row.amount + " x" + row.factor + " = " + row.total;
        TMainDocument document(QString(), templateFile);
        EXPECT_EQ(load(document, file), QStringList()) << name;
        ASSERT_EQ(document.PaymentCount(), 1) << name;
        EXPECT_EQ(feeById(*document.GetPayment(0), row.code)->Total, money(row.read)) << name;
    }
}

// Fees from the file are matched to template fees of the same code, and the tests below check
// which one wins.
TEST_F(MainDocumentTest, FileFeesAreMatchedToTemplateFees)
{
    // Template fees 001 (137.5) and 001e (287.5) share code 1.
    const QString file = batch(QStringLiteral("match.xml"),
                               batchXml({paymentXml(jq.toUtf8(), feeXml("001", "200", "1", "200") + feeXml("123", "9.5", "2", "19")),
                                         paymentXml(jq.toUtf8(), feeXml("001", "300", "1", "300")),
                                         paymentXml(jq.toUtf8(), feeXml("001", "137.5", "1", "137.5")
                                                                     + feeXml("001", "137.5", "1", "137.5"))}));
    TMainDocument document(QString(), templateFile);
    EXPECT_TRUE(load(document, file).isEmpty());
    ASSERT_EQ(document.PaymentCount(), 3);

    // 200 lies between 137.5 and 287.5 and is given to 001e, the 287.5 fee, which takes the file's
    // amount; 001 stays unselected.
    TPayment &nearest = *document.GetPayment(0);
    EXPECT_TRUE(feeById(nearest, "001e")->Selected());
    EXPECT_EQ(feeById(nearest, "001e")->Amount(), money("200"));
    EXPECT_FALSE(feeById(nearest, "001")->Selected());
    // Code 123 has no template fee: it is added to the payment, selected, with no text and the
    // file's total of 9.5 × 2 = 19.
    TFeeData *unknown = feeById(nearest, "123");
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->Selected());
    EXPECT_TRUE(unknown->Text().isEmpty());
    EXPECT_EQ(unknown->Total, money("19"));
    EXPECT_EQ(nearest.DueDate, QDate(2026, 3, 31));

    // 300 is above both template amounts, so the fee with the larger amount is the one selected.
    EXPECT_TRUE(feeById(*document.GetPayment(1), "001e")->Selected()) << "above every fee: the largest";

    // Two fees at exactly 137.5: the first takes 001, and the second cannot take 001 again.
    TPayment &exact = *document.GetPayment(2);
    EXPECT_TRUE(feeById(exact, "001")->Selected());
    EXPECT_FALSE(feeById(exact, "001e")->Selected());
    // The second match keeps code 1 but gets its own ID, 001a, so both fees stay in the payment
    // and can be told apart.
    TFeeData *extra = exact.Fees.FindByFeeId(QStringLiteral("001a"));
    ASSERT_NE(extra, nullptr) << "the second match is appended under a unique fee ID";
    EXPECT_TRUE(extra->Selected());
    EXPECT_EQ(extra->FeeCode(), 1);
}

TEST_F(MainDocumentTest, ManyFeesOfOneCodeAllOpenUnderUniqueIds)
{
    // More fees of one code than the fee ID letters reach.
    const QString file = batch(QStringLiteral("many.xml"),
                               batchXml({paymentXml(jq.toUtf8(), feeXml("123", "10", "1", "10").repeated(40))}));
    TMainDocument document(QString(), templateFile);
    EXPECT_TRUE(load(document, file).isEmpty());
    ASSERT_EQ(document.PaymentCount(), 1);
    const TPayment &payment = *document.GetPayment(0);
    QSet<QString> ids;
    for (int i = 0; i < payment.FeeCount(); ++i) {
        if (payment.Fee(i)->FeeCode() == 123) {
            EXPECT_TRUE(payment.Fee(i)->Selected());
            // IDs are lowercased before they are collected, so they must be unique even when case
            // is ignored.
            ids.insert(payment.Fee(i)->FeeId().toLower());
        }
    }
    // Forty distinct IDs: no fee was merged or dropped.
    EXPECT_EQ(ids.size(), 40);
    // 40 fees × 10 = 400, so every fee counts toward the total.
    EXPECT_EQ(batchTotal(document), money("400"));
}

TEST_F(MainDocumentTest, FailuresClearTheDocumentAndSayWhy)
{
    const QByteArray good = paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"));
    // Each broken variant is a copy of a valid one-payment batch with one structural change, so
    // the DTD check is the only reason it fails.
    QByteArray wrongRoot = batchXml({good});
    wrongRoot.replace("<!DOCTYPE batch-payment", "<!DOCTYPE other");
    QByteArray noTrailer = batchXml({good});
    // Cuts everything from `<trailer>` up to, but not including, `</batch-payment>`, which removes
    // the whole trailer.
    noTrailer.replace(noTrailer.indexOf("<trailer>"), noTrailer.indexOf("</batch-payment>") - noTrailer.indexOf("<trailer>"), "");
    QByteArray noSender = batchXml({good});
    noSender.replace("<sender><name>Sender</name><registered-number/></sender>", "");
    // The first eleven characters of `jq` followed by its last digit plus one, mod 10; a final 9
    // becomes 0, so the check digit is always wrong.
    const QString wrongDigit = jq.left(11) + QLatin1Char(char('0' + (jq.right(1).toInt() + 1) % 10));

    // Each case pairs a file with the one message it must raise; DTD failures share NotValid, and
    // the number and amount checks have their own texts.
    const std::pair<const char *, std::pair<QByteArray, QString>> cases[] = {
        {"malformed", {"<batch-payment>", NotValid}},
        {"wrong root", {wrongRoot, NotValid}},
        {"no trailer", {noTrailer, NotValid}},
        {"no sender", {noSender, NotValid}},
        {"bad number",
         {batchXml({paymentXml(wrongDigit.toUtf8(), feeXml("001", "10", "1", "10"))}),
          QStringLiteral("Incorrect Ostrand application number check digit. Please correct: ") + wrongDigit}},
        {"old PCT", {batchXml({paymentXml("PCT/XY1967/12345", "", "PCT")}),
                     QStringLiteral("Please check the application number: PCT/XY1967/12345")}},
        {"zero amount",
         {batchXml({paymentXml(jq.toUtf8(), feeXml("002", "0", "1", "0"))}),
          QStringLiteral("The amount for fee 002 is zero. Please change the amount.")}},
    };
    // Every failure must leave the document as if nothing had been opened: no payments, no file
    // name, no header values, and the file free for others.
    for (const auto &[name, c] : cases) {
        const QString file = batch(QStringLiteral("failure.xml"), c.first);
        TMainDocument document(QString(), templateFile);
        EXPECT_EQ(load(document, file), QStringList{c.second}) << name;
        EXPECT_EQ(document.PaymentCount(), 0) << name;
        EXPECT_TRUE(document.FileName.isEmpty()) << name;
        EXPECT_TRUE(document.SenderName.isEmpty()) << name;
        EXPECT_TRUE(otherProcessCanLock(file)) << name;
    }
}

// libxml2 validates neither what an entity reference stands for nor its
// attributes: a payment smuggled in through an entity would open although
// xmllint finds the file invalid. A batch declaring an entity is refused.
TEST_F(MainDocumentTest, ABatchDeclaringAnEntityIsRefusedAsInvalid)
{
    // A payment the DTD forbids twice over, with procedure XX and an undeclared element inside the
    // owner.
    const QByteArray injected = "<fees procedure=\"XX\"><document-id><country>JQ</country><doc-number>" + jq.toUtf8()
                                + "</doc-number><kind>application</kind></document-id><file-reference-id>F"
                                  "</file-reference-id><owner>O<injected/></owner>"
                                + feeXml("001", "10", "1", "10") + "</fees>";
    // The detail holds only the reference `&f;`; the declaration in the internal subset makes it
    // expand to the payment above.
    QByteArray content = batchXml({"&f;"});
    content.replace("SYSTEM \"batch-payment-v2-00.dtd\">",
                    "SYSTEM \"batch-payment-v2-00.dtd\" [<!ENTITY f '" + injected + "'>]>");
    const QString file = batch(QStringLiteral("entity.xml"), content);

    // xmllint is run with the same DTD folder, as the reference that the file really is invalid.
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--valid"),
                                              QStringLiteral("--path"), dtdDir, file});
    ASSERT_TRUE(xmllint.waitForFinished(30000));
    EXPECT_NE(xmllint.exitCode(), 0) << "xmllint must find the file invalid";

    TMainDocument document(QString(), templateFile);
    // The reader refuses any batch that declares an entity with the general invalid-file message,
    // and keeps no payment of it.
    EXPECT_EQ(load(document, file), QStringList{NotValid});
    EXPECT_EQ(document.PaymentCount(), 0);
}

// Each payment is checked against the DTD as the parser ends it, its
// elements' own checks answered once per form: a payment breaking the DTD
// anywhere is refused exactly where xmllint refuses the file, against the
// current and the older DTD, as the first payment and after good ones.
TEST_F(MainDocumentTest, EachPaymentIsJudgedAsXmllintJudgesTheFile)
{
    // Two fees, the second with a country, so changes can target the last fee and its country
    // list.
    const QByteArray fees = feeXml("001", "10", "1", "10") + feeXml("005", "20", "2", "40", "<country>AT</country>");
    const QByteArray good = paymentXml(jq.toUtf8(), fees);
    // `lastIndexOf` makes every change hit the last occurrence, which for fee parts is the second
    // fee. The EXPECT_GE catches a pattern that is not in the payment at all.
    const auto changed = [&good](const QByteArray &from, const QByteArray &to) {
        QByteArray payment = good;
        const qsizetype at = payment.lastIndexOf(from);
        EXPECT_GE(at, 0) << from.constData();
        return payment.replace(at, from.size(), to);
    };
    // Cases xmllint accepts, such as blanks or a comment between elements and CDATA values, sit
    // alongside ones it refuses, so the streamed check must agree both ways.
    const std::pair<const char *, QByteArray> payments[] = {
        {"good", good},
        {"blanks between elements", changed("<owner>", "\n\t <owner>")},
        {"no owner", changed("<owner>O</owner>", "")},
        {"two owners", changed("<owner>O</owner>", "<owner>O</owner><owner>P</owner>")},
        {"values in another order", changed("<fee-factor>2</fee-factor><fee-total-amount>40</fee-total-amount>",
                                            "<fee-total-amount>40</fee-total-amount><fee-factor>2</fee-factor>")},
        {"text between elements", changed("<file-reference-id>", "x<file-reference-id>")},
        {"an undeclared element", changed("<owner>O</owner>", "<owner>O</owner><note/>")},
        {"a procedure not declared", changed("procedure=\"JQ\"", "procedure=\"XX\"")},
        {"no procedure", changed(" procedure=\"JQ\"", "")},
        {"an undeclared attribute on a fee", changed("<fee>", "<fee extra=\"1\">")},
        {"an undeclared attribute on a value", changed("<owner>", "<owner lang=\"x\">")},
        {"a comment and an instruction", changed("<fee-factor>", "<!-- c --><?p x?><fee-factor>")},
        {"a CDATA value", changed("<kind>application</kind>", "<kind><![CDATA[application]]></kind>")},
        {"a blank CDATA between elements", changed("<owner>", "<![CDATA[ ]]><owner>")},
        {"a due date twice", changed("</fee-date-due>", "</fee-date-due><fee-date-due>31.03.2026</fee-date-due>")},
        {"a country before the due date", changed("<fee-date-due>31.03.2026</fee-date-due><country>AT</country>",
                                                  "<country>AT</country><fee-date-due>31.03.2026</fee-date-due>")},
        {"an empty fee", changed("</owner>", "</owner><fee/>")},
        {"an element in a value", changed("<kind>application</kind>", "<kind>appli<b/>cation</kind>")},
        {"a prefixed element", changed("<owner>O</owner>", "<p:owner xmlns:p=\"urn:p\">O</p:owner>")},
        {"three document-ids", changed("<file-reference-id>",
                                       "<document-id><country>JQ</country><doc-number>1</doc-number><kind>a</kind>"
                                       "</document-id><document-id><country>JQ</country><doc-number>1</doc-number>"
                                       "<kind>a</kind></document-id><file-reference-id>")},
    };
    int accepted = 0, refused = 0;
    // Each case is judged against both DTD files named in the settings, the current and the older
    // one.
    for (const QString &dtd : {MainIniStorage().BatchDtdPath, MainIniStorage().OldBatchDtdPath}) {
        for (const auto &[name, payment] : payments) {
            // Each payment goes first, before two good ones, and last, after two good ones, so a
            // refusal must also come after payments already handed on.
            for (const bool last : {false, true}) {
                SCOPED_TRACE(std::string(name) + (last ? ", after good payments in " : ", first in ")
                             + QFileInfo(dtd).fileName().toStdString());
                const QString file = batch(QStringLiteral("judged.xml"),
                                           batchXml(last ? QList<QByteArray> {good, good, payment}
                                                         : QList<QByteArray> {payment, good, good}));
                QProcess xmllint;
                // `--dtdvalid` validates against this DTD file whatever the document's DOCTYPE
                // says, matching the DTD the parser is given.
                xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), dtd, file});
                ASSERT_TRUE(xmllint.waitForFinished(30000));
                int handed = 0;
                TXMLManager manager;
                // Streams the file against the given DTD, passing each fees element under detail
                // to the callback. An index of 0 is read as success.
                const int index = manager.ParseXmlFileStreamed(file, {dtd}, {"detail", "fees", [&handed](xmlNodePtr) {
                                                                                ++handed;
                                                                            }});
                // Accepted by the parser exactly when xmllint exits with 0; xmllint's error text
                // is printed on disagreement.
                EXPECT_EQ(index == 0, xmllint.exitCode() == 0) << xmllint.readAllStandardError().constData();
                if (index == 0) {
                    // A valid file hands on all three payments, the case and the two good ones.
                    EXPECT_EQ(handed, 3);
                }
                ++(index == 0 ? accepted : refused);
            }
        }
    }
    // At least eight outcomes each way, so the comparison is not passing only because one side
    // never happens.
    EXPECT_GE(accepted, 8);
    EXPECT_GE(refused, 8);
}

TEST_F(MainDocumentTest, ABlankDtdFolderIsReportedAsNotSet)
{
    const QByteArray content = batchXml({paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"))});
    const QString file = batch(QStringLiteral("nodtd.xml"), content);
    // Built before the settings are cleared, so only the load and the save below see the empty DTD
    // settings.
    TMainDocument document(QString(), templateFile);
    // The folder and both DTD paths are cleared, so no DTD can be found by any route.
    MainIniStorage().DTDDir.clear();
    MainIniStorage().BatchDtdPath.clear();
    MainIniStorage().OldBatchDtdPath.clear();
    const QStringList notSet{QStringLiteral("The folder of the DTD files is not set.")};

    EXPECT_EQ(load(document, file), notSet);
    EXPECT_EQ(document.PaymentCount(), 0);

    // The document needs a sender before it is saved, so that the only cause of failure is the
    // missing DTD folder.
    document.SenderName = QStringLiteral("S");
    RecordingNotifier notifier;
    EXPECT_FALSE(document.SaveToFile(file, false));
    EXPECT_EQ(notifier.texts(), notSet);
    // The refused save writes nothing: the file keeps its original bytes.
    EXPECT_EQ(readFile(file), content);
}

// What the save writes opens again: a selected fee that the file would state
// as paying nothing (quantity 0, or an amount per unit below a cent, which
// is written cut to 0.00) is refused with the reader's message before
// anything is written, and the old file stays whole.
TEST_F(MainDocumentTest, ASelectedFeeThatWouldBeWrittenAsPayingNothingIsRefused)
{
    const QByteArray content = batchXml({paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"))});
    const QString file = batch(QStringLiteral("zero.xml"), content);
    TMainDocument document(QString(), templateFile);
    ASSERT_TRUE(load(document, file).isEmpty());
    TFeeData *fee = nullptr;
    // Picks the selected fee of the opened payment; the loop keeps the last selected one it finds.
    for (int i = 0; i < document.GetPayment(0)->FeeCount(); ++i) {
        if (document.GetPayment(0)->Fee(i)->Selected())
            fee = document.GetPayment(0)->Fee(i);
    }
    ASSERT_NE(fee, nullptr);
    const QStringList refused{QStringLiteral("The amount for fee 001 is zero. Please change the amount.")};
    const struct {
        int quantity;
        const char *amount;
    } rows[] = {{0, "10"}, {3, "0.004"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.amount);
        fee->Quantity = row.quantity;
        fee->SetAmount(money(row.amount));
        // Recalculate brings the fee's total in line with the new quantity and amount before the
        // save checks it.
        fee->Recalculate();
        RecordingNotifier notifier;
        EXPECT_FALSE(document.SaveToFile(QString(), false));
        EXPECT_EQ(notifier.texts(), refused);
        // The refused save leaves the old file byte for byte and keeps the document's lock.
        EXPECT_EQ(readFile(file), content);
        EXPECT_FALSE(otherProcessCanLock(file));
    }
    // With 2 × 10 the fee pays 20, and the save and reopen go through without a message.
    fee->Quantity = 2;
    fee->SetAmount(money("10"));
    fee->Recalculate();
    ASSERT_TRUE(document.SaveToFile(QString(), false));
    // Clear releases the lock, so the same document can open the file again.
    document.Clear();
    EXPECT_TRUE(load(document, file).isEmpty());
    EXPECT_EQ(document.PaymentCount(), 1);
}

TEST_F(MainDocumentTest, AFeeWithoutAnIntegerCodeIsReportedAndSkipped)
{
    // The codes show each rule: "abc" is not an integer, the empty fee has no code at all, 950 and
    // 900 are beyond the payment range, and 899 and 002 are valid.
    const QString file = batch(QStringLiteral("code.xml"),
                               batchXml({paymentXml(jq.toUtf8(), feeXml("abc", "10", "1", "10")
                                                                     + feeXml("", "", "", "")
                                                                     + feeXml("950", "10", "1", "10")
                                                                     + feeXml("900", "10", "1", "10")
                                                                     + feeXml("899", "10", "1", "10")
                                                                     + feeXml("002", "10", "1", "10"))}));
    TMainDocument document(QString(), templateFile);
    // Only "abc" gets a message; it becomes code 0 and is not kept as a selected fee. The empty
    // fee is skipped without any message.
    EXPECT_EQ(load(document, file),
              QStringList{"\"Invalid typecast.\" At element type-of-fee invalid value abc replaced with 0."});
    ASSERT_EQ(document.PaymentCount(), 1);
    // The codes of payment fees end at 899: 900 and above are dropped silently.
    QStringList selected;
    for (int i = 0; i < document.GetPayment(0)->FeeCount(); ++i) {
        if (document.GetPayment(0)->Fee(i)->Selected())
            selected << document.GetPayment(0)->Fee(i)->FeeCodeText();
    }
    // Sorted, so the check does not depend on the order the fees are kept in.
    selected.sort();
    EXPECT_EQ(selected, QStringList({"002", "899"}));
}

TEST_F(MainDocumentTest, OneBatchIsHeldByOneDocumentOnly)
{
    const QString file = batch(QStringLiteral("held.xml"), batchXml({paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"))}));
    TMainDocument first(QString(), templateFile);
    ASSERT_TRUE(load(first, file).isEmpty());
    // An open takes the file's lock and holds it while the document keeps the batch.
    EXPECT_FALSE(otherProcessCanLock(file));

    TMainDocument second(QString(), templateFile);
    // The second document is refused with the locked message, exactly as it would be by another
    // program.
    EXPECT_EQ(load(second, file), QStringList{QStringLiteral("File \"%1\" is locked for editing by another user.").arg(file)});
    EXPECT_EQ(second.PaymentCount(), 0);
    EXPECT_EQ(first.PaymentCount(), 1);
    EXPECT_FALSE(otherProcessCanLock(file)) << "the first keeps its lock";

    // Clear, not destruction, is enough to free the file.
    first.Clear();
    EXPECT_TRUE(otherProcessCanLock(file));
}

TEST_F(MainDocumentTest, ABatchHeldByAnotherProgramIsNotOpenedNorOverwritten)
{
    const QByteArray content = batchXml({paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"))});
    const QString file = batch(QStringLiteral("other.xml"), content);
    QProcess holder;
    // flock holds the exclusive lock for the life of its shell, which prints "held" once it has
    // the lock and then sleeps.
    holder.start(QStringLiteral("flock"), {QStringLiteral("-x"), file, QStringLiteral("-c"),
                                           QStringLiteral("echo held; exec sleep 30")});
    // Waiting for the output proves the lock is taken before the document tries to open the file.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    TMainDocument document(QString(), templateFile);
    EXPECT_EQ(load(document, file), QStringList{QStringLiteral("File \"%1\" is locked for editing by another user.").arg(file)});

    TMainDocument mine(QString(), templateFile);
    mine.SenderName = QStringLiteral("S");
    mine.DepositAccount = QStringLiteral("1");
    RecordingNotifier notifier;
    // The save to the held file is refused both as a save-as and as a copy that keeps the
    // document's own name.
    EXPECT_FALSE(mine.SaveToFile(file, false));
    EXPECT_FALSE(mine.SaveToFile(file, true));
    // One message for each refused save; the first is the locked message.
    ASSERT_EQ(notifier.shown.size(), 2);
    EXPECT_EQ(notifier.shown.first().text, QStringLiteral("File \"%1\" is locked for editing by another user.").arg(file));
    EXPECT_EQ(readFile(file), content);
    // The new document never had a file, and a refused save-as gives it none.
    EXPECT_TRUE(mine.FileName.isEmpty());
    // Killing the holder releases its lock, so the folder is free for the next test.
    holder.kill();
    holder.waitForFinished(10000);
}

TEST_F(MainDocumentTest, FailedSavesLeaveTheOldFileAndTheLock)
{
    const QString file = batch(QStringLiteral("kept.xml"), batchXml({paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"))}));
    TMainDocument document(QString(), templateFile);
    ASSERT_TRUE(load(document, file).isEmpty());
    const QByteArray before = readFile(file);

    RecordingNotifier notifier;
    // The DTD refuses procedure XX, so the save fails at validation.
    document.GetPayment(0)->Procedure = QStringLiteral("XX"); // not allowed by the DTD
    EXPECT_FALSE(document.SaveToFile(QString(), false));
    EXPECT_EQ(notifier.shown.last().text, NotValid);
    EXPECT_EQ(readFile(file), before);
    EXPECT_FALSE(otherProcessCanLock(file));
    document.GetPayment(0)->Procedure = QStringLiteral("JQ");

    writeFile(folder + QStringLiteral("/regular"), "x");
    // A path under a regular file cannot be created, and a path that is a folder cannot be written
    // as a file; both saves fail.
    EXPECT_FALSE(document.SaveToFile(folder + QStringLiteral("/regular/below.xml"), false));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("target")));
    EXPECT_FALSE(document.SaveToFile(folder + QStringLiteral("/target"), false));
    EXPECT_EQ(document.FileName, file) << "a failed save-as keeps the document on its file";
    EXPECT_FALSE(otherProcessCanLock(file));
    EXPECT_EQ(readFile(file), before);
    // The folder holds only kept.xml and `regular`, so no failed save left a temporary file,
    // hidden ones included.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";

    ASSERT_TRUE(document.SaveToFile(QString(), false));
    // The rewritten file is locked as soon as the save returns; there is no moment when another
    // program could take it.
    EXPECT_FALSE(otherProcessCanLock(file)) << "the rewritten batch is held at once";
    TMainDocument second(QString(), templateFile);
    // The second document gets exactly one message, the locked one, and opens nothing.
    EXPECT_EQ(load(second, file).size(), 1);
}

namespace {

// What the whole tree gives for `document`: every payment built at once by
// BuildXml, validated and written in one piece.
QByteArray wholeTreeBytes(const TMainDocument &document, const QString &dtd)
{
    // The reference output: the whole batch as one tree in memory, validated and serialised by the
    // same XML manager class.
    TXMLManager xml;
    xml.SetDocument(xml.NewDocument(QStringLiteral("batch-payment"), dtd));
    // BuildXml fills the document's entire tree in one call, unlike the save, which builds and
    // writes one payment after another.
    document.BuildXml(xml.Document());
    // The reference must itself be valid, or equal bytes would prove nothing.
    EXPECT_TRUE(xml.ValidateDtd(dtd));
    return xml.XmlText();
}

} // namespace

// The save makes, checks and writes one payment at a time; the file must
// hold the very bytes of the whole tree written at once, for every batch:
// none (an empty detail), the test files read back, texts to escape, and
// more payments than one piece of the written file holds.
TEST_F(MainDocumentTest, TheSavePaymentByPaymentWritesTheBytesOfTheWholeTree)
{
    // Returns a filler that writes `xml` to a file and opens it into the document under test, so a
    // read-back batch can go through the same comparison as the built ones.
    const auto opened = [this](const QByteArray &xml) {
        return [this, xml](TMainDocument &document) {
            // An ASSERT inside a lambda only leaves the lambda; the failure is still recorded
            // against the test.
            ASSERT_TRUE(load(document, batch(QStringLiteral("opened.xml"), xml)).isEmpty());
            ASSERT_GT(document.PaymentCount(), 0);
        };
    };
    const QByteArray number = jq.toUtf8();
    const struct {
        const char *name;
        std::function<void(TMainDocument &)> fill;
    } cases[] = {
        {"no payment", [](TMainDocument &document) { document.SenderName = QStringLiteral("S"); }},
        {"four payments", [](TMainDocument &document) { addFourPayments(document); }},
        {"a file read back, with fees the template lacks",
         opened(batchXml({paymentXml(number, feeXml("001", "200", "1", "200") + feeXml("123", "9.5", "2", "19")),
                          paymentXml(number, feeXml("001", "137.5", "1", "137.5") + feeXml("001", "137.5", "1", "137.5")),
                          paymentXml("PCT/XY2003/12345", feeXml("006", "1,5", "3", "4.5"), "PCT")}))},
        {"texts to escape",
         [this](TMainDocument &document) {
             // Markup characters, non-ASCII text and a character outside the Basic Multilingual
             // Plane must be escaped or encoded the same way by both writers.
             document.SenderName = QStringLiteral("A & B <\"C\"> \u00e9\u20ac\U0001F600");
             // A CR LF pair, a tab and the CDATA end sequence `]]>`.
             document.PaymentReference = QStringLiteral("line\r\nnext\tcolumn ]]>");
             TPayment &payment = *document.AddPayment();
             payment.AppNumber = jq;
             payment.Procedure = QStringLiteral("JQ");
             payment.OwnerName = QStringLiteral("O'Neil \"&\" <Söhne>\u0001");
             selectFee(payment, "001", 1);
         }},
        {"2,000 payments",
         [this](TMainDocument &document) {
             addFourPayments(document);
             for (int i = 0; i < 2000; ++i) {
                 TPayment &payment = *document.AddPayment();
                 payment.AppNumber = jq;
                 payment.Procedure = QStringLiteral("JQ");
                 payment.OwnerName = QStringLiteral("Owner %1").arg(i);
                 selectFee(payment, "001", 1 + i % 3);
             }
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMainDocument document(QString(), templateFile);
        c.fill(document);
        // Set after the filler for every case, the opened file included, so all saves carry the
        // same deposit account.
        document.DepositAccount = QStringLiteral("28000001");
        const QString file = folder + QStringLiteral("/compared.xml");
        RecordingNotifier notifier;
        ASSERT_TRUE(document.SaveToFile(file, false));
        EXPECT_TRUE(notifier.texts().isEmpty());
        // The streamed save must match the whole tree byte for byte.
        EXPECT_EQ(readFile(file), wholeTreeBytes(document, MainIniStorage().BatchDtdPath));
        EXPECT_TRUE(xmllintValid(file, dtdDir));
        // Clear releases the lock on compared.xml, so the next case's save to the same path is not
        // refused.
        document.Clear();
    }
}

// A payment that breaks the DTD after many valid ones were written: the
// file written so far is thrown away, the old one stays whole and held.
TEST_F(MainDocumentTest, APaymentBreakingTheDtdLateLeavesTheOldFileWhole)
{
    const QString file = batch(QStringLiteral("kept.xml"), batchXml({paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"))}));
    TMainDocument document(QString(), templateFile);
    ASSERT_TRUE(load(document, file).isEmpty());
    const QByteArray before = readFile(file);
    // 3001 payments in all, so many are written before the last one fails.
    for (int i = 0; i < 3000; ++i) {
        TPayment &payment = *document.AddPayment();
        payment.AppNumber = jq;
        payment.Procedure = QStringLiteral("JQ");
        selectFee(payment, "001", 1);
    }
    // Only the very last payment breaks the DTD.
    document.Payments.back()->Procedure = QStringLiteral("XX"); // not allowed by the DTD

    RecordingNotifier notifier;
    EXPECT_FALSE(document.SaveToFile(QString(), false));
    EXPECT_EQ(notifier.texts(), QStringList({NotValid}));
    EXPECT_EQ(readFile(file), before);
    EXPECT_FALSE(otherProcessCanLock(file));
    // Only kept.xml remains, so the file written so far was deleted, not left beside the original.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("kept.xml")}))
        << "no temporary file is left";
}

// A copy killed while saving leaves its temporary file; the next save into
// that folder removes every such file that no running save holds.
TEST_F(MainDocumentTest, SavingRemovesTheTemporaryFilesOfKilledSaves)
{
    const QString file = batch(QStringLiteral("kept.xml"), batchXml({paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"))}));
    // Hidden files named after the pattern of the save's temporary files, the first beside
    // kept.xml and the second for another file entirely, both left by saves that no longer run.
    const QString stale[] = {folder + QStringLiteral("/.kept.xml.brenvik-save-a1B2c3"),
                             folder + QStringLiteral("/.other.csv.brenvik-save-Zz9yY8")};
    for (const QString &name : stale)
        writeFile(name, "left by a killed save");
    // Follows the same pattern, but the shell below locks it, as a save still in progress would.
    const QString inProgress = folder + QStringLiteral("/.kept.xml.brenvik-save-RuNnIn");
    writeFile(inProgress, "being written");
    // A hidden file that does not follow the temporary-file pattern must never be touched.
    const QString lookAlike = folder + QStringLiteral("/.notes.backup");
    writeFile(lookAlike, "the user's own");
    QProcess holder;
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                        QStringLiteral("exec 9<>\"$0\"; flock -x 9; echo held; exec sleep 30"), inProgress});
    ASSERT_TRUE(holder.waitForReadyRead(10000));

    TMainDocument document(QString(), templateFile);
    ASSERT_TRUE(load(document, file).isEmpty());
    RecordingNotifier notifier;
    // The save itself must still succeed while it cleans up.
    ASSERT_TRUE(document.SaveToFile(QString(), false));
    for (const QString &name : stale)
        EXPECT_FALSE(QFileInfo::exists(name)) << qPrintable(name);
    EXPECT_TRUE(QFileInfo::exists(inProgress));
    EXPECT_TRUE(QFileInfo::exists(lookAlike));
    // kept.xml, the held temporary file and the look-alike: both unlocked temporary files were
    // removed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
    holder.kill();
    holder.waitForFinished(10000);
}

// A batch opened through a symbolic link into another folder: the lock is on
// the target, and a save writes the target and leaves the link a link.
TEST_F(MainDocumentTest, SavingThroughALinkWritesItsTargetAndKeepsTheLink)
{
    const QString other = TestEnvironment::freshDir(QStringLiteral("batch-real"));
    const QString real = other + QStringLiteral("/real.xml");
    writeFile(real, batchXml({paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"))}));
    const QString link = folder + QStringLiteral("/link.xml");
    // `link` in the test folder points at `real` in another folder.
    ASSERT_TRUE(QFile::link(real, link));

    TMainDocument document(QString(), templateFile);
    ASSERT_TRUE(load(document, link).isEmpty());
    // The lock is on the target itself, so a program opening the real file directly is also
    // refused.
    EXPECT_FALSE(otherProcessCanLock(real)) << "the lock is on the target";
    document.GetPayment(0)->FileReference = QStringLiteral("changed");
    RecordingNotifier notifier;
    ASSERT_TRUE(document.SaveToFile(QString(), false)) << qPrintable(notifier.texts().join(u'\n'));
    EXPECT_TRUE(notifier.shown.isEmpty());

    // The document keeps the path it was opened by, the link.
    EXPECT_EQ(document.FileName, link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(readFile(real).contains("<file-reference-id>changed</file-reference-id>"));
    EXPECT_FALSE(otherProcessCanLock(real)) << "the rewritten target is held at once";
    // The target's folder holds only real.xml, so the temporary file was made and renamed there,
    // next to the target.
    EXPECT_EQ(QDir(other).entryList(QDir::Files | QDir::Hidden), QStringList{"real.xml"});
    // `QDir::System` also lists special entries, so nothing other than the link is left in the
    // link's folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"link.xml"});

    // A second save goes to the same target, held since the first.
    document.GetPayment(0)->FileReference = QStringLiteral("again");
    // The second save also writes through the link to the same target.
    ASSERT_TRUE(document.SaveToFile(QString(), false));
    EXPECT_TRUE(readFile(real).contains("<file-reference-id>again</file-reference-id>"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(MainDocumentTest, ASaveKeepsTheModeOfTheBatch)
{
    const QString file = batch(QStringLiteral("private.xml"), batchXml({paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"))}));
    // The batch is readable and writable by its owner only, mode 0600.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    TMainDocument document(QString(), templateFile);
    ASSERT_TRUE(load(document, file).isEmpty());
    // A mask that would give a new file 0644.
    const mode_t mask = ::umask(022);
    const bool saved = document.SaveToFile(QString(), false);
    ::umask(mask);
    ASSERT_TRUE(saved);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
    // The permission bits, including setuid, setgid and sticky, are exactly 0600, as before the
    // save.
    EXPECT_EQ(status.st_mode & 07777, mode_t(0600));
}

// An allocation that fails while the payments are read (a batch too large for
// the memory): a translated message instead of the library's text, nothing of
// the batch kept and the file free again.
TEST_F(MainDocumentTest, ABatchTooLargeForTheMemoryIsReportedAndFreed)
{
    const QString file = batchOfPayments(QStringLiteral("large.xml"), 5);
    // The deleter disarms the failure when the test leaves by any path. `this` only makes the
    // pointer non-null, because unique_ptr never calls its deleter for a null pointer.
    const std::unique_ptr<void, void (*)(void *)> seam(this, [](void *) { SetPaymentAllocationFailureForTesting(0); });
    // Arms the failure for the load below, which reads a five-payment batch.
    SetPaymentAllocationFailureForTesting(4);

    TMainDocument document(QString(), templateFile);
    // The allocation failure is reported with the too-large message, not the library's own text.
    EXPECT_EQ(load(document, file), QStringList{QStringLiteral("File \"%1\" is too large to open.").arg(file)});
    EXPECT_EQ(document.PaymentCount(), 0);
    EXPECT_TRUE(document.FileName.isEmpty());
    EXPECT_TRUE(document.SenderName.isEmpty());
    EXPECT_TRUE(otherProcessCanLock(file));

    // Disarmed again, so the same document can now open the file; all five payments are read.
    SetPaymentAllocationFailureForTesting(0);
    EXPECT_TRUE(load(document, file).isEmpty());
    EXPECT_EQ(document.PaymentCount(), 5);
}

// When libxml2 itself runs out of memory, while it reads the DTD, parses the
// file or validates a payment, the file is not invalid: the message says it
// is too large, and nothing of it is kept.
TEST_F(MainDocumentTest, ABatchThatTheParserHasNoMemoryForIsReportedAsTooLarge)
{
    const QString file = batchOfPayments(QStringLiteral("large.xml"), 50);
    TMainDocument document(QString(), templateFile);
    long needed = 0;
    {
        // With no cap, the load succeeds and the libxml2 memory it took is measured.
        const LibxmlMemoryLimit unlimited(LONG_MAX);
        ASSERT_TRUE(load(document, file).isEmpty());
        needed = LibxmlMemoryLimit::Taken();
    }
    // Clear releases the lock taken by the measuring load, so the loads below are not refused as
    // locked.
    document.Clear();
    // libxml2's dictionaries hash with a random seed, so the count moves a
    // little from run to run: the last allocations are left out of the table.
    for (const long allowed : {0L, needed / 10, needed / 2, needed - needed / 10}) {
        SCOPED_TRACE(allowed);
        QStringList messages;
        {
            const LibxmlMemoryLimit limit(allowed);
            messages = load(document, file);
        }
        // Running out while reading the DTD, parsing or validating gives the too-large message,
        // never the invalid-file one.
        EXPECT_EQ(messages, QStringList{QStringLiteral("File \"%1\" is too large to open.").arg(file)});
        EXPECT_EQ(document.PaymentCount(), 0);
        EXPECT_TRUE(otherProcessCanLock(file));
    }
    // Without a cap the same file opens fully, so nothing was left locked or corrupt by the failed
    // tries.
    EXPECT_TRUE(load(document, file).isEmpty());
    EXPECT_EQ(document.PaymentCount(), 50);
}

// When libxml2 runs out of memory while the save builds, validates or writes
// the batch, at any of its allocations: the save says so, writes nothing,
// and the batch goes on as it was, still locked; saved again with memory,
// it is written whole.
TEST_F(MainDocumentTest, ASaveThatLibxmlHasNoMemoryForSaysSoAndKeepsTheFileAndTheBatch)
{
    const QString file = batchOfPayments(QStringLiteral("save.xml"), 5);
    TMainDocument document(QString(), templateFile);
    ASSERT_TRUE(load(document, file).isEmpty());
    // Runs one save with memory measured and returns the caps to try, taken from that save.
    const std::vector<long> limits =
        LibxmlAllocationLimits([&] { EXPECT_TRUE(document.SaveToFile(QString(), false)); });
    const QByteArray saved = readFile(file);
    // What a save that goes through writes now differs from the file.
    document.GetPayment(0)->OwnerName = QStringLiteral("Änderung");
    const QStringList noMemory{QStringLiteral("There was not enough memory to complete the operation.")};
    int refused = 0;
    for (const long allowed : limits) {
        SCOPED_TRACE(allowed);
        RecordingNotifier notifier;
        // Taken afresh before each try, because an earlier successful try may already have
        // rewritten the file.
        const QByteArray before = readFile(file);
        bool written = false;
        {
            const LibxmlMemoryLimit limit(allowed);
            written = document.SaveToFile(QString(), false);
        }
        // A save that got enough memory wrote the changed owner and said nothing; one that did not
        // shows the memory message and leaves the file's bytes as they were.
        if (written) {
            EXPECT_NE(readFile(file), saved);
            EXPECT_TRUE(notifier.texts().isEmpty());
        } else {
            ++refused;
            EXPECT_EQ(notifier.texts(), noMemory);
            EXPECT_EQ(readFile(file), before);
        }
        // Whatever happened, the document still has its five payments, its file name and its lock.
        EXPECT_EQ(document.PaymentCount(), 5);
        EXPECT_EQ(document.FileName, file);
        EXPECT_FALSE(otherProcessCanLock(file));
    }
    // At least one cap must bite, or the loop proves nothing about refusals.
    EXPECT_GT(refused, 0);
    ASSERT_TRUE(document.SaveToFile(QString(), false));
    TMainDocument reread(QString(), templateFile);
    // The saving document must release the lock before the reread can open the file.
    document.Clear();
    EXPECT_TRUE(load(reread, file).isEmpty());
    EXPECT_EQ(reread.PaymentCount(), 5);
    EXPECT_EQ(reread.GetPayment(0)->OwnerName, QStringLiteral("Änderung"));
}

// What is written opens, and what cannot be read is named for what it is: an
// owner longer than one element may hold (also beyond libxml2's own limit,
// which it reports as a lack of memory) is refused naming the element and
// its line, nothing is kept and the file is free; an owner at the limit opens.
TEST_F(MainDocumentTest, AnOverLongTextIsRefusedNamingItsElementAndLine)
{
    // Exactly at the limit, one byte over it, and over libxml2's own maximum text length of ten
    // million bytes, which libxml2 reports as a lack of memory.
    for (const qsizetype bytes : {XmlTextLimit, XmlTextLimit + 1, qsizetype(10500000)}) {
        SCOPED_TRACE(bytes);
        QByteArray payment = paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"));
        payment.replace("<owner>O</owner>", "\n<owner>" + QByteArray(bytes, 'o') + "</owner>");
        const QString file = batch(QStringLiteral("long.xml"), batchXml({payment}));
        TMainDocument document(QString(), templateFile);
        const QStringList messages = load(document, file);
        if (bytes <= XmlTextLimit) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
            ASSERT_EQ(document.PaymentCount(), 1);
            // At the limit the whole owner text is kept.
            EXPECT_EQ(document.GetPayment(0)->OwnerName.size(), bytes);
            continue;
        }
        // Both over-long cases get the same message naming the element and its line, the libxml2
        // one included.
        EXPECT_EQ(messages, QStringList{QStringLiteral("Value of owner in line 4 is too long (more than 1000000 bytes).")});
        EXPECT_EQ(document.PaymentCount(), 0);
        EXPECT_TRUE(otherProcessCanLock(file));
    }
}

TEST_F(MainDocumentTest, KeepOwnNameWritesACopyAndSaveAsMovesTheLock)
{
    const QString file = batch(QStringLiteral("own.xml"), batchXml({paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"))}));
    TMainDocument document(QString(), templateFile);
    ASSERT_TRUE(load(document, file).isEmpty());
    const QString copy = folder + QStringLiteral("/copy.xml");
    // Keeping the document's own name writes a copy: the document stays on its file and only the
    // original stays locked.
    ASSERT_TRUE(document.SaveToFile(copy, true));
    EXPECT_EQ(document.FileName, file);
    EXPECT_TRUE(otherProcessCanLock(copy));
    EXPECT_FALSE(otherProcessCanLock(file));

    const QString moved = folder + QStringLiteral("/moved.xml");
    // A save-as moves the document and its lock to the new file and frees the old one.
    ASSERT_TRUE(document.SaveToFile(moved, false));
    EXPECT_EQ(document.FileName, moved);
    EXPECT_FALSE(otherProcessCanLock(moved));
    EXPECT_TRUE(otherProcessCanLock(file));
}

TEST_F(MainDocumentTest, OlderBatchesGetTheirProcedureFromTheNumber)
{
    // A payment with two document IDs, an application and a publication, and no owner or file
    // reference, in the form the older DTD allows.
    const QByteArray up = "<fees><document-id><country>JQ</country><doc-number>" + jq.toUtf8()
                          + "</doc-number><kind>application</kind></document-id><document-id><country>JQ</country>"
                            "<doc-number>JQ7654321</doc-number><kind>publication</kind></document-id>"
                            "<file-reference-id/>"
                          + feeXml("001", "10", "1", "10") + "</fees>";
    // The older DTD's file name in the DOCTYPE, and every procedure attribute removed from the
    // payments, as in older files.
    QByteArray older = batchXml({paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10")), up,
                                 paymentXml("PCT/XY03/12345", feeXml("001", "10", "1", "10"))},
                                "batch-payment.dtd");
    older.replace(" procedure=\"JQ\"", "");
    const QString file = batch(QStringLiteral("older.xml"), older);
    TMainDocument document(QString(), templateFile);
    EXPECT_TRUE(load(document, file).isEmpty());
    ASSERT_EQ(document.PaymentCount(), 3);
    // With no procedure in the file, it is taken from the numbers: a JQ application gives JQ, a
    // publication number gives UP together with the patent number, and a PCT number gives PCT.
    EXPECT_EQ(document.GetPayment(0)->Procedure, QStringLiteral("JQ"));
    EXPECT_EQ(document.GetPayment(1)->Procedure, QStringLiteral("UP"));
    EXPECT_EQ(document.GetPayment(1)->PatentNumber, QStringLiteral("JQ7654321"));
    EXPECT_EQ(document.GetPayment(2)->Procedure, QStringLiteral("PCT"));
    // The two-digit PCT year is read into the four-digit form.
    EXPECT_EQ(document.GetPayment(2)->AppNumber, QStringLiteral("PCT/XY2003/12345"));
    ASSERT_TRUE(document.SaveToFile(QString(), false));
    EXPECT_TRUE(xmllintValid(file, dtdDir));
    // A save always writes the current DTD, whatever DTD the batch was opened with.
    EXPECT_TRUE(readFile(file).contains("batch-payment-v2-00.dtd"));
}

TEST_F(MainDocumentTest, CountriesAreReadWhereTheyAreWritten)
{
    // A designation fee whose default quantity is 10: seven states are listed.
    QByteArray content = readFile(templateFile);
    // The designation fee 005 gets default quantity 10 in a copy of the template; the quantity of
    // 7 below is then below the default.
    content.replace("<fee read-only=\"no\" default-quantity=\"7\">\n    <type-of-fee>005</type-of-fee>",
                    "<fee read-only=\"no\" default-quantity=\"10\">\n    <type-of-fee>005</type-of-fee>");
    const QString wideTemplate = folder + QStringLiteral("/20260101_t.xml");
    writeFile(wideTemplate, content);
    const QStringList seven = {"AT", "BE", "DE", "ES", "FR", "IT", "SE"};
    const QString file = folder + QStringLiteral("/states.xml");
    {
        TMainDocument document(QString(), wideTemplate);
        ASSERT_EQ(document.Template->DesignationFee()->DefaultQuantity(), 10);
        TPayment &payment = *document.AddPayment();
        payment.AppNumber = jq;
        payment.Procedure = QStringLiteral("JQ");
        // Quantity 7 with seven states selected, below the default of 10, so the states are
        // written.
        selectFee(payment, "005", 7);
        // Exactly seven states, matching the quantity of 7.
        selectStates(payment, seven);
        document.SenderName = QStringLiteral("S");
        ASSERT_TRUE(document.SaveToFile(file, false));
    }
    TMainDocument reread(QString(), wideTemplate);
    EXPECT_TRUE(load(reread, file).isEmpty());
    EXPECT_EQ(selectedStates(*reread.GetPayment(0)), seven);

    // At the default quantity no states are written, and none are read.
    const QString full = batch(QStringLiteral("full.xml"),
                               batchXml({paymentXml(jq.toUtf8(), feeXml("005", "132.25", "10", "1322.5",
                                                                        "<country>AT</country>"))}));
    TMainDocument atDefault(QString(), wideTemplate);
    EXPECT_TRUE(load(atDefault, full).isEmpty());
    // At the default quantity a listed country is ignored and no state is selected.
    EXPECT_TRUE(selectedStates(*atDefault.GetPayment(0)).isEmpty());
}

TEST_F(MainDocumentTest, TemplateChangesRebaseThePayments)
{
    const QString own = folder + QStringLiteral("/20260101_t.xml");
    QFile::copy(templateFile, own);
    TMainDocument document(QString(), own);
    const TTemplate *loaded = document.Template.get();
    TPayment &payment = *document.AddPayment();
    // A designation fee with quantity 3, an amount set by hand and selected states, all of which a
    // rebase must keep.
    selectFee(payment, "005", 3);
    selectFee(payment, "002", 1, "99");
    selectStates(payment, {QStringLiteral("CH"), QStringLiteral("LI"), QStringLiteral("AT")});

    document.SetTemplateFile(own);
    // The template is only reloaded when its fingerprint changes; setting the same unchanged file
    // keeps the loaded object.
    EXPECT_EQ(document.Template.get(), loaded) << "same file, same fingerprint: nothing reloads";

    QByteArray content = readFile(own);
    // Raising the default quantity changes the file's fingerprint, so the next call loads a new
    // template.
    content.replace("default-quantity=\"7\"", "default-quantity=\"10\"");
    writeFile(own, content);
    document.SetTemplateFile(own);
    EXPECT_NE(document.Template.get(), loaded);
    TPayment &rebased = *document.GetPayment(0);
    EXPECT_EQ(feeById(rebased, "005")->DefaultQuantity(), 10);
    // The payment takes the new default quantity but keeps its own quantity of 3, its selection,
    // its amount and its states.
    EXPECT_EQ(feeById(rebased, "005")->Quantity, 3);
    EXPECT_TRUE(feeById(rebased, "005")->Selected());
    EXPECT_EQ(feeById(rebased, "002")->Amount(), money("99"));
    EXPECT_EQ(selectedStates(rebased), QStringList({"AT", "CH", "LI"}));

    const QString before = document.TemplateFingerprint;
    writeFile(folder + QStringLiteral("/broken_t.xml"), "<fees>");
    // A broken template throws, and the document keeps its previous template file and fingerprint.
    EXPECT_THROW(document.SetTemplateFile(folder + QStringLiteral("/broken_t.xml")), Exception);
    EXPECT_EQ(document.GetTemplateFile(), own);
    EXPECT_EQ(document.TemplateFingerprint, before);
}

// A payment's change to one of its fees or states, of any field, stays in
// that payment: the other payments of the template and the template keep
// theirs, though all of them share what they have in common.
TEST_F(MainDocumentTest, APaymentsChangesNeverReachAnotherPaymentOrTheTemplate)
{
    TMainDocument document(QString(), templateFile);
    // Taken before the changes, so the template can be compared afterwards.
    const TTemplate &feeTemplate = *document.Template;
    TPayment &changed = *document.AddPayment();
    TPayment &other = *document.AddPayment();
    ASSERT_GT(changed.FeeCount(), 1);
    ASSERT_GT(changed.StateCount(), 0);
    // Before any change, every fee of the two payments shares its definition, and their first
    // states share their text.
    for (int i = 0; i < changed.FeeCount(); ++i)
        EXPECT_TRUE(changed.Fee(i)->SharesDefinitionWith(*other.Fee(i))) << i;
    EXPECT_TRUE(changed.State(0)->SharesTextWith(*other.State(0)));

    TFeeData &fee = *changed.Fee(0);
    const TFeeData &untouched = *other.Fee(0);
    // The untouched fee's values are saved first, so the checks after the changes compare against
    // the original.
    const QString id = untouched.FeeId();
    const QString text = untouched.Text();
    const int defaultQuantity = untouched.DefaultQuantity();
    const bool reduction = untouched.ReductionType();
    // Every field of the first fee is changed, its value and definition fields alike, its ID
    // included.
    fee.SetSelected(true);
    fee.SetAmount(money("1234.5"));
    fee.Quantity = defaultQuantity + 4;
    fee.Reduction = money("30");
    fee.SetText(QStringLiteral("Changed"));
    fee.SetTextDe(QStringLiteral("Geändert"));
    fee.SetDefaultQuantity(defaultQuantity + 1);
    fee.SetReadOnly(!untouched.ReadOnly());
    fee.SetDualSelected(!untouched.DualSelected());
    fee.SetReductionType(!reduction);
    fee.SetFeeId(QStringLiteral("999x"));
    changed.State(0)->Selected = true;
    changed.State(0)->SetName(QStringLiteral("Changed state"));

    // `static_cast` is needed because the two pointers have different types; the other payment is
    // used through its TTemplate part, like the template itself.
    for (const TTemplate *kept : {static_cast<const TTemplate *>(&other), &feeTemplate}) {
        const TFeeData &same = *kept->Fee(0);
        EXPECT_FALSE(same.Selected());
        EXPECT_EQ(same.Quantity, 0);
        EXPECT_EQ(same.Reduction, Currency());
        EXPECT_EQ(same.FeeId(), id);
        EXPECT_EQ(same.Text(), text);
        EXPECT_EQ(same.DefaultQuantity(), defaultQuantity);
        EXPECT_EQ(same.ReductionType(), reduction);
        EXPECT_EQ(same.ReadOnly(), untouched.ReadOnly());
        // The other payment and the template still find their fee under the old ID, and not under
        // the new one.
        EXPECT_EQ(kept->Fees.FindByFeeId(id), &same);
        EXPECT_EQ(kept->Fees.FindByFeeId(QStringLiteral("999x")), nullptr);
        EXPECT_FALSE(kept->State(0)->Selected);
        EXPECT_NE(kept->State(0)->Name(), QStringLiteral("Changed state"));
    }
    EXPECT_EQ(changed.Fees.FindByFeeId(QStringLiteral("999x")), &fee);
    // The changed payment finds the fee only under its new ID, so its ID index was updated.
    EXPECT_EQ(changed.Fees.FindByFeeId(id), nullptr);
    EXPECT_EQ(fee.Text(), QStringLiteral("Changed"));
    // Flipping the reduction type flips the sign of the amount: a fee that was a reduction now
    // gives +1234.5, and any other fee now gives −1234.5.
    EXPECT_EQ(fee.Amount(), reduction ? money("1234.5") : money("-1234.5"));
    // Only the changed fee stops sharing; fee 1 still shares its definition with the other
    // payment.
    EXPECT_TRUE(changed.Fee(1)->SharesDefinitionWith(*other.Fee(1))) << "the fees left alone still share";
}

// The payments an open reads are copies of the template as those the user
// adds: each finds its own fees by ID, and a change to one stays in it.
TEST_F(MainDocumentTest, OpenedPaymentsOwnTheirFees)
{
    TMainDocument document(QString(), templateFile);
    // Three payments, each with fee 001 of 10 selected.
    EXPECT_TRUE(load(document, batchOfPayments(QStringLiteral("own.xml"), 3)).isEmpty());
    ASSERT_EQ(document.PaymentCount(), 3);
    TPayment &first = *document.GetPayment(0);
    TPayment &second = *document.GetPayment(1);
    TFeeData *fee = first.Fees.FindByFeeId(QStringLiteral("001"));
    ASSERT_NE(fee, nullptr);
    EXPECT_TRUE(fee->Selected());
    // The same ID in two payments points at two different fee objects.
    EXPECT_NE(fee, second.Fees.FindByFeeId(QStringLiteral("001")));
    // Renaming the fee ID and changing the amount affect only the first payment's index and fee.
    fee->SetFeeId(QStringLiteral("001x"));
    fee->SetAmount(money("77"));
    EXPECT_EQ(first.Fees.FindByFeeId(QStringLiteral("001x")), fee);
    EXPECT_EQ(first.Fees.FindByFeeId(QStringLiteral("001")), nullptr);
    for (const TPayment *other : {&second, document.GetPayment(2)}) {
        const TFeeData *same = other->Fees.FindByFeeId(QStringLiteral("001"));
        ASSERT_NE(same, nullptr);
        // Each remaining fee belongs to its own payment's fee list.
        EXPECT_EQ(same->Owner, &other->Fees);
        EXPECT_EQ(same->Amount(), money("10"));
        EXPECT_TRUE(same->Selected());
        EXPECT_EQ(other->Fees.FindByFeeId(QStringLiteral("001x")), nullptr);
        // Each fee ID of the other payments finds a fee with that same ID, so their indexes stay
        // whole.
        for (int i = 0; i < other->FeeCount(); ++i)
            EXPECT_EQ(other->Fees.FindByFeeId(other->Fee(i)->FeeId())->FeeId(), other->Fee(i)->FeeId()) << i;
    }
    TPayment &added = *document.AddPayment();
    // A payment added after the open starts from the template, with 001 unselected.
    EXPECT_FALSE(added.Fees.FindByFeeId(QStringLiteral("001"))->Selected());
}

// Copies (a payment's assignment, the working copies the fee grid edits and
// commits, the template editor's template) keep their values whatever
// happens to what they were copied from, and the other way round.
TEST_F(MainDocumentTest, CopiesOfSharedFeesKeepTheirOwnValues)
{
    TMainDocument document(QString(), templateFile);
    TPayment &payment = *document.AddPayment();
    TPayment &neighbour = *document.AddPayment();
    TFeeData &fee = *payment.Fee(0);
    const QString text = fee.Text();

    // The working copies: edited, then cancelled or committed.
    TSyncFeeList view;
    // The view takes copies of the fees, so edits to the view do not reach the payment until they
    // are committed.
    view.AssignFrom(payment.Fees);
    view.Items(0)->SetSelected(true);
    view.Items(0)->SetText(QStringLiteral("Edited"));
    EXPECT_FALSE(fee.Selected()) << "a cancelled edit leaves the payment as it was";
    EXPECT_EQ(fee.Text(), text);
    // Committing writes the view's values into this payment only; the neighbour keeps its own.
    CommitFees(payment, view);
    EXPECT_TRUE(fee.Selected());
    EXPECT_EQ(fee.Text(), QStringLiteral("Edited"));
    EXPECT_FALSE(neighbour.Fee(0)->Selected());
    EXPECT_EQ(neighbour.Fee(0)->Text(), text);
    // After the commit the view and the payment are separate again.
    view.Items(0)->SetText(QStringLiteral("After the commit"));
    EXPECT_EQ(fee.Text(), QStringLiteral("Edited"));

    // A payment assigned from another keeps its copy when the source changes.
    TPayment copy;
    // The copy holds its own fees and states, so later changes to the source do not reach it.
    copy.Assign(payment);
    fee.SetSelected(false);
    fee.SetText(QStringLiteral("Changed again"));
    payment.State(0)->SetName(QStringLiteral("Renamed"));
    EXPECT_TRUE(copy.Fee(0)->Selected());
    EXPECT_EQ(copy.Fee(0)->Text(), QStringLiteral("Edited"));
    EXPECT_NE(copy.State(0)->Name(), QStringLiteral("Renamed"));

    // A change to the template after the payments were built is not theirs.
    document.Template->Fee(0)->SetText(QStringLiteral("New template text"));
    // The template itself is changed after the payments were made from it.
    document.Template->Fee(0)->SetDefaultQuantity(42);
    document.Template->State(0)->SetDualCode(QStringLiteral("XX"));
    EXPECT_EQ(neighbour.Fee(0)->Text(), text);
    EXPECT_NE(neighbour.Fee(0)->DefaultQuantity(), 42);
    EXPECT_NE(neighbour.State(0)->DualCode(), QStringLiteral("XX"));
    // A payment made after the change has the template's new text.
    EXPECT_EQ(document.AddPayment()->Fee(0)->Text(), QStringLiteral("New template text"))
        << "a payment built afterwards has the template as it is now";
}

TEST(MainDocumentHelpers, ParseDotDateAndPaymentOrder)
{
    // Day and month need two digits and must form a real calendar date; a trailing space is
    // accepted; empty or non-numeric text is refused.
    const std::pair<const char *, QDate> cases[] = {
        {"31.03.2026", QDate(2026, 3, 31)}, {"31.3.2026", QDate()}, {"31.02.2026", QDate()},
        {"01.01.2026 ", QDate(2026, 1, 1)}, {"", QDate()},          {"aa.bb.cccc", QDate()},
    };
    for (const auto &[text, expected] : cases) {
        QDate date;
        // The return value says whether the text parsed, and the date is left invalid when it did
        // not.
        EXPECT_EQ(ParseDotDate(QString::fromLatin1(text), date), expected.isValid()) << text;
        EXPECT_EQ(date, expected) << text;
    }
    TPayment a, b;
    a.AppNumber = QStringLiteral("jq2");
    b.AppNumber = QStringLiteral("JQ1");
    b.PatentNumber = QStringLiteral("JQ3");
    // Negative although JQ1 alone would rank b first, in either case order, so b's patent number
    // JQ3 takes part in the comparison.
    EXPECT_LT(ComparePaymentNumber(a, b), 0);
    a.OwnerName = QStringLiteral("zeta");
    b.OwnerName = QStringLiteral("Alpha");
    EXPECT_GT(ComparePaymentOwner(a, b), 0);
    // A payment with no due date shows empty text; otherwise the date is shown as two-digit day
    // and month and four-digit year, separated by dots.
    EXPECT_EQ(a.DueDateText(), QString());
    a.DueDate = QDate(2026, 3, 1);
    EXPECT_EQ(a.DueDateText(), QStringLiteral("01.03.2026"));
}

TEST_F(MainDocumentTest, DtdErrorsAreLoggedWithLineElementAndAttribute)
{
    // Procedure XX breaks the attribute's enumerated set.
    QByteArray content = batchXml({paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"), "XX")});
    // Removing the file reference breaks the fees content model.
    content.replace("<file-reference-id>F</file-reference-id>", "");
    content.replace("<batch-payment dtd-version=\"\"", "<batch-payment extra=\"1\" dtd-version=\"\"");
    content.replace("<mode-of-payment payment-type=\"deposit\">", "<mode-of-payment>");
    // Every element starts on its own line, so each error reports a distinct line number.
    const QString file = batch(QStringLiteral("errors.xml"), content.replace("><", ">\n<"));
    TMainDocument document(QString(), templateFile);
    QStringList lines;
    // OnLog collects the lines the document logs, in place of its usual output.
    document.OnLog = [&lines](const QString &line) { lines.append(line); };
    TXMLManager xml(file);
    // The handler routes each validation error to the document's logger, giving one formatted line
    // per error.
    xml.SetValidationErrorHandler([&document](const TXmlValidationError &error) { document.LogDtdError(error); });
    EXPECT_FALSE(xml.ValidateDtd(MainIniStorage().BatchDtdPath));
    // Each line has the libxml2 message, the line number, and the element name, plus an
    // element-and-attribute entry for attribute errors.
    const QStringList expected = {
        "DTD VALIDATION ERROR: \"No declaration for attribute extra of element batch-payment\"  at line 3; "
        "Element name: \"batch-payment\". Element name: \"batch-payment, extra\". ",
        "DTD VALIDATION ERROR: \"Element mode-of-payment does not carry attribute payment-type\"  at line 10; "
        "Element name: \"mode-of-payment\". Element name: \"mode-of-payment, payment-type\". ",
        "DTD VALIDATION ERROR: \"Value \"XX\" for attribute procedure of fees is not among the enumerated set\"  "
        "at line 18; Element name: \"fees\". Element name: \"fees, procedure\". ",
    };
    for (const QString &line : expected)
        EXPECT_TRUE(lines.contains(line)) << qPrintable(line) << "\n--- logged:\n" << qPrintable(lines.join('\n'));
    // The content-model error for fees names only the element, with no attribute entry.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith("DTD VALIDATION ERROR: \"Element fees content does not follow the DTD")
               && line.contains("Element name: \"fees\". ") && !line.contains("fees, ");
    })) << qPrintable(lines.join('\n'));

    TXMLManager quiet(file);
    // Without a handler the validation still fails; the handler is needed only for the log.
    EXPECT_FALSE(quiet.ValidateDtd(MainIniStorage().BatchDtdPath)) << "no handler, no log";
}

TEST_F(MainDocumentTest, AReadOnlyBatchGetsTheLockedMessage)
{
    // Root can write any file, so the read-only setup would not stop the open.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    const QString file = batch(QStringLiteral("readonly.xml"), batchXml({paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"))}));
    // Owner read only, mode 0400, so the lock cannot be taken for writing.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner));
    TMainDocument document(QString(), templateFile);
    // A file that cannot be opened for writing is reported with the locked message.
    EXPECT_EQ(load(document, file), QStringList{QStringLiteral("File \"%1\" is locked for editing by another user.").arg(file)});
    EXPECT_EQ(document.PaymentCount(), 0);
}

// Payments are read while the file is parsed; what reading shows or raises
// must still count only for a file that turns out valid, in reading order.
TEST_F(MainDocumentTest, WhatReadingShowsCountsOnlyOnceTheBatchIsValid)
{
    // Same wrong-digit number as above: the last digit raised by one, mod 10.
    const QString wrongDigit = jq.left(11) + QLatin1Char(char('0' + (jq.right(1).toInt() + 1) % 10));
    const QString badNumber = QStringLiteral("Incorrect Ostrand application number check digit. Please correct: ") + wrongDigit;
    const QString typecast = QStringLiteral("\"Invalid typecast.\" At element type-of-fee invalid value abc replaced with 0.");
    // Fee "abc" triggers the type-cast warning, and fee 002 keeps the payment valid.
    const QByteArray warned = paymentXml(jq.toUtf8(), feeXml("abc", "10", "1", "10") + feeXml("002", "10", "1", "10"));
    const QByteArray misnumbered = paymentXml(wrongDigit.toUtf8(), feeXml("001", "10", "1", "10"));
    // A fee with only its code breaks the DTD's fee content model.
    const QByteArray broken = paymentXml(jq.toUtf8(), "<fee><type-of-fee>001</type-of-fee></fee>");
    // Removing total-records breaks the trailer, which the reader reaches only after both
    // payments.
    QByteArray brokenTrailer = batchXml({warned, misnumbered});
    brokenTrailer.replace("<total-records>1</total-records>", "");
    QByteArray older = batchXml({warned}, "batch-payment.dtd");
    older.replace(" procedure=\"JQ\"", "");

    const QByteArray warnedOtherwise = paymentXml(jq.toUtf8(), feeXml("xyz", "10", "1", "10") + feeXml("002", "10", "1", "10"));
    const QString otherTypecast = QString(typecast).replace(QStringLiteral("abc"), QStringLiteral("xyz"));

    const struct {
        const char *name;
        QByteArray content;
        QStringList shown;
        int payments;
    } cases[] = {
        {"invalid payment after a warning", batchXml({warned, broken}), {NotValid}, 0},
        {"invalid trailer after a bad number", brokenTrailer, {NotValid}, 0},
        {"warning, then bad number", batchXml({warned, misnumbered, warned}), {typecast, badNumber}, 0},
        {"warning in an older batch", older, {typecast}, 1},
        {"two faulty payments", batchXml({warned, warnedOtherwise}), {typecast, otherTypecast}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = batch(QStringLiteral("deferred.xml"), c.content);
        TMainDocument document(QString(), templateFile);
        EXPECT_EQ(load(document, file), c.shown);
        EXPECT_EQ(document.PaymentCount(), c.payments);
    }
}

namespace {

// A user whose settings file was made by another copy of the programs (a
// clone's build he ran, or a program folder since moved away) starts this
// copy: its DTD and client folders are its own, whatever the file names.
class StartOnAnotherCopysSettings : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Stops at once if the base set-up already failed, since programDir would not be usable.
        if (HasFatalFailure())
            return;
        writeFile(programDir + QStringLiteral("/Brenviktool"), "program");
        copyDtds(InstalledDir + QStringLiteral("/dtd"), programDir + QStringLiteral("/dtd"));
    }

    static void copyDtds(const QString &from, const QString &to)
    {
        ASSERT_TRUE(QDir().mkpath(to));
        // Only `*.dtd` files are copied; any one that fails to copy stops the set-up.
        for (const QString &name : QDir(from).entryList({QStringLiteral("*.dtd")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name));
    }

    // The user's settings naming `copyDir` as the program folder.
    void writeSettingsOf(const QString &copyDir)
    {
        // Written with CRLF line ends, naming `copyDir` as the program folder and, below it, the
        // DTD folder.
        writeFile(appData + QStringLiteral("/Brenvik Tool/config/Brenviktool.ini"),
                  "[Main]\r\nDTDDir=" + copyDir.toUtf8() + "/dtd\r\nTemplateDtd=batch-payment-template-v2-00.dtd\r\n"
                  "[Live Update]\r\nMainDir=" + copyDir.toUtf8() + "\r\n");
    }
};

} // namespace

TEST_F(StartOnAnotherCopysSettings, AValidBatchOpensOnThisProgramsOwnDtds)
{
    // The other copy is another version, whose DTD this batch does not match.
    const QString clone = TestEnvironment::freshDir(QStringLiteral("clone")) + QStringLiteral("/build/bin");
    copyDtds(InstalledDir + QStringLiteral("/dtd"), clone + QStringLiteral("/dtd"));
    // The clone's current DTD only allows an empty batch-payment, so a batch opened against it
    // would be refused.
    writeFile(clone + QStringLiteral("/dtd/batch-payment-v2-00.dtd"), "<!ELEMENT batch-payment EMPTY>\n");
    writeFile(clone + QStringLiteral("/Brenviktool"), "program");
    writeFile(clone + QStringLiteral("/Brenviktool.ini"), "");
    // The folder `gone` points into was never created, as for a program folder that has since been
    // moved away.
    const QString gone = TestEnvironment::freshDir(QStringLiteral("gone")) + QStringLiteral("/bin");
    const QString jq = validJQ(QStringLiteral("01234567"));
    const QString batchFile = TestEnvironment::freshDir(QStringLiteral("batch")) + QStringLiteral("/batch.xml");
    writeFile(batchFile, batchXml({paymentXml(jq.toUtf8(), feeXml("001", "10", "1", "10"))}));

    for (const QString &copy : {clone, gone}) {
        writeSettingsOf(copy);
        start();
        // Whatever copy the settings name, this copy's DTD folder is used after start().
        EXPECT_EQ(MainIniStorage().DTDDir, programDir + QStringLiteral("/dtd")) << copy.toStdString();
        EXPECT_EQ(MainIniStorage().BatchDtdPath, programDir + QStringLiteral("/dtd/batch-payment-v2-00.dtd"));
        EXPECT_EQ(MainIniStorage().MainDir, programDir);
        {
            TMainDocument document(QString(), InstalledDir + QStringLiteral("/templates/20260101_t.xml"));
            RecordingNotifier notifier;
            // The batch opens without a message, so this copy's own DTD was used and not the
            // clone's.
            document.LoadFromFile(batchFile);
            EXPECT_EQ(notifier.texts(), QStringList()) << copy.toStdString();
            EXPECT_EQ(document.PaymentCount(), 1) << copy.toStdString();
        }
        // Shut down before the next settings are written, so each start reads its own settings.
        shutdown();
    }
}
