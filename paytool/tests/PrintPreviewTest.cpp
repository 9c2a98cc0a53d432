/*
 * Tests the print preview, which saves a batch copy, transforms it with the print stylesheet into
 * an HTML page in the per-run temporary folder, removes the staged files and opens the page
 * through a replaceable shell handler. The tests record shown messages with RecordingNotifier and
 * opened URLs with the handler. The first part checks the language file name and the shell error
 * texts. The middle part runs the whole preview on the installed program: locales, labels,
 * failures and refused temporary folders. The last part runs TransformForPrint alone with
 * stylesheets that try to read or write outside the print folder, comparing output bytes with
 * xsltproc.
 */
#include "PrintPreview.h"

#include "DisplayLanguage.h"
#include "FileUtils.h"
#include "KnownFolders.h"
#include "MainDocument.h"
#include "MLTranslate.h"
#include "MainIniStorage.h"
#include "NumberLocales.h"
#include "PaytoolFixtures.h"
#include "PrintTransform.h"
#include "ProgramGlobals.h"
#include "RecordingNotifier.h"
#include "RegionalSettings.h"
#include "ShellError.h"
#include "ShellOpen.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include <unistd.h>

namespace {

using namespace PaytoolFixtures;
using TestFiles::entriesOf;
using TestFiles::readFile;
using TestFiles::writeFile;

// Shared by the error table and by the broken-stylesheet test, where this is the second message
// shown because no page was made.
const QString NotFound = QStringLiteral("The specified file was not found.");

// ---------------------------------------------------------------------------
// The language file name and the shell error table.

struct LangCase {
    // The stylesheet path handed in, the language code, and the language file name expected back.
    const char *style;
    const char *language;
    const char *expected;
};

TEST(PrintLanguageFileNameTest, StylesheetNameWithoutExtensionAndLowerCasedLanguage)
{
    // The folder and ".xslt" are dropped, and "_" plus the lower-cased language and ".xml" are
    // added: "/opt/print/batch-payment.xslt" with "DE" gives "batch-payment_de.xml". A brace in
    // the path does not matter.
    const LangCase cases[] = {
        {"/tmp/{X}/batch-payment.xslt", "de", "batch-payment_de.xml"},
        {"batch.xslt", "fr", "batch_fr.xml"},
        {"/opt/print/batch-payment.xslt", "DE", "batch-payment_de.xml"},
    };
    for (const LangCase &c : cases)
        EXPECT_EQ(PrintLanguageFileName(QString::fromUtf8(c.style), QString::fromUtf8(c.language)),
                  QString::fromUtf8(c.expected))
            << c.style << " " << c.language;
}

TEST(ShowShellErrorTest, EachCodeShowsItsMessageAndSuccessShowsNothing)
{
    const QString couldNotOpen = QStringLiteral("The specified file could not be opened.");
    // Codes 11, 28, 29, 30 and 32 share the could-not-open text. Code 33, ShellOpen::Success, 1
    // and -1 show no message at all.
    const QList<QPair<int, QString>> cases = {
        {0, QStringLiteral("The operating system is out of memory or resources.")},
        {2, NotFound},
        {3, QStringLiteral("The specified path was not found.")},
        {5, QStringLiteral("The operating system denied access to the specified file.")},
        {8, QStringLiteral("There was not enough memory to complete the operation.")},
        {11, couldNotOpen},
        {26, QStringLiteral("A sharing violation occurred.")},
        {27, QStringLiteral("The filename association is incomplete or invalid.")},
        {28, couldNotOpen},
        {29, couldNotOpen},
        {30, couldNotOpen},
        {31, QStringLiteral("There is no application associated with the given filename extension.")},
        {32, couldNotOpen},
        {33, QString()},
        {ShellOpen::Success, QString()},
        {1, QString()},
        {-1, QString()},
    };
    for (const auto &[code, text] : cases) {
        // A fresh notifier for each code, so each case sees only the texts that this
        // ShowShellError call produced.
        RecordingNotifier notifier;
        ShowShellError(code);
        EXPECT_EQ(notifier.texts(), text.isEmpty() ? QStringList() : QStringList{text}) << code;
    }
}

// ---------------------------------------------------------------------------
// The whole preview on the installed program, in the real per-run folder.

class PrintPreviewTest : public InstalledProgramTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the settings store exists before the DTD and template
        // folders are written into it.
        InstalledProgramTest::SetUp();
        useDtdDir(installedDir() + QStringLiteral("/dtd"));
        MainIniStorage().TemplateDir = TestEnvironment::freshDir(QStringLiteral("templates"));
        tempDir = GetRunTempDir();
        // The run folder must contain a brace, so every preview test also exercises paths with
        // '{'.
        ASSERT_TRUE(tempDir.contains(u'{'));
        // Starts each test from an emptied run folder, so the folder-listing checks see only this
        // preview's files.
        DeleteDirTree(tempDir, false);
        // The handler records each URL instead of launching anything, and reports success.
        ShellOpen::setHandler([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        // An empty file name and the installed template; the document must keep that empty name
        // after a preview.
        document = std::make_unique<TMainDocument>(QString(),
                                                   installedDir() + QStringLiteral("/templates/20260101_t.xml"));
        document->SenderName = QStringLiteral("Müller & Partner");
        document->DepositAccount = QStringLiteral("28000001");
        document->PaymentReference = QStringLiteral("REF-77");
        TPayment &payment = *document->AddPayment();
        payment.AppNumber = validJQ(QStringLiteral("24123456"));
        payment.Procedure = QStringLiteral("JQ");
        payment.OwnerName = QStringLiteral("Nordlicht Optics");
        selectFee(payment, "001e", 1);
        selectFee(payment, "002", 1);
    }

    void TearDown() override
    {
        // Cleared before the document and the base TearDown, because the handler captures this
        // fixture and must not outlive it.
        ShellOpen::setHandler({});
        document.reset();
        InstalledProgramTest::TearDown();
    }

    // Runs the preview with the document's own save as the batch copy.
    QStringList preview()
    {
        RecordingNotifier notifier;
        // The callback's return value tells the preview whether the batch copy was written; a
        // false return ends the preview before anything is staged.
        TPrintPreview(*document, tempDir).Run(QStringLiteral("20260110.xml"), [this](const QString &file) {
            return document->SaveToFile(file, true);
        });
        return notifier.texts();
    }

    // Concatenated directly, so this relies on tempDir ending with a separator; the page takes the
    // batch copy's base name with ".html".
    QString html() const { return tempDir + QStringLiteral("20260110.html"); }

    // A copy of the installed print folder whose stylesheet is `style`.
    void useStylesheet(const QByteArray &style)
    {
        const QString dir = TestEnvironment::freshDir(QStringLiteral("print"));
        // The whole installed print folder is copied first, so the label files and the image stay
        // and only the stylesheet differs.
        CopyFilesByMask(QStringLiteral("*"), installedDir() + QStringLiteral("/print"), dir, nullptr);
        writeFile(dir + QStringLiteral("/batch-payment.xslt"), style);
        MainIniStorage().PrintXSLT = dir + QStringLiteral("/batch-payment.xslt");
    }

    QString tempDir;
    QList<QUrl> opened;
    std::unique_ptr<TMainDocument> document;
};

TEST_F(PrintPreviewTest, PageInTheBracedRunFolderShowsTemplateDescriptionsAndLabels)
{
    // A German user: German labels, and German descriptions in the template copy.
    MainIniStorage().Language = QStringLiteral("de");
    // The settings language picks the page's labels, and MLCurrentLanguage picks the template
    // descriptions. The guard restores English even when an assertion leaves early.
    MLCurrentLanguage = DisplayLanguage::German;
    const auto english = qScopeGuard([] { MLCurrentLanguage = DisplayLanguage::English; });
    EXPECT_EQ(preview(), QStringList());
    ASSERT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(html())});
    const QString page = QString::fromUtf8(readFile(html()));
    // 001e costs 287.5: the template's second fee of code 001, matched by amount.
    EXPECT_TRUE(page.contains(QStringLiteral("Anmeldegebühr - Einreichung auf Papier"))) << qPrintable(page);
    // The other fee of code 001 must not be chosen, which shows the match went by amount and not
    // by code alone.
    EXPECT_FALSE(page.contains(QStringLiteral("Online-Einreichung")));
    EXPECT_TRUE(page.contains(QStringLiteral("Recherchengebühr")));
    EXPECT_TRUE(page.contains(QStringLiteral("Anmeldenummer")));
    // The ampersand of the sender name appears escaped in the page source.
    EXPECT_TRUE(page.contains(QStringLiteral("Müller &amp; Partner")));
    EXPECT_TRUE(page.contains(QStringLiteral("src=\"print-image.png\"")));
    // The document stays on its own (empty) file name.
    EXPECT_EQ(document->FileName, QString());
}

// The texts of the page's number cells, in page order: per fee its amount,
// quantity and total, then the batch total and the number of payments.
QStringList numberCells(const QString &page)
{
    // The capture is lazy and the blanks around it are excluded, so "<td class=\"number\"> 1
    // </td>" yields "1" and an empty cell yields "".
    static const QRegularExpression cell(QStringLiteral("<td class=\"number\">\\s*([^<]*?)\\s*</td>"));
    QStringList texts;
    for (auto match = cell.globalMatch(page); match.hasNext();)
        texts.append(match.next().captured(1));
    return texts;
}

// What a reader of the page sees: tags dropped, blanks merged.
QString shownText(const QString &page)
{
    QString text = page;
    // Only tags are removed; entities stay, so checks on this text look for "&amp;".
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return text.simplified();
}

TEST_F(PrintPreviewTest, MoneyShowsAsInTheWindowsAndTheAccountBesideItsHolder)
{
    // 1520.129 per unit: the windows cut money to cents, 1,520.12 and 4,560.38.
    selectFee(*document->GetPayment(0), "002", 3, "1520.129");
    // Entries are "number=holder"; only the entry whose number matches the document's account
    // gives the holder shown.
    MainIniStorage().DepAccounts = {QStringLiteral("28000000=Other"), QStringLiteral("28000001=Nord & Süd GmbH")};
    MainIniStorage().Language = QStringLiteral("en");
    // Resets the regional settings even if an ASSERT below stops the test.
    const auto defaults = qScopeGuard([] { TRegionalSettings::ResetToDefaults(); });
    const struct {
        QChar decimal, thousands;
        QStringList cells;
    } cases[] = {
        {u'.', u',', {"287.50", "1", "287.50", "1,520.12", "3", "4,560.38", "4,847.88", "1"}},
        {u',', u'.', {"287,50", "1", "287,50", "1.520,12", "3", "4.560,38", "4.847,88", "1"}},
        {u',', QChar(), {"287,50", "1", "287,50", "1520,12", "3", "4560,38", "4847,88", "1"}},
    };
    for (const auto &c : cases) {
        // A fresh settings object per case, so the previous case's separators cannot carry over.
        TRegionalSettings regional;
        regional.DecimalSeparator = c.decimal;
        regional.ThousandSeparator = c.thousands;
        TRegionalSettings::SetCurrent(regional);
        ASSERT_EQ(preview(), QStringList());
        const QString page = QString::fromUtf8(readFile(html()));
        EXPECT_EQ(numberCells(page), c.cells) << qPrintable(page);
        EXPECT_TRUE(shownText(page).contains(QStringLiteral("Deposit account 28000001 Nord &amp; Süd GmbH")))
            << qPrintable(shownText(page));
    }

    // The German page: its label, the same holder.
    TRegionalSettings::ResetToDefaults();
    MainIniStorage().Language = QStringLiteral("de");
    ASSERT_EQ(preview(), QStringList());
    EXPECT_TRUE(shownText(QString::fromUtf8(readFile(html())))
                    .contains(QStringLiteral("Laufendes Konto 28000001 Nord &amp; Süd GmbH")));
    MainIniStorage().Language = QStringLiteral("en");

    // An account that the settings do not know shows its number alone.
    MainIniStorage().DepAccounts.clear();
    ASSERT_EQ(preview(), QStringList());
    // With no known holder, the account number is followed directly by the next label.
    EXPECT_TRUE(shownText(QString::fromUtf8(readFile(html()))).contains(QStringLiteral("Deposit account 28000001 Payment reference")));
}

namespace {

struct PageRow {
    const char *locale;
    QStringList cells;
};

// Joins the whole-preview setup with one PageRow parameter per instance.
class PrintPageOfLocale : public PrintPreviewTest, public ::testing::WithParamInterface<PageRow>
{
};

} // namespace

// The page shows money as the windows do under the same locale; the batch
// copy it is made from carries that locale's decimal separator.
TEST_P(PrintPageOfLocale, MoneyInTheLocaleSeparators)
{
    // The number locale holds until the scope object is destroyed at the end of the test.
    USE_NUMBER_LOCALE(scope, GetParam().locale);
    MainIniStorage().Language = QStringLiteral("en");
    ASSERT_EQ(preview(), QStringList());
    const QString page = QString::fromUtf8(readFile(html()));
    EXPECT_EQ(numberCells(page), GetParam().cells) << qPrintable(page);
}

// Fee 002 keeps its template amount of 1,520 here, so the total is 1,807.50. The French row groups
// thousands with a narrow no-break space.
INSTANTIATE_TEST_SUITE_P(
    Locales, PrintPageOfLocale,
    ::testing::Values(PageRow{NumberLocales::CUtf8, {"287.50", "1", "287.50", "1,520.00", "1", "1,520.00", "1,807.50", "1"}},
                      PageRow{NumberLocales::EnUs, {"287.50", "1", "287.50", "1,520.00", "1", "1,520.00", "1,807.50", "1"}},
                      PageRow{NumberLocales::DeDe, {"287,50", "1", "287,50", "1.520,00", "1", "1.520,00", "1.807,50", "1"}},
                      PageRow{NumberLocales::FrFr,
                              {"287,50", "1", "287,50", QString::fromUtf8("1\u202F520,00"), "1",
                               QString::fromUtf8("1\u202F520,00"), QString::fromUtf8("1\u202F807,50"), "1"}}),
    NumberLocales::RowName<PageRow>);

TEST(PrintMoneyTest, NegativeAndTinyAmountsAndTextsThatAreNoNumber)
{
    TestEnvironment::install();
    const QString dir = TestEnvironment::freshDir(QStringLiteral("money")) + u'/';
    CopyFilesByMask(QStringLiteral("*"), installedDir() + QStringLiteral("/print"), dir, nullptr);
    // Builds one fee element with the given unit amount and total, the quantity always 1.
    auto fee = [](const char *amount, const char *total) {
        return QByteArray("<fee><type-of-fee>001</type-of-fee><fee-sub-amount>") + amount
               + "</fee-sub-amount><fee-factor>1</fee-factor><fee-total-amount>" + total + "</fee-total-amount></fee>";
    };
    // The batch total uses a comma as decimal separator and has four decimals, so the page must
    // both read it and cut it to cents.
    writeFile(dir + QStringLiteral("batch.xml"),
              "<batch-payment><header/><detail><fees>" + fee("-137.5", "-0.001") + fee("0.0049", "")
                  + fee("abc", "12") + "</fees></detail><trailer><batch-pay-total-amount>1234567890,9999"
                  "</batch-pay-total-amount><total-records>1</total-records></trailer></batch-payment>");
    // A bare template with no fees, so the page has no descriptions to look up.
    writeFile(dir + QStringLiteral("template.xml"), "<fees/>");
    const TPrintTransformResult result =
        TransformForPrint(dir + QStringLiteral("batch.xml"), dir + QStringLiteral("template.xml"),
                          QStringLiteral("batch-payment_en.xml"), dir + QStringLiteral("batch.html"),
                          dir + QStringLiteral("batch-payment.xslt"));
    ASSERT_TRUE(result.Written) << qPrintable(result.ErrorText());
    // -137.5 shows as -137.50, while -0.001, 0.0049 and 1,234,567,890.9999 are cut to 0.00, 0.00
    // and 1,234,567,890.99. An empty total stays empty, "abc" passes through unchanged, and 12
    // becomes 12.00.
    EXPECT_EQ(numberCells(QString::fromUtf8(readFile(dir + QStringLiteral("batch.html")))),
              QStringList({"-137.50", "1", "0.00", "0.00", "1", "", "abc", "1", "12.00", "1,234,567,890.99", "1"}));
}

TEST_F(PrintPreviewTest, OnlyThePageAndTheImageStayInTheRunFolder)
{
    preview();
    // The batch copy and any other staged file are gone after a normal run.
    EXPECT_EQ(entriesOf(tempDir), (QStringList{QStringLiteral("20260110.html"), QStringLiteral("print-image.png")}));
}

TEST_F(PrintPreviewTest, StagedFilesAreRemovedWhenAStepRaises)
{
    // The exception leaves preview() itself, and the staged files must still be removed on the way
    // out.
    ShellOpen::setHandler([](const QUrl &) -> bool { throw std::runtime_error("shell failed"); });
    EXPECT_THROW(preview(), std::runtime_error);
    EXPECT_EQ(entriesOf(tempDir), (QStringList{QStringLiteral("20260110.html"), QStringLiteral("print-image.png")}));
}

TEST_F(PrintPreviewTest, BrokenStylesheetNeverOpensTheEarlierPage)
{
    ASSERT_EQ(preview(), QStringList());
    ASSERT_EQ(opened.size(), 1);
    // The stylesheet is cut off inside an open element, so it cannot be parsed.
    useStylesheet("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                  "<xsl:template match=\"/\"><html>");
    const QStringList shown = preview();
    // First the processor's error text, then the not-found message, because no page exists to
    // open.
    ASSERT_EQ(shown.size(), 2) << qPrintable(shown.join(u'|'));
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("XSLProcessor:\n"))) << qPrintable(shown.at(0));
    EXPECT_TRUE(shown.at(0).endsWith(QStringLiteral("XmlObjModel:\n"))) << qPrintable(shown.at(0));
    EXPECT_EQ(shown.at(1), NotFound);
    EXPECT_EQ(opened.size(), 1);
    // The page from the first run is removed, so the older, good page is never shown for this
    // failed run.
    EXPECT_FALSE(QFileInfo::exists(html()));
}

TEST_F(PrintPreviewTest, UnwrittenCopyEndsThePreviewBeforeAnythingIsStaged)
{
    RecordingNotifier notifier;
    // A copy callback that returns false: no message, an empty run folder and nothing opened.
    TPrintPreview(*document, tempDir).Run(QStringLiteral("20260110.xml"), [](const QString &) { return false; });
    EXPECT_EQ(notifier.texts(), QStringList());
    EXPECT_EQ(entriesOf(tempDir), QStringList());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PrintPreviewTest, NoHandlerForThePageGivesTheAssociationMessage)
{
    // A handler that returns false counts as having no associated application.
    ShellOpen::setHandler([](const QUrl &) { return false; });
    EXPECT_EQ(preview(),
              QStringList{QStringLiteral("There is no application associated with the given filename extension.")});
}

TEST_F(PrintPreviewTest, MissingLabelIsReportedOnceAndShownInEnglish)
{
    QByteArray style = readFile(installedDir() + QStringLiteral("/print/batch-payment.xslt"));
    useStylesheet(style);
    const QString german = QFileInfo(MainIniStorage().PrintXSLT).path() + QStringLiteral("/batch-payment_de.xml");
    QByteArray labels = readFile(german);
    // Empties the German owner label in the copied print folder only, leaving the installed file
    // untouched.
    labels.replace("<label key=\"owner\">Anmelder / Inhaber</label>", "<label key=\"owner\"></label>");
    writeFile(german, labels);
    MainIniStorage().Language = QStringLiteral("de");

    const QStringList shown = preview();
    ASSERT_EQ(shown.size(), 1);
    // One message names the missing key once. The page falls back to the English label for it,
    // while the other labels stay German.
    EXPECT_EQ(shown.at(0).count(QStringLiteral("\"owner\"")), 1) << qPrintable(shown.at(0));
    const QString page = QString::fromUtf8(readFile(html()));
    EXPECT_TRUE(page.contains(QStringLiteral("Applicant / proprietor")));
    EXPECT_TRUE(page.contains(QStringLiteral("Anmeldenummer")));
    EXPECT_EQ(opened.size(), 1);
}

// Another user may have made the private temporary folder first (it lies
// in the shared /tmp without XDG_RUNTIME_DIR): the preview names the folder it
// refuses and why, and writes nothing.
TEST_F(PrintPreviewTest, ARefusedTemporaryFolderIsNamedWithTheReason)
{
    const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    // Restores the runtime folder variable whatever case fails.
    const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", runtimeBefore); });
    const QString runtime = TestEnvironment::freshDir(QStringLiteral("runtime"));
    const QString base = runtime + QStringLiteral("/Brenvik");
    const QString own = TestEnvironment::freshDir(QStringLiteral("own"));
    const struct {
        const char *name;
        std::function<bool()> make;
        QString reason;
    } cases[] = {
        {"another user's", [&] { return QDir().mkdir(base) && ::chown(QFile::encodeName(base).constData(), 65534, 65534) == 0; },
         QStringLiteral("it belongs to another user")},
        {"open to others", [&] { return QDir().mkdir(base) && QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther); },
         QStringLiteral("other users have access to it")},
        {"a link", [&] { return QFile::link(own, base); }, QStringLiteral("it is not a folder")},
        {"in a folder that is not there", [&] { return qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime + QStringLiteral("/gone"))); },
         QStringLiteral("it cannot be created")},
    };
    for (const auto &c : cases) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        // Each case removes both a link or file and a folder left by the one before.
        QFile::remove(base);
        QDir(base).removeRecursively();
        if (!c.make()) {
            // Only root can give a folder to another user.
            EXPECT_NE(::geteuid(), 0u) << c.name;
            continue;
        }
        // The folder the message must name, built from the variable as the case left it.
        const QString folder = QFileInfo(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/Brenvik")).filePath();
        // Every refused folder makes privateTempBase return empty rather than a path.
        EXPECT_EQ(KnownFolders::privateTempBase(), QString()) << c.name;
        RecordingNotifier notifier;
        // An empty run folder makes the preview look the folder up itself, and the save callback
        // must never be reached.
        TPrintPreview(*document, QString()).Run(QStringLiteral("20260110.xml"), [](const QString &) {
            ADD_FAILURE() << "a copy was saved";
            return false;
        });
        EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("The temporary folder %1 cannot be used: %2.").arg(folder, c.reason)})
            << c.name;
    }
    EXPECT_TRUE(opened.isEmpty());
}

// ---------------------------------------------------------------------------
// TransformForPrint alone, with stylesheets that try to reach beyond the
// print folder.

class PrintTransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::install();
        root = TestEnvironment::freshDir(QStringLiteral("transform"));
        // The working folder has braces in its name, so the transform is checked on such paths.
        dir = root + QStringLiteral("/{5A1B-77}/");
        outside = root + QStringLiteral("/outside/");
        QDir().mkpath(dir);
        QDir().mkpath(outside);
        // A file outside the working folder, whose text must never turn up in any output or
        // message.
        writeFile(outside + QStringLiteral("secret.xml"), "<secret>top secret</secret>");
        writeFile(dir + QStringLiteral("batch.xml"), "<batch-payment><header/></batch-payment>");
        writeFile(dir + QStringLiteral("template.xml"), "<fees><fee><text>Inside</text></fee></fees>");
    }

    // Wraps body in a stylesheet element, with any extra namespace declarations, and runs the
    // transform on the fixture's batch and template. langXml is passed as the language file
    // parameter.
    TPrintTransformResult transform(const QByteArray &body, const QByteArray &extraNamespaces = QByteArray(),
                                    const QString &langXml = QStringLiteral("print_de.xml"))
    {
        writeFile(dir + QStringLiteral("print.xslt"),
                  "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                      + extraNamespaces + ">" + body + "</xsl:stylesheet>");
        return TransformForPrint(dir + QStringLiteral("batch.xml"), dir + QStringLiteral("template.xml"),
                                 langXml, output(), dir + QStringLiteral("print.xslt"));
    }

    QString output() const { return dir + QStringLiteral("batch.html"); }

    // A fully encoded file URL, so paths with braces survive in href and document() arguments.
    static QString fileUrl(const QString &path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

    QString root, dir, outside;
};

TEST_F(PrintTransformTest, ParametersReachTheTemplateCopyInABracedFolder)
{
    writeFile(dir + QStringLiteral("print_de.xml"), "<labels><label>Hallo</label></labels>");
    const TPrintTransformResult result =
        transform("<xsl:param name=\"vFileDefaultTemplateXML\"/><xsl:param name=\"vLangXml\"/>"
                  "<xsl:template match=\"/\"><p><xsl:value-of select=\"document($vFileDefaultTemplateXML)//text\"/>"
                  "|<xsl:value-of select=\"document($vLangXml)//label\"/>|<xsl:value-of select=\"$vLangXml\"/>"
                  "</p></xsl:template>");
    EXPECT_TRUE(result.Written);
    EXPECT_FALSE(result.HasErrorLines()) << qPrintable(result.ErrorText());
    // The template parameter loads the copy in the braced folder. The language parameter both
    // loads its file and comes through as the plain name.
    EXPECT_TRUE(readFile(output()).contains("<p>Inside|Hallo|print_de.xml</p>")) << readFile(output()).constData();
}

TEST_F(PrintTransformTest, ParameterQuotesAreTakenLiterally)
{
    const TPrintTransformResult result =
        transform("<xsl:param name=\"vLangXml\"/><xsl:template match=\"/\"><p><xsl:value-of select=\"$vLangXml\"/>"
                  "</p></xsl:template>",
                  QByteArray(), QStringLiteral("it's \"x\".xml"));
    EXPECT_TRUE(result.Written) << qPrintable(result.ErrorText());
    EXPECT_TRUE(readFile(output()).contains("<p>it's \"x\".xml</p>")) << readFile(output()).constData();
}

TEST_F(PrintTransformTest, XslDocumentAndExslDocumentWriteNothing)
{
    // Both elements, each aimed inside the folder, outside it, and into a folder that does not
    // exist. Every run must write nothing, create no folder and report an error.
    for (const QByteArray &element : {QByteArray("xsl:document"), QByteArray("exsl:document")}) {
        for (const QString &target : {dir + QStringLiteral("written.html"), outside + QStringLiteral("written.html"),
                                      outside + QStringLiteral("new/written.html")}) {
            const TPrintTransformResult result =
                transform("<xsl:template match=\"/\"><" + element + " href=\"" + fileUrl(target).toUtf8()
                              + "\"><p>x</p></" + element + "><p>done</p></xsl:template>",
                          "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\"");
            EXPECT_FALSE(QFileInfo::exists(target)) << element.constData() << " " << qPrintable(target);
            EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("new")));
            EXPECT_FALSE(result.Written) << element.constData();
            EXPECT_FALSE(result.ProcessorErrors.isEmpty()) << element.constData();
        }
    }
}

TEST_F(PrintTransformTest, DocumentFromTheNetworkMakesNoConnection)
{
    QTcpServer server;
    // A listening local server records whether the transform tried to connect.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/labels.xml";
    const TPrintTransformResult result =
        transform("<xsl:template match=\"/\"><p><xsl:value-of select=\"document('" + url + "')\"/></p></xsl:template>");
    // Events are processed and the server then waits 200 ms, so a late connection attempt would
    // still be seen.
    QCoreApplication::processEvents();
    EXPECT_FALSE(server.waitForNewConnection(200));
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_FALSE(result.ProcessorErrors.isEmpty());
}

TEST_F(PrintTransformTest, FilesOutsideThePrintFolderAreRefused)
{
    // Through a file URL, a plain path, a relative climb and a symbolic link
    // that lies inside but points outside.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("secret.xml"), dir + QStringLiteral("link.xml")));
    for (const QString &reference : {fileUrl(outside + QStringLiteral("secret.xml")), outside + QStringLiteral("secret.xml"),
                                     QStringLiteral("../outside/secret.xml"), QStringLiteral("link.xml")}) {
        // The output is removed each time, so a page from an earlier reference cannot hide a leak.
        QFile::remove(output());
        const TPrintTransformResult result = transform(
            "<xsl:template match=\"/\"><p><xsl:value-of select=\"document('" + reference.toUtf8() + "')\"/></p></xsl:template>");
        EXPECT_FALSE(readFile(output()).contains("top secret")) << qPrintable(reference);
        EXPECT_TRUE(result.ProcessorErrors.join(u'\n').contains(QStringLiteral("Refused to load")))
            << qPrintable(reference) << qPrintable(result.ErrorText());
    }
}

TEST_F(PrintTransformTest, ImportFromOutsideThePrintFolderIsRefused)
{
    writeFile(outside + QStringLiteral("evil.xslt"),
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:template match=\"/\"><p>evil</p></xsl:template></xsl:stylesheet>");
    const TPrintTransformResult result =
        transform("<xsl:import href=\"" + fileUrl(outside + QStringLiteral("evil.xslt")).toUtf8() + "\"/>");
    EXPECT_FALSE(result.Written);
    EXPECT_FALSE(QFileInfo::exists(output()));
    EXPECT_TRUE(result.ProcessorErrors.join(u'\n').contains(QStringLiteral("Refused to load"))) << qPrintable(result.ErrorText());
}

TEST_F(PrintTransformTest, ExternalEntitiesContributeNothing)
{
    // An external entity both in the batch and in a file loaded by document(); the page is still
    // written, but without the secret's text.
    const QByteArray doctype = "<!DOCTYPE batch-payment [<!ENTITY secret SYSTEM \""
                               + fileUrl(outside + QStringLiteral("secret.xml")).toUtf8() + "\">]>";
    writeFile(dir + QStringLiteral("batch.xml"), doctype + "<batch-payment><header>&secret;</header></batch-payment>");
    writeFile(dir + QStringLiteral("labels.xml"), "<!DOCTYPE labels [<!ENTITY secret SYSTEM \""
                                                      + fileUrl(outside + QStringLiteral("secret.xml")).toUtf8()
                                                      + "\">]><labels>&secret;</labels>");
    const TPrintTransformResult result =
        transform("<xsl:template match=\"/\"><p><xsl:copy-of select=\"/\"/>|<xsl:value-of select=\"/\"/>|"
                  "<xsl:copy-of select=\"document('labels.xml')\"/></p></xsl:template>");
    EXPECT_TRUE(QFileInfo::exists(output()));
    EXPECT_FALSE(readFile(output()).contains("top secret")) << readFile(output()).constData();
    EXPECT_FALSE(result.ErrorText().contains(QStringLiteral("top secret")));
}

TEST_F(PrintTransformTest, FailedRunLeavesAnEarlierOutputAlone)
{
    writeFile(output(), "earlier page");
    // The message with terminate="yes" stops the run after output has begun, and the earlier page
    // must survive untouched.
    const TPrintTransformResult result =
        transform("<xsl:template match=\"/\"><p>x</p><xsl:message terminate=\"yes\">Stop here</xsl:message></xsl:template>");
    EXPECT_FALSE(result.Written);
    EXPECT_EQ(readFile(output()), QByteArray("earlier page"));
    EXPECT_TRUE(result.ProcessorErrors.contains(QStringLiteral("Stop here"))) << qPrintable(result.ErrorText());
}

// The page is written straight into its file: the same bytes as xsltproc
// writes, in each output method and encoding a stylesheet may ask for.
TEST_F(PrintTransformTest, PageBytesAreXsltprocsInEveryOutputForm)
{
    writeFile(dir + QStringLiteral("batch.xml"),
              "<batch-payment><owner>M\xC3\xBCller &amp; S\xC3\xB6hne \xE2\x82\xAC &lt;x&gt;</owner></batch-payment>");
    const QByteArray body = "<xsl:template match=\"/\"><html><head><title>t</title></head><body><p class=\"a\">"
                            "<xsl:value-of select=\"//owner\"/></p><br/><table><tr><td>1</td></tr></table></body></html>"
                            "</xsl:template>";
    // The last, empty entry leaves the output method to the default.
    const QByteArray outputs[] = {
        "<xsl:output method=\"html\" encoding=\"UTF-8\" indent=\"yes\" doctype-public=\"-//W3C//DTD HTML 4.01//EN\"/>",
        "<xsl:output method=\"html\" encoding=\"ISO-8859-1\"/>",
        "<xsl:output method=\"xml\" encoding=\"UTF-8\" indent=\"yes\"/>",
        "<xsl:output method=\"xml\" encoding=\"ISO-8859-1\"/>",
        "<xsl:output method=\"text\" encoding=\"UTF-8\"/>",
        "",
    };
    for (const QByteArray &output : outputs) {
        SCOPED_TRACE(output.constData());
        const TPrintTransformResult result = transform(output + body);
        ASSERT_TRUE(result.Written) << qPrintable(result.ErrorText());
        QProcess xsltproc;
        // The same stylesheet and batch run through xsltproc, without network or validation; the
        // two files must be equal byte for byte.
        xsltproc.start(QStringLiteral("xsltproc"),
                       {QStringLiteral("--nonet"), QStringLiteral("--novalid"), QStringLiteral("-o"),
                        dir + QStringLiteral("xsltproc.html"), dir + QStringLiteral("print.xslt"),
                        dir + QStringLiteral("batch.xml")});
        ASSERT_TRUE(xsltproc.waitForFinished(30000));
        ASSERT_EQ(xsltproc.exitCode(), 0) << xsltproc.readAllStandardError().constData();
        EXPECT_EQ(readFile(this->output()), readFile(dir + QStringLiteral("xsltproc.html")));
    }
}

TEST_F(PrintTransformTest, UnwritablePageIsReportedAndNotWritten)
{
    writeFile(root + QStringLiteral("/plain-file"), "not a folder");
    writeFile(dir + QStringLiteral("print.xslt"),
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:template match=\"/\"><p>x</p></xsl:template></xsl:stylesheet>");
    // The page would lie beneath a plain file, so its folder can never be created.
    const QString page = root + QStringLiteral("/plain-file/batch.html");
    const TPrintTransformResult result =
        TransformForPrint(dir + QStringLiteral("batch.xml"), dir + QStringLiteral("template.xml"),
                          QStringLiteral("print_de.xml"), page, dir + QStringLiteral("print.xslt"));
    EXPECT_FALSE(result.Written);
    ASSERT_EQ(result.ProcessorErrors.size(), 1) << qPrintable(result.ErrorText());
    EXPECT_TRUE(result.ProcessorErrors.first().startsWith(QStringLiteral("Cannot write %1: ").arg(page)))
        << qPrintable(result.ErrorText());
}

TEST_F(PrintTransformTest, UnparsedBatchIsReportedAsObjectModelErrorAndNotApplied)
{
    // The header element is never closed, so the batch cannot be parsed and the stylesheet is
    // never applied.
    writeFile(dir + QStringLiteral("batch.xml"), "<batch-payment><header></batch-payment>");
    const TPrintTransformResult result = transform("<xsl:template match=\"/\"><p>x</p></xsl:template>");
    EXPECT_FALSE(result.Written);
    EXPECT_FALSE(QFileInfo::exists(output()));
    ASSERT_FALSE(result.ObjectModelErrors.isEmpty());
    EXPECT_TRUE(result.ObjectModelErrors.at(0).startsWith(QStringLiteral("batch.xml line 1: ")))
        << qPrintable(result.ObjectModelErrors.at(0));
    EXPECT_TRUE(result.ProcessorErrors.isEmpty()) << qPrintable(result.ErrorText());
    // ErrorText puts both section headings first, then the object-model lines, each ending with a
    // newline.
    EXPECT_EQ(result.ErrorText(), QStringLiteral("XSLProcessor:\nXmlObjModel:\n") + result.ObjectModelErrors.join(u'\n')
                                      + u'\n');
}

TEST_F(PrintTransformTest, MissingBatchShowsTheParseMessageAndTheListsStayEmpty)
{
    // With no batch file, neither error list gets lines, but ShowPrintTransformErrors still shows
    // one parse message.
    QFile::remove(dir + QStringLiteral("batch.xml"));
    const TPrintTransformResult result = transform("<xsl:template match=\"/\"><p>x</p></xsl:template>");
    EXPECT_FALSE(result.Written);
    EXPECT_FALSE(result.HasErrorLines()) << qPrintable(result.ErrorText());
    RecordingNotifier notifier;
    ShowPrintTransformErrors(result);
    ASSERT_EQ(notifier.texts().size(), 1);
    EXPECT_TRUE(notifier.texts().at(0).startsWith(QStringLiteral("An error occurred while parsing the document: ")));
}

} // namespace
