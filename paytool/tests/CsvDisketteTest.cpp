/*
 * Tests the CSV and fixed-width diskette exports of a batch document, and the batch import that
 * turns either format back into an XML batch checked against a DTD. The fixture gives each test a
 * fresh folder, an ini naming the template folder, sender and deposit accounts, and a fixed clock,
 * so exported headers and imported batches are predictable. The helper import() stores the result
 * path in the member `result`, which openResult() then loads, so openResult() is only meaningful
 * after an import. Some tests run python3 to cross-check the CSV dialect, and
 * detailLine()/headerLine() build diskette records by hand at the field offsets the exporter
 * writes.
 */
#include "BatchExport.h"
#include "BatchImport.h"

#include "AppNumberRules.h"
#include "EXmlTextTooLong.h"
#include "Clock.h"
#include "DisketteLines.h"
#include "Exceptions.h"
#include "ForeignHolder.h"
#include "ImportLogLines.h"
#include "LibxmlMemoryLimit.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "NumberLocales.h"
#include "PaytoolFixtures.h"
#include "ProgramGlobals.h"
#include "RecordingNotifier.h"
#include "RegionalSettings.h"
#include "Template.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace PaytoolFixtures;
using TestFiles::readFile;
using TestFiles::writeFile;

// Computed once at static initialisation; SetUp builds the DTD and template paths from it.
const QString InstalledDir = installedDir();
// The ten fixed column names of an exported CSV header; exports append one "country" column per
// state of the widest designation fee, and the import recognises only this exact text as a
// skippable header.
const QString CsvHeaderLine = QStringLiteral("procedure;application-number;patent-number;file-reference-id;owner;"
                                             "fee-due-date;type-of-fee;fee-sub-amount;fee-factor;fee-total-amount");

// A JQ number whose check digit is wrong.
QString badJQ(const QString &eightDigits)
{
    // Replacing the last character breaks the check digit whatever it was: a trailing '0' becomes
    // '1', and anything else becomes '0', so the result never equals the valid number.
    const QString good = validJQ(eightDigits);
    const QChar wrong = good.back() == u'0' ? u'1' : u'0';
    return good.left(good.size() - 1) + wrong;
}

// Outcome of one child process run: whether it ended within the wait, its exit code (-1 if it
// crashed) and its captured output streams.
struct TProcessResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the program, blocks up to 30 seconds and reads both streams only after the wait, so
// output comes complete. A process that crashes reports exit code -1, which the python tests'
// ASSERT_EQ on 0 turns into a failure showing stderr.
TProcessResult run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    TProcessResult result;
    result.finished = process.waitForFinished(30000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// A selected fee as the text formats carry it: code, quantity, amount per
// unit after reduction and total; to whole cents for the diskette file.
QStringList selectedFees(const TPayment &payment, bool cents = false)
{
    // With `cents` the value goes through Cut2 before printing. The diskette holds whole cents
    // (for example 0000013225 for 132.25), so round-trip comparisons for the diskette must drop
    // finer digits on both sides.
    auto shown = [cents](Currency value) { return (cents ? value.Cut2() : value).ToShortText(u'.'); };
    QStringList fees;
    // Only selected fees are listed, in the payment's own fee order, so two payments compare equal
    // only if they select the same fees in the same order.
    for (int i = 0; i < payment.FeeCount(); ++i) {
        const TFeeData &fee = *payment.Fee(i);
        if (fee.Selected())
            fees.append(QStringLiteral("%1 x%2 @%3 =%4")
                            .arg(fee.FeeCodeText())
                            .arg(fee.Quantity)
                            .arg(shown(fee.Amount().Payable(1, fee.Reduction)), shown(fee.Total)));
    }
    return fees;
}

// What one import() call returns. `result` stays -1 until Import sets it, `message` receives the
// final error text, and `log` collects every line the importer reports, in order.
struct TImportRun {
    int result = -1;
    QString message;
    QStringList log;
};

// Fixture shared by all tests below. Members set by SetUp and import() are read by the helpers,
// and the parameterised CsvAcrossLocales suite derives from it.
class CsvDisketteTest : public InstalledProgramTest
{
protected:
    void SetUp() override
    {
        // The base class setup runs first so the installed-program environment exists before the
        // ini storage and regional settings are changed here.
        InstalledProgramTest::SetUp();
        // A fresh folder per test, so file counts such as the "no temporary file" checks see only
        // what this test wrote.
        folder = TestEnvironment::freshDir(QStringLiteral("csv"));
        dtdDir = InstalledDir + QStringLiteral("/dtd");
        currentDtd = dtdDir + QStringLiteral("/batch-payment-v2-00.dtd");
        oldDtd = dtdDir + QStringLiteral("/batch-payment.dtd");
        // Points DTD lookups at the installed folder so the batch's SYSTEM identifiers resolve
        // there.
        useDtdDir(dtdDir);
        MainIniStorage().TemplateDir = folder;
        MainIniStorage().SenderName = QStringLiteral("Kanzlei Bärlund");
        // The import writes the first of these accounts into the batch, as
        // ExportReimportsWithTheSameAmounts expects 28000001.
        MainIniStorage().DepAccounts = QStringList({QStringLiteral("28000001=First holder"),
                                                    QStringLiteral("28000002=Second holder")});
        templateFile = InstalledDir + QStringLiteral("/templates/20260101_t.xml");
        // A fixed clock keeps the date field at the start of the diskette header constant, which
        // DisketteExportLines compares byte for byte.
        Clock::setFixed(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
    }

    // Replaces the whole current regional settings with a default-constructed set that differs
    // only in list and decimal separator, so earlier changes such as a short date format are
    // dropped too.
    void setRegional(QChar list, QChar decimal)
    {
        TRegionalSettings settings;
        settings.ListSeparator = list;
        settings.DecimalSeparator = decimal;
        TRegionalSettings::SetCurrent(settings);
    }

    QString path(const QString &name) const { return folder + QLatin1Char('/') + name; }

    // Writes the bytes unchanged, so tests can feed exact encodings, BOMs, NUL bytes or CR LF
    // layouts, and returns the full path.
    QString input(const QString &name, const QByteArray &bytes)
    {
        writeFile(path(name), bytes);
        return path(name);
    }

    // The shared four payments and one without fees.
    void fillBatch(TMainDocument &document)
    {
        addFourPayments(document);

        TPayment &empty = *document.AddPayment();
        empty.AppNumber = validJQ(QStringLiteral("22222222"));
        empty.Procedure = QStringLiteral("JQ");
        empty.FileReference = QStringLiteral("R-5");
        empty.OwnerName = QStringLiteral("No fees yet");
    }

    // Runs one import into folder/result.xml. For CSV it passes the start line, a double-quote
    // quote character and the separator; for diskette input it passes 0 and null characters, so
    // `startLine` and `separator` have no effect there. A null `older` or `current` means the
    // fixture's DTD, while a pointer to an empty string asks for no DTD of that kind.
    TImportRun import(const QString &file, bool isCsv, int startLine = 2, QChar separator = u';',
                      const QString *older = nullptr, const QString *current = nullptr)
    {
        // Each call builds its own template-backed base document and importer, so no state carries
        // over between imports in one test.
        TMainDocument base(QString(), templateFile);
        TBatchImport importer(base);
        TImportRun run;
        // Set on every call; openResult() and the result-file checks read this path afterwards.
        result = path(QStringLiteral("result.xml"));
        run.result = importer.Import(file, result, [&run](const QString &line) { run.log.append(line); }, run.message,
                                     isCsv ? startLine : 0, isCsv ? QChar(u'"') : QChar(), isCsv ? separator : QChar(),
                                     isCsv, older ? *older : oldDtd, current ? *current : currentDtd);
        return run;
    }

    // Opens the import's result as the main window would; `openMessages`
    // holds what the opening showed.
    std::unique_ptr<TMainDocument> openResult()
    {
        // Loads `result`, so it needs a prior import() call. The notifier is created before
        // loading so every message the opening shows is captured into `openMessages`.
        auto document = std::make_unique<TMainDocument>(QString(), templateFile);
        RecordingNotifier notifier;
        document->LoadFromFile(result);
        openMessages = notifier.texts();
        return document;
    }

    // Builds a log warning line for a message key, which passes through MessageText as the
    // importer's own text does, so expectations follow the program's message table.
    QString warning(const char *key, const QString &file, int line) const
    {
        return QStringLiteral("WARNING: \"%1\". At file \"%2\"; At line %3.")
            .arg(MessageText(QString::fromLatin1(key)), file)
            .arg(line);
    }
    // Unlike warning(), the text is used as given; callers pass texts that are already final, such
    // as badMessage or an EXmlTextTooLong message.
    static QString error(const QString &text, const QString &file, int line)
    {
        return QStringLiteral("ERROR: \"%1\". At file \"%2\"; At line %3.").arg(text, file).arg(line);
    }

    QString folder, dtdDir, currentDtd, oldDtd, templateFile, result;
    QStringList openMessages;
};

// Decodes with Windows-1252, the exports' encoding, and splits on CR LF. The final CR LF leaves
// one empty piece, which is dropped: "a\r\nb\r\n" gives ["a", "b"]. A lone LF inside a line stays
// part of that line.
QStringList fileLines(const QByteArray &bytes)
{
    QStringList lines = Windows1252::decode(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST_F(CsvDisketteTest, CsvExportWritesHeaderRowsAndCountries)
{
    TMainDocument document(QString(), templateFile);
    // fillBatch adds four payments plus a fifth without fees; here the fifth gets a designation
    // fee with five states so it becomes the widest one.
    fillBatch(document);
    TPayment &fifth = *document.Payments.back();
    selectFee(fifth, "005", 3);
    selectStates(fifth, {QStringLiteral("AT"), QStringLiteral("BE"), QStringLiteral("DE"), QStringLiteral("FR"),
                         QStringLiteral("IT")});

    QString message;
    ASSERT_EQ(ExportCsv(document, path(QStringLiteral("out.csv")), message), 0) << message.toStdString();
    const QByteArray bytes = readFile(path(QStringLiteral("out.csv")));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    const QStringList lines = fileLines(bytes);
    // Header, four rows for the first payment's four fees, one row for each of the next three
    // payments, and the fifth payment's row.
    ASSERT_EQ(lines.size(), 1 + 4 + 1 + 1 + 1 + 1);
    EXPECT_EQ(lines[0], CsvHeaderLine + QStringLiteral(";country;country;country;country;country"))
        << "as many country columns as the most states of a reduced designation fee";
    const QString jq = validJQ(QStringLiteral("01234567"));
    // The expected text shows the owner quoted even without special characters, inner quotes
    // doubled, and the file reference quoted too; an amount with fewer decimals prints without
    // padding, as 137.5.
    EXPECT_EQ(lines[1], QStringLiteral("JQ;%1;;\"R-1 €\";\"Größenwahn \"\"GmbH\"\"; Wien\";31.03.2026;001;137.5;1;137.5").arg(jq));
    // The reduced fee 002 shows the unit amount after reduction, 24.9975, and the stated total for
    // three units, 3 × 24.9975 = 74.9925.
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(";002;24.9975;3;74.9925"))) << lines[2].toStdString();
    // Factor 2 but three country columns: the states are listed as selected and are not cut to the
    // factor.
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(";005;132.25;2;264.5;AT;CH;LI"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral(";317;-1436.625;1;-1436.625"))) << lines[4].toStdString();
    // The second payment's owner is quoted though it holds no separator, matching the quoting seen
    // for the first row.
    EXPECT_EQ(lines[5], QStringLiteral("PCT;PCT/XY1999/12345;;R-2;\"Second Owner\";;006;700;2;1400"));
    EXPECT_EQ(lines[7], QStringLiteral("UP;%1;JQ1234567;R-4;;01.12.2026;033;").arg(validJQ(QStringLiteral("12345678")))
                            + feeById(*document.Payments[3], "033")->Amount().ToShortText(u'.') + QStringLiteral(";1;")
                            + feeById(*document.Payments[3], "033")->Total.ToShortText(u'.'));
    // The fifth payment fills all five country columns that its states added to the header.
    EXPECT_TRUE(lines[8].endsWith(QStringLiteral(";005;132.25;3;396.75;AT;BE;DE;FR;IT")));
}

TEST_F(CsvDisketteTest, CsvExportEdgeRows)
{
    TMainDocument document(QString(), templateFile);
    TPayment &all = *document.AddPayment();
    all.AppNumber = validJQ(QStringLiteral("01234567"));
    all.Procedure = QStringLiteral("JQ");
    // Seven states with this designation fee count as all states, for which the export writes no
    // country columns.
    selectFee(all, "005", 7);
    selectStates(all, {QStringLiteral("AT")});
    TPayment &none = *document.AddPayment();
    none.AppNumber = validJQ(QStringLiteral("22222222"));
    none.Procedure = QStringLiteral("JQ");
    none.DueDate = QDate(2026, 2, 1);

    TRegionalSettings settings;
    // Set to show the date field does not follow the regional short date format.
    settings.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    TRegionalSettings::SetCurrent(settings);
    QString message;
    ASSERT_EQ(ExportCsv(document, path(QStringLiteral("edge.csv")), message), 0);
    const QStringList lines = fileLines(readFile(path(QStringLiteral("edge.csv"))));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], CsvHeaderLine) << "a designation fee for all states lists none";
    EXPECT_FALSE(lines[1].contains(QStringLiteral("AT")));
    // A payment without fees still produces one row, made of only its six leading fields and with
    // no fee columns.
    EXPECT_EQ(lines[2], QStringLiteral("JQ;%1;;;;01.02.2026").arg(validJQ(QStringLiteral("22222222"))))
        << "six fields, the due date as dd.mm.yyyy whatever the regional format";
}

TEST_F(CsvDisketteTest, ReducedAmountFollowsTheDecimalSeparator)
{
    TMainDocument document(QString(), templateFile);
    TPayment &payment = *document.AddPayment();
    payment.AppNumber = validJQ(QStringLiteral("01234567"));
    payment.Procedure = QStringLiteral("JQ");
    // The extra arguments set amount and reduction for 002; the cases expect 100 as its unit
    // amount after reduction.
    selectFee(payment, "002", 1, "200", "50");
    selectFee(payment, "006", 1, "10.5");

    struct Case {
        QChar list, decimal;
        QString fees;
    } cases[] = {
        {u';', u'.', QStringLiteral(";002;100;1;100")},
        {u';', u',', QStringLiteral(";002;100;1;100")},
        {u',', u',', QStringLiteral(",006,\"10,5\",1,\"10,5\"")},
        {u';', u',', QStringLiteral(";006;10,5;1;10,5")},
    };
    for (const Case &c : cases) {
        setRegional(c.list, c.decimal);
        QString message;
        ASSERT_EQ(ExportCsv(document, path(QStringLiteral("reduced.csv")), message), 0);
        const QString text = Windows1252::decode(readFile(path(QStringLiteral("reduced.csv"))));
        EXPECT_TRUE(text.contains(c.fees + QStringLiteral("\r\n"))) << text.toStdString();
    }
}

TEST_F(CsvDisketteTest, CsvExportFailureKeepsTheOldFileAndSaysWhy)
{
    TMainDocument document(QString(), templateFile);
    fillBatch(document);
    QString message;
    // A blank target path fails with an empty message, unlike the file-system failures below,
    // which all fill it.
    EXPECT_EQ(ExportCsv(document, QStringLiteral("  "), message), 1);
    EXPECT_TRUE(message.isEmpty());

    const QString target = input(QStringLiteral("old.csv"), "old content\r\n");
    writeFile(path(QStringLiteral("plain")), "a regular file");
    // A path under a regular file cannot be created; the message has the form 'ERROR: "…" ' with a
    // trailing blank.
    EXPECT_EQ(ExportCsv(document, path(QStringLiteral("plain/sub.csv")), message), 1);
    EXPECT_TRUE(message.startsWith(QStringLiteral("ERROR: \""))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\" ")));
    // A directory with the target name makes the write fail too.
    QDir().mkpath(path(QStringLiteral("folder.csv")));
    message.clear();
    EXPECT_EQ(ExportCsv(document, path(QStringLiteral("folder.csv")), message), 1);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(readFile(target), "old content\r\n");
    // QDir::Files leaves out the folder.csv directory, so the two files are old.csv and plain; a
    // leftover temporary file would raise the count.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left behind";
}

TEST_F(CsvDisketteTest, PythonCsvReadsOurExport)
{
    TMainDocument document(QString(), templateFile);
    fillBatch(document);
    struct Case {
        QChar list, decimal;
    } cases[] = {{u';', u'.'}, {u',', u','}};
    for (const Case &c : cases) {
        setRegional(c.list, c.decimal);
        QString message;
        const QString file = path(QStringLiteral("peer.csv"));
        ASSERT_EQ(ExportCsv(document, file, message), 0);
        // Python's csv module with cp1252 reads the file and prints the rows as JSON, checking
        // quoting and encoding against an independent reader for both separator pairs.
        const TProcessResult python = run(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import csv, json, sys\n"
                            "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                            "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))\n"),
             file, QString(c.list)});
        ASSERT_EQ(python.exitCode, 0) << python.err.toStdString();
        const QJsonArray rows = QJsonDocument::fromJson(python.out).array();
        // The same nine rows as the first export test.
        ASSERT_EQ(rows.size(), 1 + 4 + 1 + 1 + 1 + 1);
        // Ten fixed columns plus three countries, the most any payment of fillBatch has.
        EXPECT_EQ(rows[0].toArray().size(), 13);
        const QJsonArray first = rows[1].toArray();
        EXPECT_EQ(first[3].toString(), QStringLiteral("R-1 €"));
        // Doubled quotes come back as single quotes, and the ';' inside the quoted owner stays
        // part of the field.
        EXPECT_EQ(first[4].toString(), QStringLiteral("Größenwahn \"GmbH\"; Wien"));
        EXPECT_EQ(first[5].toString(), QStringLiteral("31.03.2026"));
        const QJsonArray reduced = rows[2].toArray();
        // The unit amount carries the current decimal separator, so for the comma case the field
        // was quoted in the file yet reads back as 24,9975.
        EXPECT_EQ(reduced[7].toString(), QStringLiteral("24") + c.decimal + QStringLiteral("9975"));
        const QJsonArray designation = rows[3].toArray();
        ASSERT_EQ(designation.size(), 13);
        EXPECT_EQ(designation[12].toString(), QStringLiteral("LI"));
        // The fifth payment has no fees and its row keeps only the six leading fields.
        EXPECT_EQ(rows[8].toArray().size(), 6);
    }
}

TEST_F(CsvDisketteTest, DisketteExportLines)
{
    TMainDocument document(QString(), templateFile);
    document.PaymentReference = QString(40, u'B');
    document.DepositAccount = QStringLiteral("2800000199");
    TPayment &payment = *document.AddPayment();
    payment.AppNumber = validJQ(QStringLiteral("01234567"));
    payment.FileReference = QStringLiteral("Réf € 🙂");
    selectFee(payment, "006", 3, "33.3333");
    // The stated total replaces 3 × 33.3333; each of the three unit lines still shows 33.33.
    feeById(payment, "006")->Total = money("100");
    selectFee(payment, "317", 1);
    selectFee(payment, "005", 2);
    selectStates(payment, {QStringLiteral("AT"), QStringLiteral("CH"), QStringLiteral("LI")});
    TPayment &other = *document.AddPayment();
    other.AppNumber = QStringLiteral("PCT/JP2003/12345");
    selectFee(other, "001", 1);
    // A selected fee with quantity 0 produces no detail line, which is why the count has no line
    // for the second payment.
    feeById(other, "001")->Quantity = 0;

    QString message;
    ASSERT_EQ(ExportDiskette(document, path(QStringLiteral("disk.txt")), message), 0);
    const QByteArray bytes = readFile(path(QStringLiteral("disk.txt")));
    const QList<QByteArray> lines = bytes.split('\n');
    // The last piece is the empty remainder after the final CR LF; the eight real lines before it
    // are checked for width below.
    ASSERT_EQ(lines.size(), 1 + 3 + 3 + 1 + 1) << "header, 3 states, 3 units, the reduction, and the end";
    EXPECT_TRUE(lines.last().isEmpty());
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        // Each line is 182 characters of fields plus the CR that split('\n') leaves attached.
        EXPECT_EQ(lines[i].size(), 183) << i;
        EXPECT_TRUE(lines[i].endsWith('\r'));
    }
    EXPECT_EQ(lines[0].left(8), "00260115");
    EXPECT_EQ(lines[0].mid(43, 37), QByteArray(37, 'B'));
    EXPECT_EQ(lines[0].mid(101, 8), "28000001");
    const QByteArray states[] = {"AT", "CH", "LI"};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(lines[i].mid(15, 3), "005");
        EXPECT_EQ(lines[i].mid(28, 2), states[i - 1]);
        // The amount field at offset 133 holds ten digits of cents: a total of 264.50 over
        // quantity 2 gives 132.25 per line, written 0000013225, once per state even though three
        // states exceed the quantity.
        EXPECT_EQ(lines[i].mid(133, 10), "0000013225") << "the total 264.50 shared by the quantity 2";
    }
    for (int i = 4; i <= 6; ++i) {
        EXPECT_EQ(lines[i].mid(15, 3), "006");
        EXPECT_EQ(lines[i].mid(133, 10), "0000003333");
        EXPECT_EQ(lines[i].mid(28, 2), "  ");
        EXPECT_EQ(lines[i].mid(43, 8), "R\xE9" "f \x80 ? ");
    }
    EXPECT_EQ(lines[7].mid(15, 3), "317");
    // The reduction's total of -1436.625 appears unsigned as 143662 cents.
    EXPECT_EQ(lines[7].mid(133, 10), "0000143662") << "the absolute amount of a reduction";
}

TEST_F(CsvDisketteTest, DisketteExportFailureRaises)
{
    TMainDocument document(QString(), templateFile);
    fillBatch(document);
    QDir().mkpath(path(QStringLiteral("folder.txt")));
    QString message;
    // Unlike ExportCsv, which returns 1 and fills the message, the diskette export reports this
    // failure by throwing; the directory itself is left in place.
    EXPECT_THROW(ExportDiskette(document, path(QStringLiteral("folder.txt")), message), Exception);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.txt"))).isDir());
}

namespace {

// For CSV the procedure, patent number, owner and due date must survive as well; the diskette
// carries none of them, so only number, file reference, fees in whole cents and states are
// compared.
void expectSamePayments(const TMainDocument &original, const TMainDocument &read, bool csv)
{
    ASSERT_EQ(read.PaymentCount(), original.PaymentCount());
    for (int i = 0; i < original.PaymentCount(); ++i) {
        const TPayment &a = *original.GetPayment(i);
        const TPayment &b = *read.GetPayment(i);
        EXPECT_EQ(b.AppNumber, a.AppNumber) << i;
        EXPECT_EQ(b.FileReference, a.FileReference) << i;
        EXPECT_EQ(selectedFees(b, !csv), selectedFees(a, !csv)) << i;
        EXPECT_EQ(selectedStates(b), selectedStates(a)) << i;
        if (csv) {
            EXPECT_EQ(b.Procedure, a.Procedure) << i;
            EXPECT_EQ(b.PatentNumber, a.PatentNumber) << i;
            EXPECT_EQ(b.OwnerName, a.OwnerName) << i;
            EXPECT_EQ(b.DueDate, a.DueDate) << i;
        }
    }
}

// Keeps error lines and lines starting with "DTD", such as DTD validation errors, so an empty
// result means the import logged nothing of either kind.
QStringList errorLines(const QStringList &log)
{
    QStringList errors;
    for (const QString &line : log) {
        if (line.startsWith(QLatin1String("ERROR")) || line.startsWith(QLatin1String("DTD")))
            errors.append(line);
    }
    return errors;
}

} // namespace

namespace {

// An export written under the first locale, imported under the second.
class CsvAcrossLocales : public CsvDisketteTest,
                         public ::testing::WithParamInterface<NumberLocales::Pair>
{
};

} // namespace

TEST_P(CsvAcrossLocales, ExportReimportsWithTheSameAmounts)
{
    // The writer and reader locales of this instance; the USE_NUMBER_LOCALE scopes switch the
    // locale for exporting and for importing separately.
    const auto [writer, reader] = GetParam();
    TMainDocument original(QString(), templateFile);
    fillBatch(original);
    QString message;
    const QString file = path(QStringLiteral("round.csv"));
    {
        USE_NUMBER_LOCALE(writing, writer);
        ASSERT_EQ(ExportCsv(original, file, message), 0);
    }
    // 24.9975 a unit after the reduction, in the writer's decimal separator.
    const QChar decimal = TRegionalSettings::FromLocale(writer)->DecimalSeparator;
    EXPECT_TRUE(Windows1252::decode(readFile(file)).contains(QStringLiteral(";24") + decimal + QStringLiteral("9975;")));

    USE_NUMBER_LOCALE(reading, reader);
    const TImportRun run = import(file, true);
    // Failures print the message and the whole log to show where the import stopped.
    ASSERT_EQ(run.result, 0) << run.message.toStdString() << run.log.join(u'\n').toStdString();
    EXPECT_EQ(errorLines(run.log), QStringList());
    // The log starts with the detail step naming the input and ends with validation against the
    // current DTD.
    EXPECT_EQ(run.log.first(), QStringLiteral("Start create detail part of XML from file %1.").arg(file));
    EXPECT_EQ(run.log.last(), QStringLiteral("Finish validate created XML with DTD %1.").arg(currentDtd));
    EXPECT_TRUE(xmllintValid(result, dtdDir));
    const QByteArray xml = readFile(result);
    EXPECT_TRUE(xml.contains("<!DOCTYPE batch-payment SYSTEM \"batch-payment-v2-00.dtd\">"));
    EXPECT_TRUE(xml.contains("<name>Kanzlei Bärlund</name>"));
    EXPECT_TRUE(xml.contains("<account-no>28000001</account-no>"));
    // Five payments are counted, including the one without fees.
    EXPECT_TRUE(xml.contains("<total-records>5</total-records>"));
    EXPECT_TRUE(xml.contains("<country>CH</country>"));
    EXPECT_FALSE(xml.contains("<country>LI</country>")) << "of the group CH/LI only its head is kept";

    const auto read = openResult();
    EXPECT_EQ(read->SenderName, QStringLiteral("Kanzlei Bärlund"));
    EXPECT_EQ(read->DepositAccount, QStringLiteral("28000001"));
    // openResult() loads `result`, which import() set above.
    expectSamePayments(original, *read, true);
}

// Four writer locales times three reader locales give twelve instances, named by PairName.
INSTANTIATE_TEST_SUITE_P(Locales, CsvAcrossLocales,
                         ::testing::Combine(::testing::Values(NumberLocales::CUtf8, NumberLocales::EnUs,
                                                              NumberLocales::DeDe, NumberLocales::FrFr),
                                            ::testing::Values(NumberLocales::CUtf8, NumberLocales::DeDe,
                                                              NumberLocales::FrFr)),
                         NumberLocales::PairName);

// The import dialog starts at line 1: the export's own header line is
// skipped there with a warning, and only there and only when it is the
// header exactly.
TEST_F(CsvDisketteTest, CsvExportReadsBackFromItsFirstLine)
{
    TMainDocument original(QString(), templateFile);
    fillBatch(original);
    QString message;
    const QString file = path(QStringLiteral("export.csv"));
    ASSERT_EQ(ExportCsv(original, file, message), 0);
    ASSERT_TRUE(fileLines(readFile(file)).first().endsWith(QStringLiteral(";country;country")));

    const TImportRun run = import(file, true, 1);
    ASSERT_EQ(run.result, 0) << run.message.toStdString() << run.log.join(u'\n').toStdString();
    EXPECT_EQ(errorLines(run.log), QStringList());
    // Index 1 of the log: the warning comes right after the opening "Start create detail part"
    // line.
    EXPECT_EQ(run.log.at(1), warning("The header line of an exported CSV file was skipped.", file, 1));
    EXPECT_TRUE(xmllintValid(result, dtdDir));
    expectSamePayments(original, *openResult(), true);

    // Not the header: another first line, the header further down, a header
    // with a column name changed or with a column after the countries.
    const QString jq = validJQ(QStringLiteral("01234567"));
    // A valid fee row placed before or after the variant header lines.
    const QString row = QStringLiteral("JQ;%1;;R;O;;001;137.5;1;137.5\r\n").arg(jq);
    const QString header = CsvHeaderLine + QStringLiteral(";country\r\n");
    // Only the letter case of one column name changes, which is enough for the line not to count
    // as the header.
    const QString changed = QString(CsvHeaderLine).replace(QStringLiteral("owner"), QStringLiteral("Owner"));
    const struct {
        const char *what;
        QString text;
        int badLine;
    } cases[] = {
        {"a header after a row", row + header, 2},
        {"a changed column name", changed + QStringLiteral("\r\n") + row, 1},
        {"a column after the countries", CsvHeaderLine + QStringLiteral(";country;x\r\n") + row, 1},
    };
    for (const auto &c : cases) {
        // The texts are plain ASCII, so toLatin1 yields the same bytes the other tests write.
        const QString bad = input(QStringLiteral("bad.csv"), c.text.toLatin1());
        const TImportRun refused = import(bad, true, 1);
        EXPECT_EQ(refused.result, 1) << c.what;
        // Exactly one error line: the header-like line is refused and the valid row is still read.
        ASSERT_EQ(errorLines(refused.log).size(), 1) << c.what;
        EXPECT_TRUE(errorLines(refused.log).first().endsWith(QStringLiteral("At line %1.").arg(c.badLine))) << c.what;
        EXPECT_FALSE(refused.log.join(u'\n').contains(MessageText(QStringLiteral("The header line of an exported CSV file was skipped."))))
            << c.what;
    }
}

TEST_F(CsvDisketteTest, DisketteRoundTrip)
{
    TMainDocument original(QString(), templateFile);
    // Shows a reference with a slash surviving in the 37-character header field.
    original.PaymentReference = QStringLiteral("Batch 7/2026");
    original.DepositAccount = QStringLiteral("28000001");
    TPayment &first = *original.AddPayment();
    first.AppNumber = validJQ(QStringLiteral("01234567"));
    first.FileReference = QStringLiteral("R-1");
    selectFee(first, "001", 1);
    selectFee(first, "005", 2);
    selectStates(first, {QStringLiteral("AT"), QStringLiteral("CH"), QStringLiteral("LI")});
    selectFee(first, "006", 3, "100.25");
    selectFee(first, "317", 1);
    TPayment &second = *original.AddPayment();
    second.AppNumber = QStringLiteral("PCT/JP2003/12345");
    second.FileReference = QStringLiteral("R-2");
    selectFee(second, "002", 1);
    TPayment &third = *original.AddPayment();
    third.AppNumber = QStringLiteral("PCT/XY2004/012345");
    third.FileReference = QStringLiteral("R-3");
    selectFee(third, "001", 1);
    selectFee(third, "005", 1);
    selectStates(third, {QStringLiteral("DE")});

    QString message;
    const QString file = path(QStringLiteral("round.txt"));
    ASSERT_EQ(ExportDiskette(original, file, message), 0);
    const TImportRun run = import(file, false);
    ASSERT_EQ(run.result, 0) << run.message.toStdString() << run.log.join(u'\n').toStdString();
    // A diskette names no procedure, so the batch is validated against the older DTD.
    EXPECT_TRUE(run.log.contains(QStringLiteral("Finish validate created XML with DTD %1.").arg(oldDtd)))
        << "a diskette batch names no procedure: the older form";
    // Once in the first reading (for the current DTD): the diskette states
    // no total of its own that could be positive too.
    const QStringList firstReading =
        run.log.mid(0, run.log.indexOf(QStringLiteral("Finish create detail part of XML.")));
    EXPECT_EQ(firstReading.count(warning("Value of fee-type is reduction type but fee-sub-amount is greater than 0. "
                                         "So it is set to -1 x fee-sub-amount.",
                                         file, 8)),
              1)
        << run.log.join(u'\n').toStdString();
    EXPECT_TRUE(xmllintValid(result, dtdDir));
    const auto read = openResult();
    EXPECT_EQ(openMessages, QStringList());
    EXPECT_EQ(read->PaymentReference, QStringLiteral("Batch 7/2026"));
    EXPECT_EQ(read->DepositAccount, QStringLiteral("28000001"));
    // false: amounts compared in whole cents, and CSV-only fields skipped.
    expectSamePayments(original, *read, false);
}

TEST_F(CsvDisketteTest, ImportReadsWhatPythonCsvWrote)
{
    const QString jq = validJQ(QStringLiteral("01234567"));
    // A Python script that writes header and rows with csv.writer, quoting the owner's ';' and
    // quotes its own way. The third row has no fee code, and the script's arguments are the output
    // file, the encoding and the application number.
    const QString script = QStringLiteral(
        "import csv, sys\n"
        "rows = [['procedure','application-number','patent-number','file-reference-id','owner','fee-due-date',\n"
        "         'type-of-fee','fee-sub-amount','fee-factor','fee-total-amount','country','country'],\n"
        "        ['JQ', sys.argv[3], '', ' Ref 1 ', 'Say \"hi\"; Müller €', '31.03.2026', '001', '137.5', '1', '137.5'],\n"
        "        ['JQ', sys.argv[3], '', ' Ref 1 ', 'Say \"hi\"; Müller €', '31.03.2026', '005', '132.25', '2',\n"
        "         '264.5', 'AT', ''],\n"
        "        ['JQ', sys.argv[3], '', ' Ref 1 ', 'Say \"hi\"; Müller €', '', '', '', '', '']]\n"
        "with open(sys.argv[1], 'w', newline='', encoding=sys.argv[2]) as f:\n"
        "    csv.writer(f, delimiter=';').writerows(rows)\n");
    // cp1252 bytes and UTF-8 with a byte order mark both have to decode to the same owner text.
    for (const char *encoding : {"cp1252", "utf-8-sig"}) {
        const QString file = path(QStringLiteral("python.csv"));
        const TProcessResult python =
            run(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, QString::fromLatin1(encoding), jq});
        ASSERT_EQ(python.exitCode, 0) << python.err.toStdString();
        const TImportRun imported = import(file, true);
        ASSERT_EQ(imported.result, 0) << encoding << imported.log.join(u'\n').toStdString();
        EXPECT_TRUE(imported.log.contains(warning("Number of items in country list not equal to fee factor.", file, 3)));
        const auto read = openResult();
        // All three rows share number, reference and owner, so they form one payment; the row
        // without a fee code adds nothing.
        ASSERT_EQ(read->PaymentCount(), 1) << encoding;
        const TPayment &payment = *read->GetPayment(0);
        EXPECT_EQ(payment.OwnerName, QStringLiteral("Say \"hi\"; Müller €")) << encoding;
        EXPECT_EQ(payment.FileReference, QStringLiteral(" Ref 1 ")) << "blanks belong to the field";
        EXPECT_EQ(selectedStates(payment), QStringList({"AT"}));
        EXPECT_EQ(selectedFees(payment), QStringList({"001 x1 @137.5 =137.5", "005 x2 @132.25 =264.5"}));
    }
}

TEST_F(CsvDisketteTest, BadCsvInputsAreReportedWithFileAndLine)
{
    const QString jq = validJQ(QStringLiteral("01234567"));
    const QString bad = badJQ(QStringLiteral("01234567"));
    QString badMessage;
    // The expected message for a bad check digit comes from the same normalise-and-check calls the
    // importer uses, so the case below does not hard-code its text.
    try {
        QString number = bad;
        bool isJQ = false;
        NormalizeAppNumber(number, isJQ);
        CheckAppNumber(number, bad, isJQ);
    } catch (const EAppNumberError &e) {
        badMessage = e.Message();
    }
    ASSERT_FALSE(badMessage.isEmpty());
    const QString good = QStringLiteral("JQ;%1;;R;O;31.03.2026;001;137.5;1;137.5").arg(jq);
    const QString failed = QStringLiteral("FINISH PROCESS WITH ERROR!!!");
    const QString reduction = MessageText(QStringLiteral(
        "Value of fee-type is reduction type but fee-sub-amount is greater than 0. So it is set to -1 x fee-sub-amount."));

    // `result` is the expected return value. An empty `message` means the failure message must
    // equal the last expected error line, and `startLine`/`separator` default to the fixture's
    // usual values.
    struct Case {
        const char *name;
        QByteArray content;
        int result;
        QString message;           // "" means: the last error line
        QStringList lines;         // (text, line) pairs as "text|line"
        int startLine = 2;
        QChar separator = u';';
    };
    const QByteArray header = CsvHeaderLine.toLatin1() + "\r\n";
    auto bytes = [](const QString &text) { return Windows1252::encode(text); };
    const QByteArray longOwner(100000, 'x');
    Case cases[] = {
        {"too few columns", header + bytes(good) + "\r\nJQ\r\n", 1, QString(),
         {QStringLiteral("E|Not enough data columns (min: 2) or incorrect fields separator.|3")}},
        {"wrong separator", header + bytes(QString(good).replace(u';', u',')) + "\r\n", 1, QString(),
         {QStringLiteral("E|Not enough data columns (min: 2) or incorrect fields separator.|2")}},
        {"short fee row", header + bytes(QStringLiteral("JQ;%1;;R;O;31.03.2026;001;137.5").arg(jq)) + "\r\n", 1, failed,
         {QStringLiteral("E|Not enough data columns (min: 10) or incorrect fields separator.|2")}},
        {"bad amount", header + bytes(good) + "\r\n" + bytes(QStringLiteral("JQ;%1;;R;O;;002;12a;1;12").arg(jq)) + "\r\n",
         1, failed, {QStringLiteral("E|Value of fee-sub-amount must be a number.|3")}},
        {"bad factor", header + bytes(QStringLiteral("JQ;%1;;R;O;;002;1520;1.5;1520").arg(jq)) + "\r\n", 1, failed,
         {QStringLiteral("E|Value of fee-factor must be an Integer number.|2")}},
        {"bad total", header + bytes(QStringLiteral("JQ;%1;;R;O;;002;1520;1;").arg(jq)) + "\r\n", 1, failed,
         {QStringLiteral("E|Value of fee-total-amount must be a number.|2")}},
        {"zero amount", header + bytes(QStringLiteral("JQ;%1;;R;O;;002;0;1;0").arg(jq)) + "\r\n", 1,
         QStringLiteral("ERROR: \"The amount for fee 002 is zero. Please change the amount.\" "), {}},
        // The batch keeps amount and factor: a total beside a factor of 0
        // would make a batch that refuses to open.
        {"zero factor", header + bytes(QStringLiteral("JQ;%1;;R;O;;002;1520;0;1520").arg(jq)) + "\r\n", 1,
         QStringLiteral("ERROR: \"The amount for fee 002 is zero. Please change the amount.\" "),
         {QStringLiteral("W|Value of fee-sub-amount x fee-factor not equal to fee-total-amount.|2")}},
        // A stated total of 0 ends the import as a zero amount does, whatever
        // amount and factor say.
        {"zero stated total", header + bytes(QStringLiteral("JQ;%1;;R;O;;002;1520;1;0").arg(jq)) + "\r\n", 1,
         QStringLiteral("ERROR: \"The amount for fee 002 is zero. Please change the amount.\" "),
         {QStringLiteral("W|Value of fee-sub-amount x fee-factor not equal to fee-total-amount.|2")}},
        {"bad application number", header + bytes(QStringLiteral("JQ;%1;;R;O;;001;137.5;1;137.5").arg(bad)) + "\r\n"
                                       + bytes(good) + "\r\n",
         1, failed, {QStringLiteral("E|%1|2").arg(badMessage)}},
        {"positive reduction", header + bytes(good) + "\r\n" + bytes(QStringLiteral("JQ;%1;;R;O;;317;1436.62;1;1436.62").arg(jq)) + "\r\n",
         0, QString(), {QStringLiteral("W|%1|3").arg(reduction), QStringLiteral("W|%1|3").arg(reduction)}},
        {"countries on another fee", header + bytes(good + QStringLiteral(";AT;DE")) + "\r\n", 0, QString(),
         {QStringLiteral("W|Country code does not exist. Countries listed ignored.|2"),
          QStringLiteral("W|Country code does not exist. Countries listed ignored.|2")}},
        {"countries on a designation fee for all states",
         header + bytes(QStringLiteral("JQ;%1;;R;O;;005;132.25;7;925.75;AT").arg(jq)) + "\r\n", 0, QString(),
         {QStringLiteral("W|Country fee-factor greater than 6. Countries list ignored.|2")}},
        {"total not factor times amount", header + bytes(QStringLiteral("JQ;%1;;R;O;;002;1520;2;1520").arg(jq)) + "\r\n",
         0, QString(), {QStringLiteral("W|Value of fee-sub-amount x fee-factor not equal to fee-total-amount.|2")}},
        {"start line past the end", header + bytes(good) + "\r\n", 1, QString(),
         {QStringLiteral("E|Start line greater than last line of file.|2")}, 5},
        {"an empty file", QByteArray(), 1, QString(), {QStringLiteral("E|Start line greater than last line of file.|0")}, 1},
        {"only blank lines", "\r\n\r\n\r\n", 1, QString(), {QStringLiteral("E|Empty file.|3")}, 1},
        {"a NUL byte", header + bytes(good) + QByteArray(";AT\0;DE", 7) + "\r\n", 0, QString(),
         {QStringLiteral("W|Country code does not exist. Countries listed ignored.|2")}},
        {"a line of 100,000 characters", header + bytes(QStringLiteral("JQ;%1;;R;").arg(jq)) + longOwner
                                             + bytes(QStringLiteral(";;001;137.5;1;137.5")) + "\r\n",
         0, QString(), {}},
        {"a line of 100,000 characters without separator", header + longOwner + "\r\n", 1, QString(),
         {QStringLiteral("E|Not enough data columns (min: 2) or incorrect fields separator.|2")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = input(QStringLiteral("bad.csv"), c.content);
        // Removed before every case so the existence check after a failed import sees only this
        // case's output.
        QFile::remove(path(QStringLiteral("result.xml")));
        const TImportRun run = import(file, true, c.startLine, c.separator);
        EXPECT_EQ(run.result, c.result) << run.log.join(u'\n').toStdString();
        QStringList expected;
        for (const QString &line : c.lines) {
            const QStringList parts = line.split(u'|');
            // "E" entries become error lines built with error(); "W" entries become warning lines
            // with the text as given, not passed through MessageText.
            expected.append(parts[0] == u'E' ? error(parts[1], file, parts[2].toInt())
                                             : QStringLiteral("WARNING: \"%1\". At file \"%2\"; At line %3.")
                                                   .arg(parts[1], file, parts[2]));
        }
        QStringList reported;
        // Error lines without "At file", such as the final summary, are left out; every warning
        // line is kept.
        for (const QString &line : run.log) {
            if (line.startsWith(QLatin1String("ERROR: \"")) && line.contains(QLatin1String("At file")))
                reported.append(line);
            else if (line.startsWith(QLatin1String("WARNING")))
                reported.append(line);
        }
        EXPECT_EQ(reported, expected);
        if (c.result == 0) {
            EXPECT_TRUE(run.message.isEmpty());
            EXPECT_TRUE(xmllintValid(result, dtdDir));
        } else {
            // For a failure the final message is either the case's explicit text or its last
            // expected error line.
            EXPECT_EQ(run.message, c.message.isEmpty() ? expected.last() : c.message);
            EXPECT_FALSE(QFile::exists(result)) << "a failed import writes no batch";
            // A message other than the generic "FINISH PROCESS WITH ERROR!!!" is also the last log
            // line.
            if (!c.message.isEmpty() && c.message != failed) {
                EXPECT_EQ(run.log.last(), c.message);
            }
        }
    }
}

TEST_F(CsvDisketteTest, LineNumbersBeyondSixteenBitsAreReportedExactly)
{
    const QByteArray good =
        Windows1252::encode(QStringLiteral("JQ;%1;;R;O;;001;137.5;1;137.5\r\n").arg(validJQ(QStringLiteral("01234567"))));
    QByteArray content;
    // 39,999 valid lines, then a one-field line at number 40000, a value above the largest signed
    // 16-bit number 32767.
    for (int i = 1; i < 40000; ++i)
        content += good;
    content += "JQ\r\n";
    const QString file = input(QStringLiteral("big.csv"), content);
    const TImportRun run = import(file, true, 1);
    EXPECT_EQ(run.message, error(QStringLiteral("Not enough data columns (min: 2) or incorrect fields separator."), file, 40000));
}

TEST_F(CsvDisketteTest, LongOwnerSurvivesTheImport)
{
    const QString jq = validJQ(QStringLiteral("01234567"));
    // Each 'ö' encodes to one Windows-1252 byte, so the file line holds 100,000 owner bytes that
    // must come back intact.
    const QString owner(100000, u'ö');
    const QString file = input(QStringLiteral("long.csv"),
                               Windows1252::encode(QStringLiteral("JQ;%1;;R;%2;;001;137.5;1;137.5\r\n").arg(jq, owner)));
    ASSERT_EQ(import(file, true, 1).result, 0);
    EXPECT_EQ(openResult()->GetPayment(0)->OwnerName, owner);
}

// What the import writes opens: a field as long as one element of the batch
// may hold (UTF-8 bytes: "\u00f6" counts two, "\u20ac" three) is imported, the
// batch valid for xmllint and opening; a field over it refuses its line,
// naming the element it would fill, and the import fails.
TEST_F(CsvDisketteTest, AFieldTooLongForTheBatchRefusesItsLine)
{
    const QString jq = validJQ(QStringLiteral("01234567"));
    const QString row = QStringLiteral("JQ;%1;;%2;%3;;001;137.5;1;137.5\r\n");
    const struct {
        const char *name;
        QString fits;
        QString over;
    } cases[] = {
        // 1,000,000 bytes, and one byte more.
        {"two-byte", QString(XmlTextLimit / 2, u'\u00f6'), QString(XmlTextLimit / 2, u'\u00f6') + u'x'},
        // 999,999 bytes, and 1,000,002.
        {"three-byte", QString(XmlTextLimit / 3, u'\u20ac'), QString(XmlTextLimit / 3 + 1, u'\u20ac')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString good = input(QStringLiteral("fits-%1.csv").arg(QLatin1String(c.name)),
                                   Windows1252::encode(row.arg(jq, QStringLiteral("R"), c.fits)));
        // The field at the limit imports, validates and opens with no message.
        ASSERT_EQ(import(good, true, 1).result, 0);
        EXPECT_TRUE(xmllintValid(result, dtdDir));
        EXPECT_EQ(openResult()->GetPayment(0)->OwnerName, c.fits);
        EXPECT_TRUE(openMessages.isEmpty()) << openMessages.join(u'\n').toStdString();

        const QString bad = input(QStringLiteral("over-%1.csv").arg(QLatin1String(c.name)),
                                  Windows1252::encode(row.arg(jq, QStringLiteral("R"), QStringLiteral("O"))
                                                      + row.arg(jq, c.over, QStringLiteral("O"))
                                                      + row.arg(jq, QStringLiteral("R2"), c.over)));
        const TImportRun run = import(bad, true, 1);
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(
            run.log.contains(error(EXmlTextTooLong::MessageWithoutLine(QStringLiteral("file-reference-id")), bad, 2)))
            << run.log.join(u'\n').left(2000).toStdString();
        EXPECT_TRUE(run.log.contains(error(EXmlTextTooLong::MessageWithoutLine(QStringLiteral("owner")), bad, 3)));
    }
}

// A file that begins with the UTF-8 mark but holds a line of Windows-1252
// bytes: that line is read as what it is, with a warning naming it, and no
// replacement character reaches the batch; the UTF-8 lines stay UTF-8.
TEST_F(CsvDisketteTest, ALineThatIsNotTheUtf8ItsFileDeclaresIsReadAsWindows1252WithAWarning)
{
    const QByteArray jq = validJQ(QStringLiteral("01234567")).toUtf8();
    const QString file = input(QStringLiteral("marked.csv"),
                               "\xEF\xBB\xBFJQ;" + jq + ";;R1;M\xC3\xBCller \xE2\x82\xAC;;001;137.5;1;137.5\r\n"
                               "JQ;" + jq + ";;R2;\"M\xFCller; S\xF6hne\";;001;137.5;1;137.5\r\n");
    const TImportRun run = import(file, true, 1);
    ASSERT_EQ(run.result, 0) << run.message.toStdString();
    EXPECT_TRUE(run.log.contains(
        warning("The file is marked as UTF-8, but this line is not UTF-8: it was read as Windows-1252.", file, 2)))
        << run.log.join(u'\n').toStdString();
    // These are the UTF-8 bytes of the replacement character; none may appear in the written
    // batch.
    EXPECT_FALSE(readFile(result).contains("\xEF\xBF\xBD"));
    const auto document = openResult();
    ASSERT_EQ(document->PaymentCount(), 2);
    EXPECT_EQ(document->GetPayment(0)->OwnerName, QStringLiteral("Müller €"));
    EXPECT_EQ(document->GetPayment(1)->OwnerName, QStringLiteral("Müller; Söhne"));
}

TEST_F(CsvDisketteTest, GroupingAndLayouts)
{
    const QString jq = validJQ(QStringLiteral("01234567"));
    const QString other = validJQ(QStringLiteral("22222222"));
    struct Case {
        const char *name;
        QString content;
        int payments;
        QStringList procedures;
    } cases[] = {
        {"same fee code twice makes two payments",
         QStringLiteral("JQ;%1;;R;O;;001;137.5;1;137.5\r\nJQ;%1;;R;O;;001;137.5;1;137.5\r\n").arg(jq), 2,
         {"JQ", "JQ"}},
        {"an empty fee code adds nothing",
         QStringLiteral("JQ;%1;;R;O;;001;137.5;1;137.5\r\nJQ;%1;;R;O;;;;;\r\nJQ;%1;;R;O;;002;1520;1;1520\r\n").arg(jq), 1,
         {"JQ"}},
        {"owner changes the payment",
         QStringLiteral("JQ;%1;;R;O;;001;137.5;1;137.5\r\nJQ;%1;;R;P;;002;1520;1;1520\r\nPCT;%2;;R;P;;002;1520;1;1520\r\n")
             .arg(jq, other),
         3, {"JQ", "JQ", "PCT"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = input(QStringLiteral("group.csv"), Windows1252::encode(c.content));
        const TImportRun run = import(file, true, 1);
        ASSERT_EQ(run.result, 0) << run.log.join(u'\n').toStdString();
        const auto read = openResult();
        ASSERT_EQ(read->PaymentCount(), c.payments);
        for (int i = 0; i < c.payments; ++i)
            EXPECT_EQ(read->GetPayment(i)->Procedure, c.procedures[i]);
    }
    // The batch total counts only the 001 fee; the empty-code row adds nothing to it.
    const QString emptyCode =
        input(QStringLiteral("empty.csv"),
              Windows1252::encode(QStringLiteral("JQ;%1;;R;O;;001;137.5;1;137.5\r\nJQ;%1;;R;O;;;;;\r\n").arg(jq)));
    ASSERT_EQ(import(emptyCode, true, 1).result, 0);
    EXPECT_TRUE(readFile(result).contains("<batch-pay-total-amount currency=\"\">137.5</batch-pay-total-amount>"));
}

TEST_F(CsvDisketteTest, DetectsTheLayout)
{
    const QString jq = validJQ(QStringLiteral("01234567"));
    struct Case {
        const char *name;
        QStringList lines;
        int mode;
    } cases[] = {
        {"procedure column", {QStringLiteral("UP;%1;JQ1234567;R;O;;033;10;1;10").arg(jq)}, 2},
        {"unitary patent number", {QStringLiteral("%1;JQ1234567;R;O;;033;10;1;10").arg(jq)}, 1},
        {"due date at the fourth field", {QStringLiteral("%1;R;O;31.03.2026;001;137.5;1;137.5").arg(jq)}, 0},
        {"numbers in layout 1", {QStringLiteral("%1;;R;O;;001;137.5;1;137.5").arg(jq)}, 1},
        {"country in layout 0", {QStringLiteral("%1;R;O;;005;132.25;1;132.25;AT").arg(jq)}, 0},
        {"single fields only", {QStringLiteral("a"), QStringLiteral("b")}, 2},
        {"undecided first row", {QStringLiteral("x;y"), QStringLiteral("%1;R;O;31.03.2026;001;137.5;1;137.5").arg(jq)}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TBatchImport::DetectCsvLayout(c.lines, 1, u'"', u';'), c.mode) << c.name;
    EXPECT_EQ(TBatchImport::DetectCsvLayout({QStringLiteral("%1;R;O;31.03.2026;001;137.5;1;137.5").arg(jq),
                                             QStringLiteral("JQ;%1;;R;O;;001;137.5;1;137.5").arg(jq)},
                                            2, u'"', u';'),
              2)
        << "lines before the start line do not count";
}

TEST_F(CsvDisketteTest, ShortLayoutFallsBackToTheOlderDtd)
{
    const QString jq = validJQ(QStringLiteral("01234567"));
    const QString file = input(QStringLiteral("short.csv"),
                               Windows1252::encode(QStringLiteral("%1;R;O;31.03.2026;001;137.5;1;137.5\r\n").arg(jq)));
    // A layout-0 row has no procedure, and the batch passes only the older DTD, which the log then
    // names.
    const TImportRun run = import(file, true, 1);
    ASSERT_EQ(run.result, 0) << run.log.join(u'\n').toStdString();
    EXPECT_TRUE(run.log.contains(QStringLiteral("Start validate created XML with DTD %1.").arg(oldDtd)));
    EXPECT_EQ(run.log.last(), QStringLiteral("Finish validate created XML with DTD %1.").arg(oldDtd));
    const QByteArray xml = readFile(result);
    EXPECT_TRUE(xml.contains("SYSTEM \"batch-payment.dtd\""));
    // The older batch form carries no procedure attribute anywhere.
    EXPECT_FALSE(xml.contains("procedure=")) << "the older form names no procedure";
    EXPECT_TRUE(xmllintValid(result, dtdDir));
    EXPECT_EQ(openResult()->GetPayment(0)->OwnerName, QStringLiteral("O"));
}

TEST_F(CsvDisketteTest, CurrentDtdAloneRefusesAnInvalidBatch)
{
    const QString jq = validJQ(QStringLiteral("01234567"));
    const QString file = input(QStringLiteral("short.csv"),
                               Windows1252::encode(QStringLiteral("%1;R;O;31.03.2026;001;137.5;1;137.5\r\n").arg(jq)));
    const QString none;
    // An empty older DTD leaves only the current one, which this batch fails; the import then
    // writes no file.
    const TImportRun run = import(file, true, 1, u';', &none);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.message, QStringLiteral("ERROR: \"File is not valid for DTD.\" "));
    EXPECT_EQ(run.log.last(), run.message);
    ASSERT_GE(run.log.size(), 2);
    // The validator's own error is the line before the final message, and the log names the
    // missing "procedure".
    EXPECT_TRUE(run.log[run.log.size() - 2].startsWith(QStringLiteral("DTD VALIDATION ERROR: \"")))
        << run.log.join(u'\n').toStdString();
    EXPECT_TRUE(run.log.join(u'\n').contains(QStringLiteral("procedure"))) << "the error names what is wrong";
    EXPECT_FALSE(QFile::exists(result));
}

TEST_F(CsvDisketteTest, BatchInvalidForBothDtdsIsStillWrittenForTheUser)
{
    // An older DTD stricter than the installed one: owners must be empty.
    QByteArray strict = readFile(oldDtd);
    // The strict copy keeps the older DTD's name inside the test folder, so the file still matches
    // the batch's SYSTEM identifier there.
    strict.replace("<!ELEMENT owner (#PCDATA)>", "<!ELEMENT owner EMPTY>");
    ASSERT_TRUE(strict.contains("<!ELEMENT owner EMPTY>"));
    const QString strictDtd = input(QStringLiteral("batch-payment.dtd"), strict);
    const QString jq = validJQ(QStringLiteral("01234567"));
    const QString file = input(QStringLiteral("short.csv"),
                               Windows1252::encode(QStringLiteral("%1;R;O;31.03.2026;001;137.5;1;137.5\r\n").arg(jq)));
    // Only the older DTD is replaced; the current one still fails for the missing procedure, so
    // both validations fail.
    const TImportRun run = import(file, true, 1, u';', &strictDtd);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.message, QStringLiteral("ERROR: \"File is not valid for DTD.\" "));
    const qsizetype start = run.log.indexOf(QStringLiteral("Start validate created XML with DTD %1.").arg(strictDtd));
    ASSERT_GE(start, 0) << run.log.join(u'\n').toStdString();
    ASSERT_GT(run.log.size(), start + 2);
    EXPECT_TRUE(run.log[start + 1].startsWith(QStringLiteral("DTD VALIDATION ERROR: \"")));
    EXPECT_TRUE(run.log[start + 1].contains(QStringLiteral("Element name: \"owner\"."))) << run.log[start + 1].toStdString();
    // In this case the result file is written though the import returns 1, unlike the
    // current-DTD-only case above.
    EXPECT_TRUE(readFile(result).contains("<owner>O</owner>")) << "written before its validation";
}

TEST_F(CsvDisketteTest, WithoutDtdTheBatchIsWrittenUnchecked)
{
    const QString jq = validJQ(QStringLiteral("01234567"));
    const QString file = input(QStringLiteral("plain.csv"),
                               Windows1252::encode(QStringLiteral("JQ;%1;;R;O;;001;137.5;1;137.5\r\n").arg(jq)));
    const QString none;
    // Both DTD paths empty: validation is skipped and the batch has no DOCTYPE line.
    const TImportRun run = import(file, true, 1, u';', &none, &none);
    ASSERT_EQ(run.result, 0);
    EXPECT_TRUE(run.log.contains(QStringLiteral("DTD not specified. Validation skipped.")));
    EXPECT_FALSE(readFile(result).contains("DOCTYPE"));
}

TEST_F(CsvDisketteTest, ResultFileIsReplacedWholeOrLeftAlone)
{
    const QString jq = validJQ(QStringLiteral("01234567"));
    writeFile(path(QStringLiteral("result.xml")), "previous batch");
    const QString bad = input(QStringLiteral("bad.csv"), "JQ\r\n");
    // A failed import leaves the existing result untouched.
    EXPECT_EQ(import(bad, true, 1).result, 1);
    EXPECT_EQ(readFile(path(QStringLiteral("result.xml"))), "previous batch");

    const QString good =
        input(QStringLiteral("good.csv"), Windows1252::encode(QStringLiteral("JQ;%1;;R;O;;001;137.5;1;137.5\r\n").arg(jq)));
    EXPECT_EQ(import(good, true, 1).result, 0);
    EXPECT_TRUE(readFile(result).startsWith("<?xml"));
    // Only result.xml matches "result*", so the successful write left no temporary file next to
    // it.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("result*")}, QDir::Files | QDir::Hidden).size(), 1);

    QDir().mkpath(path(QStringLiteral("folder.xml")));
    TMainDocument base(QString(), templateFile);
    TBatchImport importer(base);
    QString message;
    // The direct call passes a null log callback and a directory as target; the failure must still
    // fill the message.
    EXPECT_EQ(importer.Import(good, path(QStringLiteral("folder.xml")), nullptr, message, 1, u'"', u';', true, oldDtd,
                              currentDtd),
              1);
    EXPECT_TRUE(message.startsWith(QStringLiteral("ERROR: \""))) << message.toStdString();
}

// When libxml2 runs out of memory at any of its allocations while the import
// builds, validates or writes the batch: the import says so and the result
// file is left as it was; with memory again the batch is written and opens.
TEST_F(CsvDisketteTest, AnImportThatLibxmlHasNoMemoryForSaysSoAndLeavesTheResultAlone)
{
    QString lines;
    for (const char *digits : {"01234567", "01234568", "01234569"})
        lines += QStringLiteral("JQ;%1;;R;O;;001;137.5;1;137.5\r\n").arg(validJQ(QString::fromLatin1(digits)));
    const QString csv = input(QStringLiteral("good.csv"), Windows1252::encode(lines));
    // The successful import inside LibxmlAllocationLimits also sets `result`, which writeFile and
    // openResult below rely on.
    const std::vector<long> limits = LibxmlAllocationLimits([&] { EXPECT_EQ(import(csv, true, 1).result, 0); });
    const QString noMemory = ImportFailureText(QStringLiteral("There was not enough memory to complete the operation."));
    int refused = 0;
    for (const long allowed : limits) {
        SCOPED_TRACE(allowed);
        // Reset before each limit so a refused import can be shown to leave this content
        // untouched.
        writeFile(result, "previous batch");
        // The template is read before: only the import runs short.
        TMainDocument base(QString(), templateFile);
        TBatchImport importer(base);
        QString message;
        int imported = -1;
        {
            // The limit stays in force only for this block and is lifted before the checks, so
            // openResult() runs with normal memory.
            const LibxmlMemoryLimit limit(allowed);
            imported = importer.Import(csv, result, nullptr, message, 1, u'"', u';', true, oldDtd, currentDtd);
        }
        if (imported == 0) {
            EXPECT_EQ(openResult()->PaymentCount(), 3);
            EXPECT_TRUE(openMessages.isEmpty());
        } else {
            ++refused;
            EXPECT_EQ(message, noMemory);
            EXPECT_EQ(readFile(result), "previous batch");
        }
    }
    // At least one limit must make the import fail, or the loop would not cover the failure path.
    EXPECT_GT(refused, 0);
}

TEST_F(CsvDisketteTest, MissingInputGivesTheSystemText)
{
    // A path that does not exist; the message has the usual 'ERROR: "…" ' frame around the
    // system's text.
    const TImportRun run = import(path(QStringLiteral("missing.csv")), true);
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(run.message.startsWith(QStringLiteral("ERROR: \""))) << run.message.toStdString();
    EXPECT_TRUE(run.message.endsWith(QStringLiteral("\" ")));
}

namespace {

QByteArray detailLine(const char *code, const char *state, const QByteArray &number, const char *reference,
                      const char *cents)
{
    // Builds a 182-character detail line: "10000000000000A", fee code at offset 15, state at 28,
    // number at 32 (nine wide), reference at 43 (37 wide), fixed digits, "EUR " at 129, then ten
    // digits of cents at 133 to 142, followed by zeros and blanks to the end.
    QByteArray line = "10000000000000A" + QByteArray(code).leftJustified(3, ' ') + QByteArray(10, ' ')
                      + QByteArray(state).leftJustified(2, ' ') + "  " + number.leftJustified(9, ' ') + "  "
                      + QByteArray(reference).leftJustified(37, ' ') + QByteArray(13, ' ') + QByteArray(16, '0') + "1"
                      + QByteArray(8, '0') + QByteArray(11, ' ') + "EUR " + QByteArray(cents).rightJustified(10, '0')
                      + QByteArray(9, '0') + QByteArray(30, ' ');
    return line;
}

QByteArray headerLine(const char *reference)
{
    // Builds a 182-character header: the eight-character date field, the reference at offset 43
    // (37 wide), and the account at offset 101.
    return "00260115" + QByteArray(35, ' ') + QByteArray(reference).leftJustified(37, ' ') + QByteArray(21, ' ')
           + "28000001" + QByteArray(73, ' ');
}

} // namespace

TEST_F(CsvDisketteTest, DisketteMergesSplitsAndEnds)
{
    // The number as the diskette holds it: the application number without its first two characters
    // and without dots.
    const QByteArray number = validJQ(QStringLiteral("01234567")).mid(2).remove(u'.').toLatin1();
    QByteArray content = headerLine("REF") + "\r\n";
    for (int i = 0; i < 10; ++i)
        content += detailLine("006", "", number, "R", "191550") + "\r\n";
    // Two lines run together, then the end line and a line after it.
    content += detailLine("001", "", number, "R", "13750") + detailLine("002", "", number, "R", "152000") + "\r\n";
    // The "99" line ends the data; the 007 line after it never reaches the batch.
    content += "99\r\n" + detailLine("007", "", number, "R", "108075") + "\r\n";
    // Confirms the helper's width, on which the offsets above depend.
    ASSERT_EQ(detailLine("001", "", number, "R", "1").size(), 182);

    const QString file = input(QStringLiteral("merge.txt"), content);
    const TImportRun run = import(file, false);
    ASSERT_EQ(run.result, 0) << run.log.join(u'\n').toStdString();
    const auto read = openResult();
    EXPECT_EQ(openMessages, QStringList());
    ASSERT_EQ(read->PaymentCount(), 1);
    EXPECT_EQ(read->PaymentReference, QStringLiteral("REF"));
    EXPECT_EQ(selectedFees(*read->GetPayment(0)),
              QStringList({"001 x1 @137.5 =137.5", "002 x1 @1520 =1520", "006 x10 @1915.5 =19155"}));
}

// The batch total adds each fee's factor times its amount: the CSV row
// states its total, the diskette repeats the fee's line once per unit.
TEST_F(CsvDisketteTest, TheBatchTotalCountsEveryUnitOfAFee)
{
    const QString jq = validJQ(QStringLiteral("01234567"));
    // Same number form as the diskette holds, derived from the same valid JQ number as the CSV
    // case.
    const QByteArray number = jq.mid(2).remove(u'.').toLatin1();
    // One unit of fee 002 at 1000 cents, that is 10; three copies make quantity 3.
    const QByteArray threeUnits = detailLine("002", "", number, "R", "1000") + "\r\n";
    const struct {
        const char *name;
        bool isCsv;
        QByteArray content;
    } cases[] = {
        {"CSV", true, Windows1252::encode(QStringLiteral("JQ;%1;;R;O;;002;10;3;30\r\n").arg(jq))},
        {"diskette", false, headerLine("") + "\r\n" + threeUnits + threeUnits + threeUnits},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The start line of 1 only affects the CSV case; diskette input ignores it.
        const TImportRun run = import(input(QStringLiteral("units.txt"), c.content), c.isCsv, 1);
        ASSERT_EQ(run.result, 0) << run.log.join(u'\n').toStdString();
        // 3 × 10 = 30 in both formats: the CSV row states 30, and the diskette gives three units
        // of 10.
        EXPECT_TRUE(readFile(result).contains("<batch-pay-total-amount currency=\"\">30</batch-pay-total-amount>"))
            << readFile(result).toStdString();
        EXPECT_EQ(selectedFees(*openResult()->GetPayment(0)), QStringList{"002 x3 @10 =30"});
    }
}

// A detail line is read when it reaches the end of its amount (character
// 143); a shorter one is skipped.
TEST_F(CsvDisketteTest, DisketteDetailLinesEndingBeforeTheAmountAreSkipped)
{
    const QByteArray number = validJQ(QStringLiteral("01234567")).mid(2).remove(u'.').toLatin1();
    const struct {
        int width;
        QStringList fees;
    } cases[] = {
        {143, {"001 x1 @137.5 =137.5", "002 x1 @1520 =1520"}},
        {142, {"001 x1 @137.5 =137.5"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        const QString file = input(QStringLiteral("width.txt"),
                                   headerLine("") + "\r\n" + detailLine("001", "", number, "R", "13750") + "\r\n"
                                       + detailLine("002", "", number, "R", "152000").left(c.width) + "\r\n");
        const TImportRun run = import(file, false);
        ASSERT_EQ(run.result, 0) << run.log.join(u'\n').toStdString();
        const auto read = openResult();
        ASSERT_EQ(read->PaymentCount(), 1);
        EXPECT_EQ(selectedFees(*read->GetPayment(0)), c.fees);
    }
}

TEST_F(CsvDisketteTest, DisketteShortPctForms)
{
    struct Case {
        const char *diskette;
        QString stored;
    } cases[] = {
        {"JP0312345", QStringLiteral("PCT/JP2003/12345")},
        {"XY0412345", QStringLiteral("PCT/XY2004/012345")},
        {"JP0612345", QStringLiteral("PCT/JP2006/312345")},
        {"JP0712345", QStringLiteral("PCT/JP2007/012345")},
        {"US9912345", QStringLiteral("PCT/US1999/12345")},
    };
    for (const Case &c : cases) {
        const QString file = input(QStringLiteral("pct.txt"),
                                   headerLine("") + "\r\n" + detailLine("001", "", c.diskette, "R", "13750") + "\r\n");
        const TImportRun run = import(file, false);
        ASSERT_EQ(run.result, 0) << c.diskette << run.log.join(u'\n').toStdString();
        EXPECT_EQ(openResult()->GetPayment(0)->AppNumber, c.stored) << c.diskette;
    }
}

TEST_F(CsvDisketteTest, BadDisketteLinesEndTheImportNamingTheLineFromZero)
{
    const QByteArray number = validJQ(QStringLiteral("01234567")).mid(2).remove(u'.').toLatin1();
    const QByteArray good = detailLine("001", "", number, "R", "13750");
    QByteArray notNumber = detailLine("002", "", number, "R", "1");
    // Puts a non-digit into the amount field at offset 133.
    notNumber.replace(133, 10, "12x4567890");
    struct Case {
        const char *name;
        QByteArray line;
        QString text;
    } cases[] = {
        {"amount not a number", notNumber, QStringLiteral("Value of fee-sub-amount must be a number.")},
        {"zero amount", detailLine("002", "", number, "R", "0"),
         QStringLiteral("The amount for fee 002 is zero. Please change the amount.")},
        // The zero amount is refused before the states are looked at.
        {"zero amount of the designation fee", detailLine("005", "", number, "R", "0"),
         QStringLiteral("The amount for fee 005 is zero. Please change the amount.")},
        {"designation without countries", detailLine("005", "", number, "R", "13225"),
         QStringLiteral("Number of items in country list not equal to fee factor.")},
        {"bad application number",
         detailLine("001", "", badJQ(QStringLiteral("12345678")).mid(2).remove(u'.').toLatin1(), "S", "13750"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = input(QStringLiteral("bad.txt"), headerLine("") + "\r\n" + good + "\r\n" + c.line + "\r\n");
        const TImportRun run = import(file, false);
        EXPECT_EQ(run.result, 1);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(run.message, error(c.text, file, 2));
        } else {
            EXPECT_TRUE(run.message.endsWith(QStringLiteral("\". At file \"%1\"; At line 2.").arg(file)))
                << run.message.toStdString();
        }
        EXPECT_EQ(run.log.last(), run.message);
        // result.xml does not exist in this test's fresh folder, so its absence shows the failed
        // import wrote nothing.
        EXPECT_FALSE(QFile::exists(result));
    }
}

TEST_F(CsvDisketteTest, EveryWriterRefusesAFileThatAnotherProgramHolds)
{
    TMainDocument document(QString(), templateFile);
    fillBatch(document);
    const QString jq = validJQ(QStringLiteral("01234567"));
    const QString csv =
        input(QStringLiteral("in.csv"), Windows1252::encode(QStringLiteral("JQ;%1;;R;O;;001;137.5;1;137.5\r\n").arg(jq)));
    // Four writers, each returning an empty string when it wrote and otherwise the text it refused
    // with, so one loop checks every writer.
    const std::pair<const char *, std::function<QString(const QString &)>> writers[] = {
        {"csv export",
         [&](const QString &target) {
             QString message;
             return ExportCsv(document, target, message) == 0 ? QString() : message;
         }},
        {"diskette export",
         [&](const QString &target) {
             QString message;
             try {
                 // The diskette export reports failure by throwing, so its message is taken from
                 // the exception.
                 ExportDiskette(document, target, message);
             } catch (const Exception &error) {
                 return error.Message();
             }
             return QString();
         }},
        {"import result",
         [&](const QString &target) {
             TMainDocument base(QString(), templateFile);
             TBatchImport importer(base);
             QString message;
             return importer.Import(csv, target, nullptr, message, 1, u'"', u';', true, oldDtd, currentDtd) == 0
                        ? QString()
                        : message;
         }},
        {"template save",
         [&](const QString &target) {
             TTemplate copy(templateFile);
             copy.LoadFees(true);
             copy.LoadStates();
             RecordingNotifier notifier;
             // The template save reports through the notifier, so its texts are joined into the
             // returned message.
             return copy.SaveToFile(true, target) ? QString() : notifier.texts().join(QLatin1Char('\n'));
         }},
    };
    // Each writer reports what it refused with; empty when it wrote.
    for (const auto &[name, write] : writers) {
        const QString target = path(QStringLiteral("held.xml"));
        // Rewritten for each writer, since the previous writer replaced it once the file was free.
        writeFile(target, "held by another program");
        const QString locked = QStringLiteral("File \"%1\" is locked for editing by another user.").arg(target);
        {
            // The holder keeps the file in use only inside this block; the write after the block
            // must then succeed.
            ForeignHolder holder(target);
            EXPECT_TRUE(write(target).contains(locked)) << name;
            EXPECT_EQ(readFile(target), "held by another program") << name;
        }
        EXPECT_TRUE(write(target).isEmpty()) << name << ": writes once the file is free";
        EXPECT_NE(readFile(target), "held by another program") << name;
    }
}

TEST_F(CsvDisketteTest, AnImportResultNeverReplacesABatchThatAnotherCopyHasOpen)
{
    const QString jq = validJQ(QStringLiteral("01234567"));
    const QString csv =
        input(QStringLiteral("in.csv"), Windows1252::encode(QStringLiteral("JQ;%1;;R;O;;001;137.5;1;137.5\r\n").arg(jq)));
    // `first` keeps the result open for as long as the test runs, and the next import must refuse
    // to replace it.
    ASSERT_EQ(import(csv, true, 1).result, 0);
    const QByteArray before = readFile(result);
    auto first = openResult();
    ASSERT_TRUE(openMessages.isEmpty()) << qPrintable(openMessages.join('\n'));

    const TImportRun second = import(csv, true, 1);
    EXPECT_EQ(second.result, 1);
    EXPECT_TRUE(second.message.contains(QStringLiteral("is locked for editing by another user."))) << qPrintable(second.message);
    EXPECT_EQ(readFile(result), before);
    auto third = openResult();
    // A further opening of the same batch is told that it is locked.
    EXPECT_EQ(openMessages, QStringList{QStringLiteral("File \"%1\" is locked for editing by another user.").arg(result)});
}

// A batch may carry line breaks and tabs in its text fields (written as
// character references); in the line-based files each is one blank.
TEST_F(CsvDisketteTest, LineBreaksInTextFieldsBecomeBlanksInBothExports)
{
    const QString jq = validJQ(QStringLiteral("01234567"));
    const QString batchFile = path(QStringLiteral("breaks.xml"));
    // The file reference holds LF and TAB, the owner and the payment reference CR LF, all written
    // as character references.
    writeFile(batchFile,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE batch-payment SYSTEM \"batch-payment-v2-00.dtd\">\n"
              "<batch-payment dtd-version=\"\" date-produced=\"\" ro=\"\"><header><sender><name>S</name>"
              "<registered-number/></sender><send-date/><mode-of-payment payment-type=\"deposit\"><deposit-account>"
              "<account-no>28000001</account-no></deposit-account></mode-of-payment>"
              "<payment-reference-id>Ref&#13;&#10;2</payment-reference-id></header><detail>"
              "<fees procedure=\"JQ\"><document-id><country>JQ</country><doc-number>"
                  + jq.toUtf8()
                  + "</doc-number><kind>application</kind></document-id><file-reference-id>R&#10;1&#9;x"
                    "</file-reference-id><owner>Line one&#13;&#10;line two</owner><fee><type-of-fee>001</type-of-fee>"
                    "<fee-sub-amount>137.5</fee-sub-amount><fee-factor>1</fee-factor><fee-total-amount>137.5"
                    "</fee-total-amount></fee></fees></detail><trailer><mode-of-payment payment-type=\"deposit\">"
                    "<deposit-account><account-no>28000001</account-no></deposit-account></mode-of-payment>"
                    "<batch-pay-total-amount currency=\"\">137.5</batch-pay-total-amount><total-records>1"
                    "</total-records></trailer></batch-payment>\n");
    TMainDocument original(QString(), templateFile);
    {
        RecordingNotifier notifier;
        original.LoadFromFile(batchFile);
        ASSERT_TRUE(notifier.texts().isEmpty()) << qPrintable(notifier.texts().join('\n'));
    }
    ASSERT_EQ(original.PaymentCount(), 1);
    // After loading, the references are real control characters in the document.
    ASSERT_EQ(original.GetPayment(0)->FileReference, QStringLiteral("R\n1\tx"));

    QString message;
    const QString csv = path(QStringLiteral("breaks.csv"));
    ASSERT_EQ(ExportCsv(original, csv, message), 0);
    const QStringList csvLines = fileLines(readFile(csv));
    // Header plus one row: no line break inside a field may split a CSV row.
    ASSERT_EQ(csvLines.size(), 2) << qPrintable(csvLines.join('\n'));
    const TImportRun fromCsv = import(csv, true);
    ASSERT_EQ(fromCsv.result, 0) << qPrintable(fromCsv.log.join('\n'));
    auto read = openResult();
    ASSERT_EQ(read->PaymentCount(), 1);
    EXPECT_EQ(read->GetPayment(0)->FileReference, QStringLiteral("R 1 x"));
    // CR and LF each became one blank, giving two blanks between the words.
    EXPECT_EQ(read->GetPayment(0)->OwnerName, QStringLiteral("Line one  line two"));
    // Releases the opened result before the diskette import writes result.xml again.
    read.reset();

    const QString disk = path(QStringLiteral("breaks.txt"));
    ASSERT_EQ(ExportDiskette(original, disk, message), 0);
    const QStringList diskLines = fileLines(readFile(disk));
    // Header plus one detail line, each 182 characters, as fileLines dropped the CR.
    ASSERT_EQ(diskLines.size(), 2);
    for (const QString &line : diskLines)
        EXPECT_EQ(line.size(), 182) << qPrintable(line);
    const TImportRun fromDisk = import(disk, false);
    ASSERT_EQ(fromDisk.result, 0) << qPrintable(fromDisk.log.join('\n'));
    read = openResult();
    ASSERT_EQ(read->PaymentCount(), 1);
    // After the diskette round trip the file reference keeps its tab, while the CR LF in the
    // payment reference became two blanks.
    EXPECT_EQ(read->GetPayment(0)->FileReference, QStringLiteral("R 1\tx"));
    EXPECT_EQ(read->PaymentReference, QStringLiteral("Ref  2"));
}

// A batch file of one JQ-style payment with `number` under `procedure`.
QByteArray singlePaymentBatch(const QByteArray &procedure, const QByteArray &number, const QByteArray &owner = "O")
{
    // Builds one payment under fee 001 at 137.5 with the given procedure, number and owner,
    // declared for the current DTD.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE batch-payment SYSTEM \"batch-payment-v2-00.dtd\">\n"
           "<batch-payment dtd-version=\"\" date-produced=\"\" ro=\"\"><header><sender><name>S</name>"
           "<registered-number/></sender><send-date/><mode-of-payment payment-type=\"deposit\"><deposit-account>"
           "<account-no>28000001</account-no></deposit-account></mode-of-payment><payment-reference-id>R"
           "</payment-reference-id></header><detail><fees procedure=\""
           + procedure + "\"><document-id><country>JQ</country><doc-number>" + number
           + "</doc-number><kind>application</kind></document-id><file-reference-id>F</file-reference-id><owner>"
           + owner
           + "</owner><fee><type-of-fee>001</type-of-fee><fee-sub-amount>137.5</fee-sub-amount><fee-factor>1"
             "</fee-factor><fee-total-amount>137.5</fee-total-amount></fee></fees></detail><trailer>"
             "<mode-of-payment payment-type=\"deposit\"><deposit-account><account-no>28000001</account-no>"
             "</deposit-account></mode-of-payment><batch-pay-total-amount currency=\"\">137.5"
             "</batch-pay-total-amount><total-records>1</total-records></trailer></batch-payment>\n";
}

// What the program writes it can read: every batch that opens saves to a file
// that opens with the same content, and every import that reports success
// wrote a batch that opens without a message.
TEST_F(CsvDisketteTest, WhatOpensSavesToWhatOpensAndWhatImportsOpens)
{
    const QString jq = validJQ(QStringLiteral("01234567"));
    const struct {
        const char *name;
        QByteArray batch;
        // The number as the document shows it after opening; the value "JQ" marks a case whose
        // number is not compared.
        const char *number; // as opened, or nullptr when opening refuses it
    } batches[] = {
        {"six-digit serial before 2004", singlePaymentBatch("PCT", "PCT/XY2003/012345"), "PCT/XY2003/012345"},
        {"five-digit serial before 2004", singlePaymentBatch("PCT", "PCT/XY03/12345"), "PCT/XY2003/12345"},
        {"six-digit serial from 2004", singlePaymentBatch("PCT", "PCT/XY2004/012345"), "PCT/XY2004/012345"},
        {"unrecognised PCT form", singlePaymentBatch("PCT", "PCT.XY2004/012345"), nullptr},
        {"PCT form of 13 characters", singlePaymentBatch("PCT", "PCT/XY03/012345"), nullptr},
        {"JQ number", singlePaymentBatch("JQ", jq.toUtf8()), "JQ"},
    };
    for (const auto &c : batches) {
        SCOPED_TRACE(c.name);
        const QString file = input(QStringLiteral("open.xml"), c.batch);
        TMainDocument first(QString(), templateFile);
        RecordingNotifier notifier;
        first.LoadFromFile(file);
        // A refused number gives exactly one notice and leaves the document without payments.
        if (!c.number) {
            ASSERT_EQ(notifier.texts().size(), 1);
            EXPECT_TRUE(notifier.texts().first().startsWith(QStringLiteral("Please check the application number: ")))
                << qPrintable(notifier.texts().first());
            EXPECT_EQ(first.PaymentCount(), 0);
            continue;
        }
        ASSERT_TRUE(notifier.texts().isEmpty()) << qPrintable(notifier.texts().join('\n'));
        ASSERT_EQ(first.PaymentCount(), 1);
        if (QByteArray(c.number) != "JQ") {
            EXPECT_EQ(first.GetPayment(0)->AppNumber, QString::fromLatin1(c.number));
        }
        // Controls a batch cannot hold; after saving and reopening each is expected as a blank.
        first.GetPayment(0)->OwnerName = QStringLiteral("Owner\x0B with\x01 controls");
        const QString saved = path(QStringLiteral("saved.xml"));
        ASSERT_TRUE(first.SaveToFile(saved, true));
        EXPECT_TRUE(xmllintValid(saved, dtdDir));
        TMainDocument second(QString(), templateFile);
        // The notifier is still the one created before the first load, so the check after it
        // covers the reopening as well.
        second.LoadFromFile(saved);
        ASSERT_TRUE(notifier.texts().isEmpty()) << qPrintable(notifier.texts().join('\n'));
        // Set to the expected text so expectSamePayments compares the reopened owner with the
        // blanked form.
        first.GetPayment(0)->OwnerName = QStringLiteral("Owner  with  controls");
        expectSamePayments(first, second, true);
    }

    const QString replaced = MessageText(QStringLiteral("A character that a batch file cannot hold was replaced by a blank."));
    const struct {
        const char *name;
        bool isCsv;
        QByteArray content;
        bool succeeds;
        const char *owner; // of the opened result, when it succeeds
        // A value of -1 means the replaced-character warning must be absent from the log.
        int warnedLine;     // the line named for a replaced character, or -1
    } imports[] = {
        {"bad publication number", true,
         Windows1252::encode(QStringLiteral("UP;%1;JQ123456;R;O;;001;137.5;1;137.5\r\n").arg(jq)), false, nullptr, -1},
        {"good publication number", true,
         Windows1252::encode(QStringLiteral("UP;%1;JQ1234567;R;O;;001;137.5;1;137.5\r\n").arg(jq)), true, "O", -1},
        {"control in a quoted owner", true,
         Windows1252::encode(QStringLiteral("JQ;%1;;R;\"Own\x0B" "er\";;001;137.5;1;137.5\r\n").arg(jq)), true,
         "Own er", 1},
        {"unrecognised PCT form", true,
         "PCT;PCT.XY2004/012345;;R;O;;001;137.5;1;137.5\r\n", false, nullptr, -1},
        {"fee code that is no integer", true,
         Windows1252::encode(QStringLiteral("JQ;%1;;R;O;;0x1;137.5;1;137.5\r\n").arg(jq)), false, nullptr, -1},
        {"diskette fee code that is no integer", false,
         DisketteLines::HeaderLine(QDate(2026, 1, 15), QStringLiteral("REF"), QStringLiteral("28000001")) + "\r\n"
             + DisketteLines::DetailLine(1, QString(), jq, QStringLiteral("R"), 13750).replace(15, 3, "0;5") + "\r\n",
         false, nullptr, -1},
        {"diskette line without a fee code", false,
         DisketteLines::HeaderLine(QDate(2026, 1, 15), QStringLiteral("REF"), QStringLiteral("28000001")) + "\r\n"
             + DisketteLines::DetailLine(1, QString(), jq, QStringLiteral("R"), 13750).replace(15, 3, "   ") + "\r\n",
         true, "", -1},
        {"control in a diskette file reference", false,
         DisketteLines::HeaderLine(QDate(2026, 1, 15), QStringLiteral("REF"), QStringLiteral("28000001")) + "\r\n"
             + DisketteLines::DetailLine(1, QString(), jq, QStringLiteral("R\x01" "1"), 13750) + "\r\n",
         true, "", 1},
    };
    for (const auto &c : imports) {
        SCOPED_TRACE(c.name);
        const QString file = input(c.isCsv ? QStringLiteral("in.csv") : QStringLiteral("in.txt"), c.content);
        const TImportRun run = import(file, c.isCsv, 1);
        EXPECT_EQ(run.result == 0, c.succeeds) << qPrintable(run.log.join('\n'));
        // Checks in both directions: the warning appears exactly when the case names a line for
        // it.
        EXPECT_EQ(run.log.contains(ImportWarningLine(replaced, file, c.warnedLine)), c.warnedLine >= 0)
            << qPrintable(run.log.join('\n'));
        if (!c.succeeds)
            continue;
        EXPECT_TRUE(xmllintValid(result, dtdDir));
        const auto read = openResult();
        EXPECT_TRUE(openMessages.isEmpty()) << qPrintable(openMessages.join('\n'));
        ASSERT_EQ(read->PaymentCount(), 1);
        // Each successful import must also open with no message.
        EXPECT_EQ(read->GetPayment(0)->OwnerName, QString::fromLatin1(c.owner));
    }
}
