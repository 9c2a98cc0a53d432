// The installed data files checked against real peers: every DTD with xmllint
// (a sample it must accept and samples it must refuse for a stated reason), the
// shipped templates and filters, the print stylesheet with its language files
// and image, the grid pictures, the programs' icon and the manuals, all read
// from the program folder where the build puts them beside the programs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include "TestEnvironment.h"

namespace {

// Each wait on a tool (start, finish, and the wait after a kill) is bounded by this many
// milliseconds, so a hung tool fails its test instead of stalling the run.
constexpr int kProcessTimeoutMs = 30000;

// BRENVIK_PROGRAM_DIR must be a string literal macro; every installed-data check resolves its
// paths from it.
QString programDir() { return QStringLiteral(BRENVIK_PROGRAM_DIR); }
QString installedDtdDir() { return programDir() + QStringLiteral("/dtd"); }
QString fixture(const QString &name)
{
    // The path is built by literal concatenation, so BRENVIK_SOURCE_DIR must also expand to a
    // string literal. Fixtures are read from the source tree, not from the program folder.
    return QStringLiteral(BRENVIK_SOURCE_DIR "/data/tests/fixtures/") + name;
}

// Outcome of one tool run. started false means the program could not be launched, for example when
// it is not on the PATH. exitCode stays -1 after a timeout or a crash, so only a normal exit can
// ever compare equal to 0.
struct ToolResult {
    bool started = false;
    int exitCode = -1;
    QString output;
};

ToolResult runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Merging the channels lets stderr, where xmllint and xsltproc write their complaints, land in
    // output. The tests can then require an empty output as well as exit code 0.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolResult result;
    result.started = process.waitForStarted(kProcessTimeoutMs);
    if (!result.started)
        return result;
    if (!process.waitForFinished(kProcessTimeoutMs)) {
        // After a timeout the process is killed and waited for again, so it has ended before this
        // returns. The output is replaced by a fixed note, and exitCode keeps -1.
        process.kill();
        process.waitForFinished(kProcessTimeoutMs);
        result.output = QStringLiteral("timed out");
        return result;
    }
    // A crash counts as -1 even if Qt reports some exit code, so a crashed validator never passes
    // as exit 0.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Read only after the process has finished, so this holds everything both merged channels
    // produced.
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

// Validates a file against the DTD its DOCTYPE names, looked up among the
// installed DTDs only.
ToolResult xmllintValid(const QString &file)
{
    // --path makes the DOCTYPE's bare system id resolve in the installed dtd folder. --nonet
    // forbids fetching it from anywhere else, and --noout keeps the document itself out of the
    // output, leaving only complaints.
    return runTool(QStringLiteral("xmllint"),
                   {QStringLiteral("--valid"), QStringLiteral("--noout"), QStringLiteral("--nonet"),
                    QStringLiteral("--path"), installedDtdDir(), file});
}

struct DtdCase {
    // A file name under the fixtures folder, resolved by fixture().
    const char *fixture;
    // Whether xmllint must accept the sample. For accepted samples the reason text is left empty
    // and is not read.
    bool valid;
    // A piece of xmllint's complaint, so that a sample fails for its reason
    // and not because, say, its DTD could not be found.
    const char *reason;
};

// Lets googletest name each parameterised case by its fixture file in failure messages, instead of
// dumping the struct's bytes.
void PrintTo(const DtdCase &c, std::ostream *os) { *os << c.fixture; }

class DtdSampleTest : public ::testing::TestWithParam<DtdCase> {};

TEST_P(DtdSampleTest, XmllintAgrees)
{
    const DtdCase &c = GetParam();
    const QString file = fixture(QString::fromLatin1(c.fixture));
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    const ToolResult result = xmllintValid(file);
    ASSERT_TRUE(result.started) << "xmllint could not be started";
    if (c.valid) {
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
        // Requiring empty output means a sample that passes with warnings still fails.
        EXPECT_TRUE(result.output.isEmpty()) << result.output.toStdString();
    } else {
        EXPECT_NE(result.exitCode, 0) << "accepted, but must be refused";
        // This rules out a refusal that only happened because the DTD could not be loaded. A
        // sample must be refused for the broken rule it was written to break.
        EXPECT_FALSE(result.output.contains(QStringLiteral("failed to load external entity")))
            << result.output.toStdString();
        EXPECT_TRUE(result.output.contains(QString::fromLatin1(c.reason)))
            << "expected \"" << c.reason << "\" in:\n" << result.output.toStdString();
    }
}

// Each accepted sample is paired with variants that each break one rule. The reason is a substring
// of xmllint's message, so the test depends on that message's wording.
const DtdCase kDtdCases[] = {
    // Batch, current form: the tree the batch document writes, three
    // procedures, a unitary patent with its publication, countries, a send date.
    {"batch-current.xml", true, ""},
    {"batch-current-no-procedure.xml", false, "does not carry attribute procedure"},
    {"batch-current-empty-procedure.xml", false, "not among the enumerated set"},
    {"batch-current-no-owner.xml", false, "Element fees content does not follow the DTD"},
    // Batch, older form: what the import writes when the current form refuses it.
    {"batch-older.xml", true, ""},
    {"batch-older-with-procedure.xml", false, "No declaration for attribute procedure"},
    // Template, current form, and the print preview's copy of it.
    {"template-current.xml", true, ""},
    {"template-copy.xml", true, ""},
    {"template-current-countries-in-fee.xml", false, "Element fees content does not follow the DTD"},
    {"template-current-half-texts.xml", false, "Element fee content does not follow the DTD"},
    // Template, older form.
    {"template-older.xml", true, ""},
    {"template-older-with-states.xml", false, "No declaration for element states"},
    {"template-older-reduction-attribute.xml", false, "No declaration for attribute reduction"},
    // Fee filters.
    {"filters.xml", true, ""},
    {"filters-bad-mark.xml", false, "not among the enumerated set"},
    {"filters-unnamed.xml", false, "does not carry attribute name"},
    {"filters-wrong-root.xml", false, "root and DTD name do not match"},
};

// Each array entry becomes its own test under the Dtds prefix, so one bad sample does not hide the
// others.
INSTANTIATE_TEST_SUITE_P(Dtds, DtdSampleTest, ::testing::ValuesIn(kDtdCases));

TEST(InstalledDataTest, EveryDtdIsInstalledBesideTheProgram)
{
    // Both the current (v2-00) and the older DTD of each document kind must be present, because
    // older files on disk still name the older ones.
    for (const char *name : {"batch-payment-v2-00.dtd", "batch-payment.dtd",
                             "batch-payment-template-v2-00.dtd", "batch-payment-template.dtd",
                             "filters.dtd"})
        EXPECT_TRUE(QFileInfo::exists(installedDtdDir() + QLatin1Char('/') + QLatin1String(name)))
            << name;
}

QStringList installedFiles(const QString &folder, const QString &mask)
{
    // The folder is relative to the program folder. A folder that is missing yields an empty list
    // rather than an error.
    const QDir dir(programDir() + QLatin1Char('/') + folder);
    QStringList paths;
    // Regular files only, sorted by name, so failures come out in a stable order.
    for (const QString &name : dir.entryList({mask}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

TEST(InstalledDataTest, ShippedTemplatesAndFiltersAreValid)
{
    QStringList files = installedFiles(QStringLiteral("templates"), QStringLiteral("*.xml"))
                        + installedFiles(QStringLiteral("filters"), QStringLiteral("*.xml"));
    // A lower bound on the count, so an empty or missing folder cannot pass the loop below by
    // checking nothing.
    ASSERT_GE(files.size(), 4);
    for (const QString &file : files) {
        const ToolResult result = xmllintValid(file);
        ASSERT_TRUE(result.started);
        EXPECT_EQ(result.exitCode, 0) << file.toStdString() << "\n" << result.output.toStdString();
    }
}

TEST(InstalledDataTest, FilterSamplesAreTheFilesTheProgramReads)
{
    // These two exact names must exist in the installed filters folder, apart from whatever else
    // it holds.
    for (const char *name : {"admin-filters.xml", "user-filters.xml"})
        EXPECT_TRUE(QFileInfo::exists(programDir() + QStringLiteral("/filters/") + QLatin1String(name)))
            << name;
}

// What a fee template file holds, as far as the checks below need it.
struct TemplateSummary {
    // The system id from the DOCTYPE, which tells which DTD generation the template claims.
    QString doctypeSystemId;
    // Text of a date element directly under document-id.
    QString date;
    // Text of a type-of-fee element directly under states, kept apart from the fees' own codes.
    QString designationCode;
    // type-of-fee texts of the fees, as a set, so repeated codes collapse.
    QSet<QString> feeCodes;
    // actual-type-of-fee texts; comparing the set's size with fees reveals duplicates or fees
    // without one.
    QSet<QString> feeIds;
    int fees = 0;
    bool hasReduction = false;
    bool hasReadOnly = false;
    bool hasDualSelected = false;
    // toInt() gives 0 for an absent or non-numeric attribute, so such fees never raise this
    // maximum.
    int maxDefaultQuantity = 0;
    int states = 0;
    // Countries under states that have three distinct non-empty child elements whose names start
    // with text.
    int statesWithAllNames = 0;
    QStringList dualStates;
};

// Reads a template in one streaming pass. A stack of open element names tells each element's
// parent. Any failure to open or parse gives an all-default summary, so the checks that follow
// fail on their fields rather than on a crash.
TemplateSummary summarize(const QString &path)
{
    TemplateSummary summary;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return summary;
    QXmlStreamReader xml(&file);
    QStringList open;
    QSet<QString> countryTexts;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isDTD()) {
            summary.doctypeSystemId = xml.dtdSystemId().toString();
        } else if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            // The parent is taken before the current name is pushed, so for <fee><type-of-fee> the
            // parent of type-of-fee is fee.
            const QString parent = open.isEmpty() ? QString() : open.last();
            open << name;
            if (name == QLatin1String("fee")) {
                ++summary.fees;
                const auto attributes = xml.attributes();
                summary.hasReduction |= attributes.value(QLatin1String("reduction")) == QLatin1String("yes");
                summary.hasReadOnly |= attributes.value(QLatin1String("read-only")) == QLatin1String("yes");
                summary.hasDualSelected |=
                    attributes.value(QLatin1String("dual-selected")) == QLatin1String("yes");
                summary.maxDefaultQuantity =
                    std::max(summary.maxDefaultQuantity,
                             attributes.value(QLatin1String("default-quantity")).toInt());
            } else if (name == QLatin1String("country") && parent == QLatin1String("states")) {
                // Each country under states starts a fresh set of text names, so names from one
                // country never count toward the next.
                ++summary.states;
                countryTexts.clear();
            } else if (name != QLatin1String("country")
                       && (parent == QLatin1String("fee") || parent == QLatin1String("states")
                           || parent == QLatin1String("country")
                           || parent == QLatin1String("document-id"))) {
                // readElementText() consumes through the matching end tag, so that end event never
                // reaches the isEndElement branch. The name is popped here instead. A child
                // element inside one of these would raise a reader error and empty the whole
                // summary. Trace: <fee><type-of-fee>005</type-of-fee></fee> pushes fee, reads
                // "005" into feeCodes, pops type-of-fee here, and pops fee at its end tag.
                const QString text = xml.readElementText();
                open.removeLast();
                if (parent == QLatin1String("document-id") && name == QLatin1String("date"))
                    summary.date = text;
                else if (parent == QLatin1String("fee") && name == QLatin1String("type-of-fee"))
                    summary.feeCodes << text;
                else if (parent == QLatin1String("fee") && name == QLatin1String("actual-type-of-fee"))
                    summary.feeIds << text;
                else if (parent == QLatin1String("states") && name == QLatin1String("type-of-fee"))
                    summary.designationCode = text;
                else if (parent == QLatin1String("country") && name == QLatin1String("dual-country-code"))
                    summary.dualStates << text;
                else if (parent == QLatin1String("country") && name.startsWith(QLatin1String("text"))
                         && !text.isEmpty()) {
                    // The set ignores repeats. The count rises only at the moment a third distinct
                    // name arrives, so a country with text1, text1, text2 does not count, and a
                    // fourth name does not count it twice.
                    countryTexts << name;
                    if (countryTexts.size() == 3)
                        ++summary.statesWithAllNames;
                }
            }
        } else if (xml.isEndElement()) {
            open.removeLast();
        }
    }
    // A well-formedness error anywhere discards everything gathered so far.
    if (xml.hasError())
        summary = TemplateSummary();
    return summary;
}

TEST(InstalledDataTest, CurrentTemplateIsInForceFromTheFirstOfJanuary2026)
{
    // The template file name carries the in-force date that the test then expects in document-id.
    const QString path = programDir() + QStringLiteral("/templates/20260101_t.xml");
    ASSERT_TRUE(QFileInfo::exists(path));
    const TemplateSummary t = summarize(path);
    EXPECT_EQ(t.doctypeSystemId, QStringLiteral("batch-payment-template-v2-00.dtd"));
    EXPECT_EQ(t.date, QStringLiteral("20260101"));
    for (const char *code : {"001", "002", "005", "033", "034", "035"})
        EXPECT_TRUE(t.feeCodes.contains(QLatin1String(code))) << code;
    EXPECT_EQ(t.designationCode, QStringLiteral("005"));
    EXPECT_TRUE(t.hasReduction);
    EXPECT_TRUE(t.hasReadOnly);
    EXPECT_TRUE(t.hasDualSelected);
    // More than 1 means at least one fee defaults to a quantity above the usual single item.
    EXPECT_GT(t.maxDefaultQuantity, 1);
    EXPECT_GE(t.states, 12);
    // Every state must have all three names, not just most of them.
    EXPECT_EQ(t.statesWithAllNames, t.states);
    // Exactly one state is marked dual, in this order-sensitive list.
    EXPECT_EQ(t.dualStates, QStringList{QStringLiteral("CH")});
    // Fee IDs are what filters and batches refer to: no two fees share one.
    EXPECT_EQ(t.feeIds.size(), t.fees);
}

TEST(InstalledDataTest, OlderTemplateNamesTheOlderDtd)
{
    const QString path = programDir() + QStringLiteral("/templates/20240401_t.xml");
    ASSERT_TRUE(QFileInfo::exists(path));
    const TemplateSummary t = summarize(path);
    // The older template must keep naming the older DTD, or validation would apply the current
    // rules to it.
    EXPECT_EQ(t.doctypeSystemId, QStringLiteral("batch-payment-template.dtd"));
    EXPECT_EQ(t.date, QStringLiteral("20240401"));
    EXPECT_TRUE(t.feeCodes.contains(QStringLiteral("005")));
}

TEST(InstalledDataTest, FilterSamplesNameFeesOfTheCurrentTemplate)
{
    // Filters are checked against actual-type-of-fee values (feeIds), not against type-of-fee
    // codes.
    const TemplateSummary t = summarize(programDir() + QStringLiteral("/templates/20260101_t.xml"));
    for (const QString &path : installedFiles(QStringLiteral("filters"), QStringLiteral("*.xml"))) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        int codes = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            // Every code element at any depth counts, whatever its parent.
            if (xml.isStartElement() && xml.name() == QLatin1String("code")) {
                const QString id = xml.readElementText();
                EXPECT_TRUE(t.feeIds.contains(id)) << path.toStdString() << ": " << id.toStdString();
                ++codes;
            }
        }
        EXPECT_FALSE(xml.hasError()) << path.toStdString();
        // A filter file that names no fee would pass the loop unchecked, so at least one code is
        // required.
        EXPECT_GT(codes, 0) << path.toStdString();
    }
}

// Shared by the load, distinctness and regeneration checks below, so adding a grid picture here
// adds it to all three.
const char *const kGridPictures[] = {"3_check",         "3_uncheck",       "3_check_title",
                                     "3_uncheck_title", "always_selected", "always_selected_empty"};

TEST(InstalledDataTest, GridPicturesLoadAsSmallPngs)
{
    for (const char *name : kGridPictures) {
        const QString path = programDir() + QStringLiteral("/img/") + QLatin1String(name)
                             + QStringLiteral(".png");
        QImage image;
        ASSERT_TRUE(image.load(path, "PNG")) << path.toStdString();
        // Each picture must be exactly 13 by 13 pixels and carry an alpha channel.
        EXPECT_EQ(image.size(), QSize(13, 13)) << name;
        EXPECT_TRUE(image.hasAlphaChannel()) << name;
    }
}

TEST(InstalledDataTest, TheRowsCheckBoxesAreClearInsideSoASelectedRowShowsThemAsTheyAre)
{
    // The grid inverts a selected row's picture: only a clear inside keeps
    // an empty box empty there (an opaque white one turns black).
    for (const char *name : {"3_check", "3_uncheck"}) {
        QImage image;
        ASSERT_TRUE(image.load(programDir() + QStringLiteral("/img/") + QLatin1String(name) + QStringLiteral(".png")));
        // Converted so that pixel() returns true alpha whatever format the PNG was stored in, for
        // example indexed.
        image = image.convertToFormat(QImage::Format_ARGB32);
        // A corner of the inside, away from the tick.
        EXPECT_EQ(qAlpha(image.pixel(2, 10)), 0) << name;
        // The opposite inner corner on the same row, also clear.
        EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0) << name;
        // The middle of the left edge must be fully opaque, so the box outline still shows.
        EXPECT_EQ(qAlpha(image.pixel(0, 6)), 255) << name << ": the border";
    }
}

TEST(InstalledDataTest, GridPicturesAreDistinct)
{
    QSet<QByteArray> seen;
    for (const char *name : kGridPictures) {
        QFile file(programDir() + QStringLiteral("/img/") + QLatin1String(name) + QStringLiteral(".png"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        // Raw file bytes are compared, so only byte-identical files are caught; two pictures that
        // merely look alike with different encodings pass.
        EXPECT_FALSE(seen.contains(bytes)) << name << " looks like another picture";
        seen << bytes;
    }
}

TEST(InstalledDataTest, CommittedPicturesAreWhatTheScriptDraws)
{
    // The script draws into this folder, and only the drawn copies are compared against the
    // committed files.
    const QString out = TestEnvironment::freshDir(QStringLiteral("grid-images"));
    const ToolResult result = runTool(
        QStringLiteral("python3"),
        {QStringLiteral(BRENVIK_SOURCE_DIR "/scripts/draw-grid-images.py"), out});
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    // Pixels, not bytes: another zlib may compress the same picture differently.
    auto expectCommitted = [&out](const char *name, const QString &folder) {
        // ASSERT inside this void lambda only leaves the lambda, so one unloadable picture still
        // lets the other names be checked.
        const QString file = QLatin1String(name) + QStringLiteral(".png");
        QImage drawn;
        QImage committed;
        ASSERT_TRUE(drawn.load(out + QLatin1Char('/') + file, "PNG")) << name;
        ASSERT_TRUE(committed.load(folder + file, "PNG")) << name;
        EXPECT_EQ(drawn, committed) << name << " is stale: run the script";
    };
    // Grid pictures are compared with the source tree's copies, not the installed ones.
    for (const char *name : kGridPictures)
        expectCommitted(name, QStringLiteral(BRENVIK_SOURCE_DIR "/data/img/"));
    // The data-list grid's own pictures, built into the controls.
    for (const char *name : {"ASC", "DESC", "RIGHT"}) {
        // Besides matching the script, these pictures must be 16 by 16 with alpha.
        expectCommitted(name, QStringLiteral(BRENVIK_SOURCE_DIR "/controls/images/"));
        const QImage committed(QStringLiteral(BRENVIK_SOURCE_DIR "/controls/images/") + QLatin1String(name)
                               + QStringLiteral(".png"));
        EXPECT_EQ(committed.size(), QSize(16, 16)) << name;
        EXPECT_TRUE(committed.hasAlphaChannel()) << name;
    }
}

TEST(InstalledDataTest, ManualPerLanguageIsWellFormedHtml)
{
    for (const char *language : {"en", "de", "fr"}) {
        const QString path = programDir() + QStringLiteral("/help/manual_") + QLatin1String(language)
                             + QStringLiteral(".html");
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        const ToolResult result =
            runTool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), path});
        ASSERT_TRUE(result.started);
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
        EXPECT_TRUE(result.output.isEmpty()) << result.output.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Raw bytes are searched for the exact opening <html lang="xx" for each manual's language,
        // so a manual copied under the wrong name fails.
        EXPECT_TRUE(file.readAll().contains(QByteArray("<html lang=\"") + language + '"')) << language;
    }
}

QString printDir() { return programDir() + QStringLiteral("/print"); }

// The keys an xmllint XPath query over `file` lists as key="..." attributes.
QStringList labelKeys(const QString &file)
{
    const ToolResult result =
        runTool(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("//label/@key"), file});
    // An EXPECT in a helper still records a failure against the test that called it.
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    QStringList keys;
    const QRegularExpression attribute(QStringLiteral("key=\"([^\"]*)\""));
    // xmllint prints each matched attribute as key="..."; the capture keeps only the value, in
    // document order.
    for (auto match = attribute.globalMatch(result.output); match.hasNext();)
        keys << match.next().captured(1);
    return keys;
}

TEST(PrintDataTest, PrintFolderHoldsTheStylesheetItsLanguageFilesAndTheImage)
{
    // Hidden files are listed too, so a stray dotfile fails the exact list. The expected names are
    // in sorted order to match QDir::Name.
    EXPECT_EQ(QDir(printDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("batch-payment.xslt"), QStringLiteral("batch-payment_de.xml"),
                           QStringLiteral("batch-payment_en.xml"), QStringLiteral("batch-payment_fr.xml"),
                           QStringLiteral("print-image.png")}));
    // One xmllint run checks the stylesheet and all three language files for well-formedness. A
    // single bad file makes the exit code nonzero.
    const ToolResult result = runTool(QStringLiteral("xmllint"),
                                      {QStringLiteral("--noout"), QStringLiteral("--nonet"),
                                       printDir() + QStringLiteral("/batch-payment.xslt"),
                                       printDir() + QStringLiteral("/batch-payment_en.xml"),
                                       printDir() + QStringLiteral("/batch-payment_de.xml"),
                                       printDir() + QStringLiteral("/batch-payment_fr.xml")});
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_TRUE(result.output.isEmpty()) << result.output.toStdString();
}

TEST(PrintDataTest, EveryLabelTheStylesheetAsksForIsInEachLanguage)
{
    QFile style(printDir() + QStringLiteral("/batch-payment.xslt"));
    ASSERT_TRUE(style.open(QIODevice::ReadOnly));
    QStringList asked;
    // Collects the literal key strings the stylesheet passes, written as name="key"
    // select="'...'". A key built any other way is not seen.
    const QRegularExpression withKey(QStringLiteral("name=\"key\" select=\"'([^']*)'\""));
    for (auto match = withKey.globalMatch(QString::fromUtf8(style.readAll())); match.hasNext();)
        asked << match.next().captured(1);
    // A lower bound, so the comparison cannot pass with both lists empty.
    ASSERT_GE(asked.size(), 15);
    asked.sort();

    for (const char *language : {"en", "de", "fr"}) {
        const QString file = printDir() + QStringLiteral("/batch-payment_") + QLatin1String(language)
                             + QStringLiteral(".xml");
        QStringList keys = labelKeys(file);
        keys.sort();
        // Both lists are sorted before comparing, so order is ignored but counts are not. A key
        // the stylesheet asks for twice must be listed twice in each language file, and every
        // extra label key also fails.
        EXPECT_EQ(keys, asked) << language;
        const ToolResult empty = runTool(QStringLiteral("xmllint"),
                                         {QStringLiteral("--xpath"),
                                          QStringLiteral("count(//label[normalize-space() = ''])"), file});
        // xmllint prints the numeric result of the count expression; trimming drops the trailing
        // newline before comparing with "0".
        EXPECT_EQ(empty.output.trimmed(), QStringLiteral("0")) << language;
    }
}

TEST(PrintDataTest, XsltprocRendersASampleBatchFromABracedFolder)
{
    // The preview's folder is named by a GUID in braces: the template copy
    // must be handed over as an encoded file URL to be found.
    const QString dir = TestEnvironment::freshDir(QStringLiteral("print")) + QStringLiteral("/{0F3A-52C1}/");
    ASSERT_TRUE(QDir().mkpath(dir));
    // All print files are copied beside the stylesheet. vLangXml is given below only as a bare
    // file name, and print-image.png is referenced by the page.
    for (const QString &name : QDir(printDir()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(printDir() + QLatin1Char('/') + name, dir + name)) << name.toStdString();
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("batch-current.xml")), dir + QStringLiteral("batch.xml")));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("template-copy.xml")), dir + QStringLiteral("20260101_t.xml")));
    const QString output = dir + QStringLiteral("batch.html");
    const QString templateUrl =
        QUrl::fromLocalFile(dir + QStringLiteral("20260101_t.xml")).toString(QUrl::FullyEncoded);
    // Checks that the braces really were percent-encoded as %7B and %7D before xsltproc is run.
    ASSERT_TRUE(templateUrl.contains(QStringLiteral("%7B0F3A-52C1%7D")));

    const ToolResult transform = runTool(
        QStringLiteral("xsltproc"),
        {QStringLiteral("--nonet"), QStringLiteral("--novalid"), QStringLiteral("--stringparam"),
         QStringLiteral("vFileDefaultTemplateXML"), templateUrl, QStringLiteral("--stringparam"),
         QStringLiteral("vLangXml"), QStringLiteral("batch-payment_de.xml"), QStringLiteral("-o"), output,
         dir + QStringLiteral("batch-payment.xslt"), dir + QStringLiteral("batch.xml")});
    ASSERT_TRUE(transform.started);
    ASSERT_EQ(transform.exitCode, 0) << transform.output.toStdString();
    // Empty output means the stylesheet raised no messages or warnings while rendering.
    EXPECT_TRUE(transform.output.isEmpty()) << transform.output.toStdString();

    // The rendered page must also pass xmllint's HTML parser without a single complaint.
    const ToolResult html = runTool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), output});
    EXPECT_EQ(html.exitCode, 0) << html.output.toStdString();
    EXPECT_TRUE(html.output.isEmpty()) << html.output.toStdString();

    QFile page(output);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    // German labels come from the chosen language file. "&amp;" checks that the ampersand in the
    // owner's name was escaped in the page.
    for (const char *expected : {"Anmeldenummer", "Zahlungsreferenz", "Müller &amp; Partner Patentanwälte",
                                 // 132.25 in the batch, 132,25 in the template: the same amount.
                                 "Designation fee",
                                 // -1436.62 against -1436.625: the first fee of the code.
                                 "Reduction of the examination fee", "Filing fee", "CH, DE, FR",
                                 // Money as the windows show it, whichever separator the batch has.
                                 "137.50", "690.40", "-1,436.62", "-211.97", "src=\"print-image.png\""})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

TEST(PrintDataTest, PrintImageIsWhatTheScriptDraws)
{
    const QString out = TestEnvironment::freshDir(QStringLiteral("print-image"));
    const ToolResult result = runTool(QStringLiteral("python3"),
                                      {QStringLiteral(BRENVIK_SOURCE_DIR "/scripts/draw-print-image.py"), out});
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    QImage drawn;
    QImage installed;
    ASSERT_TRUE(drawn.load(out + QStringLiteral("/print-image.png"), "PNG"));
    ASSERT_TRUE(installed.load(printDir() + QStringLiteral("/print-image.png"), "PNG"));
    EXPECT_EQ(drawn, installed) << "print-image.png is stale: run the script";
    // The installed image must stay within 4096 bytes on disk.
    EXPECT_LE(QFileInfo(printDir() + QStringLiteral("/print-image.png")).size(), 4096);
}

} // namespace

TEST(InstalledDataTest, HeaderPicturesAreWhatTheScriptDrawsAndFitTheirWindows)
{
    // Drawn pictures are compared with the installed copies, unlike the grid pictures, which are
    // compared in the source tree.
    const QString out = TestEnvironment::freshDir(QStringLiteral("header-images"));
    const ToolResult result = runTool(
        QStringLiteral("python3"),
        {QStringLiteral(BRENVIK_SOURCE_DIR "/scripts/draw-header-images.py"), out});
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    // The About box's header is 89 pixels high; both span their window's client width.
    const struct {
        const char *name;
        QSize size;
    } pictures[] = {{"about-header.png", QSize(400, 89)}, {"support-header.png", QSize(400, 72)}};
    for (const auto &picture : pictures) {
        // A picture that fails to load gives a null image, so the size check fails rather than
        // crashing.
        const QImage drawn(out + QLatin1Char('/') + QLatin1String(picture.name));
        const QImage installed(programDir() + QStringLiteral("/img/") + QLatin1String(picture.name));
        EXPECT_EQ(installed.size(), picture.size) << picture.name;
        EXPECT_EQ(drawn, installed) << picture.name << " is stale: run the script";
    }
}

TEST(InstalledDataTest, ProgramIconIsWhatTheScriptDrawsInEveryThemeSize)
{
    const QString out = TestEnvironment::freshDir(QStringLiteral("program-icon"));
    const ToolResult result =
        runTool(QStringLiteral("python3"), {QStringLiteral(BRENVIK_SOURCE_DIR "/scripts/draw-app-icon.py"), out});
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    const QString installedDir = programDir() + QStringLiteral("/icons/");
    // The sizes of the hicolor theme; beside the programs they are the window icon.
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        // For example, size 48 gives brenviktool-48.png.
        const QString name = QStringLiteral("brenviktool-%1.png").arg(size);
        const QImage installed(installedDir + name);
        // ASSERT here, before any pixel access, so that pixel(size / 2, size / 2) is inside the
        // image. At 16 that is (8, 8).
        ASSERT_EQ(installed.size(), QSize(size, size)) << name.toStdString();
        EXPECT_TRUE(installed.hasAlphaChannel()) << size;
        // Clear outside the tile's rounded corner, opaque inside it.
        EXPECT_EQ(qAlpha(installed.pixel(0, 0)), 0) << size;
        EXPECT_EQ(qAlpha(installed.pixel(size / 2, size / 2)), 255) << size;
        EXPECT_EQ(QImage(out + QLatin1Char('/') + name), installed)
            << name.toStdString() << " is stale: run the script";
    }
    QFile drawnSvg(out + QStringLiteral("/brenviktool.svg"));
    QFile installedSvg(installedDir + QStringLiteral("brenviktool.svg"));
    ASSERT_TRUE(drawnSvg.open(QIODevice::ReadOnly));
    ASSERT_TRUE(installedSvg.open(QIODevice::ReadOnly));
    // The SVG is text, so it is compared byte for byte, while the PNGs are compared by pixels.
    EXPECT_EQ(drawnSvg.readAll(), installedSvg.readAll()) << "brenviktool.svg is stale: run the script";
    const ToolResult wellFormed =
        runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), installedSvg.fileName()});
    // The installed SVG must also be well-formed XML.
    EXPECT_EQ(wellFormed.exitCode, 0) << wellFormed.output.toStdString();
}

TEST(InstalledDataTest, ScalableIconIsThePictureOfThePngs)
{
    // librsvg (what a desktop draws the SVG with) renders the scalable icon in
    // every size; it differs from our PNGs only in how the edges are smoothed.
    const QString out = TestEnvironment::freshDir(QStringLiteral("scalable-icon"));
    const QString installedDir = programDir() + QStringLiteral("/icons/");
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QString rendered = out + QStringLiteral("/%1.png").arg(size);
        // -w and -h force the exact size, so the render can be compared pixel for pixel with the
        // PNG of the same size.
        const ToolResult result = runTool(QStringLiteral("rsvg-convert"),
                                          {QStringLiteral("-w"), QString::number(size), QStringLiteral("-h"),
                                           QString::number(size), QStringLiteral("-o"), rendered,
                                           installedDir + QStringLiteral("brenviktool.svg")});
        ASSERT_TRUE(result.started);
        ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
        // Premultiplied, so that a nearly clear edge pixel counts by what it shows.
        const QImage svg = QImage(rendered).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage png = QImage(installedDir + QStringLiteral("brenviktool-%1.png").arg(size))
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(svg.size(), png.size()) << size;
        // The largest difference in any one channel of any pixel, from 0 to 255. An edge pixel
        // with alpha 200 in one image and 160 in the other contributes 40.
        int worst = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb a = svg.pixel(x, y);
                const QRgb b = png.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        }
        // A bound of 48 out of 255 allows differences in edge smoothing, but not a different shape
        // or colour.
        EXPECT_LE(worst, 48) << size << ": the SVG and the PNG differ in more than their edges";
    }
}
