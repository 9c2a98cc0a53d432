#include "ApplicationLogger.h"
#include "EXmlTextTooLong.h"
#include "Exceptions.h"
#include "XMLManager.h"
#include "XmlNodes.h"

#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

using TestFiles::readFile;
using TestFiles::writeFile;

const QString FixtureDir = QStringLiteral(BRENVIK_SOURCE_DIR "/base/tests/fixtures/xml");

QString fixture(const QString &name)
{
    return FixtureDir + QLatin1Char('/') + name;
}

// xmllint's verdict: --valid follows the file's own DOCTYPE, --dtdvalid
// applies the given DTD as our validation does.
bool xmllintAccepts(const QStringList &arguments)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout")} + arguments);
    EXPECT_TRUE(xmllint.waitForFinished(30000));
    return xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0;
}

// Routes the program's log to a file of this test for its lifetime.
class LogCapture
{
public:
    LogCapture() { StartApplicationLogger(std::make_unique<TApplicationLogger>(m_file)); }
    ~LogCapture() { StopApplicationLogger(); }
    QStringList lines() const
    {
        QStringList result = QString::fromUtf8(readFile(m_file)).split(QStringLiteral("\r\n"));
        result.removeAll(QString());
        return result;
    }

private:
    const QString m_file = TestEnvironment::freshDir(QStringLiteral("xml-log")) + QStringLiteral("/test_ext.log");
};

struct ParseCase {
    const char *file;
    bool result;
    bool documentStays;
    const char *loggedMessage; // part of libxml2's message, or nullptr when nothing is logged
};

void PrintTo(const ParseCase &c, std::ostream *out)
{
    *out << c.file;
}

class ParseXmlFileTest : public ::testing::TestWithParam<ParseCase>
{
};

} // namespace

TEST_P(ParseXmlFileTest, ResultLogAndDocumentAsExpected)
{
    const ParseCase &c = GetParam();
    LogCapture log;
    TXMLManager manager;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(manager.ParseXmlFile(fixture(QString::fromLatin1(c.file)), fixture(QStringLiteral("library.dtd"))),
              c.result);
    EXPECT_LT(timer.elapsed(), 5000) << "loading must fail fast";
    EXPECT_EQ(manager.Document() != nullptr, c.documentStays);
    const QStringList lines = log.lines();
    if (!c.loggedMessage) {
        EXPECT_TRUE(lines.isEmpty()) << qPrintable(lines.join(QLatin1Char('\n')));
        return;
    }
    ASSERT_EQ(lines.size(), 1);
    const QRegularExpression form(QStringLiteral(
        "^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3} L1 "
        "An error occured in TxmlManager\\.ParseXmlFile\\. Message: (.+) $"));
    const QRegularExpressionMatch match = form.match(lines.first());
    ASSERT_TRUE(match.hasMatch()) << qPrintable(lines.first());
    EXPECT_TRUE(match.captured(1).contains(QLatin1String(c.loggedMessage))) << qPrintable(lines.first());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ParseXmlFileTest,
    ::testing::Values(ParseCase{"valid.xml", true, true, nullptr},
                      ParseCase{"malformed.xml", false, false, "Opening and ending tag mismatch: title line 4 and book"},
                      ParseCase{"invalid.xml", false, true, nullptr},
                      ParseCase{"wrong-root.xml", false, true, nullptr},
                      ParseCase{"other-dtd-invalid.xml", false, true, nullptr},
                      ParseCase{"other-dtd-valid.xml", true, true, nullptr},
                      ParseCase{"internal-entity.xml", false, false, "declares entities"},
                      ParseCase{"external-entity.xml", false, false, "declares entities"},
                      ParseCase{"billion-laughs.xml", false, false, "entity reference loop"},
                      ParseCase{"deep-entities.xml", false, false, "declares entities"},
                      ParseCase{"parameter-entity.xml", false, false, "declares entities"},
                      ParseCase{"character-references.xml", true, true, nullptr},
                      ParseCase{"missing.xml", false, false, nullptr}),
    [](const ::testing::TestParamInfo<ParseCase> &info) {
        return QString::fromLatin1(info.param.file).section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('-')).toStdString();
    });

TEST(XMLManager, ValidationAgreesWithXmllint)
{
    struct Case {
        const char *file;
        bool viaDoctype; // the file's DOCTYPE names the fixture DTD itself
    };
    const Case cases[] = {{"valid.xml", true},
                          {"invalid.xml", true},
                          {"wrong-root.xml", true},
                          {"character-references.xml", true},
                          {"other-dtd-invalid.xml", false},
                          {"other-dtd-valid.xml", false}};
    const QString dtd = fixture(QStringLiteral("library.dtd"));
    for (const Case &c : cases) {
        const QString file = fixture(QString::fromLatin1(c.file));
        const bool reference = c.viaDoctype ? xmllintAccepts({QStringLiteral("--valid"), file})
                                            : xmllintAccepts({QStringLiteral("--dtdvalid"), dtd, file});
        TXMLManager manager;
        EXPECT_EQ(manager.ParseXmlFile(file, dtd), reference) << c.file;
    }
}

TEST(XMLManager, MissingFileLeavesNoDocumentEvenAfterALoadedOne)
{
    TXMLManager manager(fixture(QStringLiteral("valid.xml")));
    ASSERT_NE(manager.Document(), nullptr);
    EXPECT_FALSE(manager.ParseXmlFile(fixture(QStringLiteral("no-such.xml"))));
    EXPECT_EQ(manager.Document(), nullptr);
}

TEST(XMLManager, ReadersSeeTextWithoutCommentsAndInstructions)
{
    TXMLManager manager(fixture(QStringLiteral("valid.xml")));
    xmlNodePtr root = XmlNodes::RootElement(manager.Document());
    EXPECT_EQ(XmlNodes::Attribute(root, QStringLiteral("owner")), QStringLiteral("Jürgen Müller"));
    EXPECT_TRUE(XmlNodes::HasAttribute(root, QStringLiteral("owner")));
    EXPECT_FALSE(XmlNodes::HasAttribute(root, QStringLiteral("code")));
    EXPECT_EQ(XmlNodes::Attribute(root, QStringLiteral("code")), QString());
    xmlNodePtr first = XmlNodes::FirstChildElement(root, QStringLiteral("book"));
    EXPECT_EQ(XmlNodes::TextContent(XmlNodes::FirstChildElement(first, QStringLiteral("title"))),
              QStringLiteral("Grüße aus Köln"));
    xmlNodePtr second = XmlNodes::NextSiblingElement(first, QStringLiteral("book"));
    EXPECT_EQ(XmlNodes::TextContent(XmlNodes::FirstChildElement(second, QStringLiteral("title"))),
              QStringLiteral("a < b"));
    EXPECT_EQ(XmlNodes::NextSiblingElement(second, QStringLiteral("book")), nullptr);
    EXPECT_EQ(XmlNodes::FirstChildElement(nullptr, QStringLiteral("book")), nullptr);
}

TEST(XMLManager, PredefinedAndCharacterReferencesReachTheReaders)
{
    TXMLManager manager;
    ASSERT_TRUE(manager.ParseXmlFile(fixture(QStringLiteral("character-references.xml"))));
    xmlNodePtr book = XmlNodes::FirstChildElement(XmlNodes::RootElement(manager.Document()), QStringLiteral("book"));
    EXPECT_EQ(XmlNodes::TextContent(XmlNodes::FirstChildElement(book, QStringLiteral("title"))),
              QStringLiteral("Ostrand & Söhne <1>"));
    EXPECT_EQ(XmlNodes::Attribute(XmlNodes::RootElement(manager.Document()), QStringLiteral("owner")),
              QStringLiteral("\"Zoë\" & 'Ålund'"));
}

TEST(XMLManager, ReferencesToUndeclaredEntitiesContributeNothing)
{
    // Beside an external DTD an undeclared reference is no parse error.
    const QString file = TestEnvironment::freshDir(QStringLiteral("undeclared")) + QStringLiteral("/doc.xml");
    writeFile(file, "<?xml version=\"1.0\"?>\n<!DOCTYPE library SYSTEM \"library.dtd\">\n"
                    "<library owner=\"a&who;b\"><book code=\"A\"><title>before&what;after</title></book></library>\n");
    TXMLManager manager;
    EXPECT_TRUE(manager.ParseXmlFile(file, fixture(QStringLiteral("library.dtd"))));
    xmlNodePtr root = XmlNodes::RootElement(manager.Document());
    EXPECT_EQ(XmlNodes::Attribute(root, QStringLiteral("owner")), QStringLiteral("ab"));
    xmlNodePtr book = XmlNodes::FirstChildElement(root, QStringLiteral("book"));
    EXPECT_EQ(XmlNodes::TextContent(XmlNodes::FirstChildElement(book, QStringLiteral("title"))),
              QStringLiteral("beforeafter"));
}

TEST(XMLManager, ExternalEntityIsNeverOpened)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("external-entity"));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("external-entity.xml")), folder + QStringLiteral("/doc.xml")));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("secret.txt")), folder + QStringLiteral("/secret.txt")));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("library.dtd")), folder + QStringLiteral("/library.dtd")));

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(folder + QStringLiteral("/secret.txt")).constData(),
                                  IN_OPEN | IN_ACCESS),
              0);
    TXMLManager manager;
    EXPECT_FALSE(manager.ParseXmlFile(folder + QStringLiteral("/doc.xml"), folder + QStringLiteral("/library.dtd")));
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the external entity's file was opened";
    ::close(watch);
    EXPECT_EQ(manager.Document(), nullptr);
}

// One large entity referenced many times, in text or in an attribute value,
// would expand to hundreds of megabytes: such a document is refused as it is
// read, before any reader or the validation can expand it.
TEST(XMLManager, EntityBombsAreRefusedBeforeAnythingExpands)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("big-entity"));
    const QByteArray chunk(50 * 1024, 'x');
    const QByteArray head = "<?xml version=\"1.0\"?>\n<!DOCTYPE library [<!ENTITY big \"" + chunk + "\">]>\n";
    const std::pair<const char *, QByteArray> cases[] = {
        {"text", head + "<library><book code=\"A\"><title>" + QByteArray("&big;").repeated(3000)
                     + "</title></book></library>\n"},
        {"attribute", head + "<library owner=\"" + QByteArray("&big;").repeated(3000)
                          + "\"><book code=\"A\"><title>t</title></book></library>\n"},
    };
    for (const auto &[name, content] : cases) {
        const QString file = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".xml");
        writeFile(file, content);
        LogCapture log;
        TXMLManager manager;
        EXPECT_FALSE(manager.ParseXmlFile(file, fixture(QStringLiteral("library.dtd")))) << name;
        EXPECT_EQ(manager.Document(), nullptr) << name;
        const QStringList lines = log.lines();
        ASSERT_EQ(lines.size(), 1) << name;
        EXPECT_TRUE(lines.first().contains(QLatin1String("declares entities"))) << qPrintable(lines.first());
    }
}

TEST(XMLManager, ValidatingAddsTheDoctypeThatSavingWrites)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("add-doctype"));
    writeFile(folder + QStringLiteral("/plain.xml"),
              "<?xml version=\"1.0\"?><library><book code=\"B\"><title>t</title></book></library>");
    TXMLManager manager(folder + QStringLiteral("/plain.xml"));
    ASSERT_NE(manager.Document(), nullptr);
    EXPECT_EQ(xmlGetIntSubset(manager.Document()), nullptr);
    EXPECT_TRUE(manager.ValidateDtd(fixture(QStringLiteral("library.dtd"))));
    const xmlDtdPtr doctype = xmlGetIntSubset(manager.Document());
    ASSERT_NE(doctype, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(doctype->name), "library");
    EXPECT_STREQ(reinterpret_cast<const char *>(doctype->SystemID), "library.dtd");

    manager.SaveXmlFile(folder + QStringLiteral("/saved.xml"));
    const QByteArray saved = readFile(folder + QStringLiteral("/saved.xml"));
    EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE library SYSTEM \"library.dtd\">"))
        << saved.constData();
}

TEST(XMLManager, ValidateDtdEdgeCases)
{
    TXMLManager manager(fixture(QStringLiteral("valid.xml")));
    EXPECT_FALSE(manager.ValidateDtd(fixture(QStringLiteral("no-such.dtd"))));
    EXPECT_FALSE(manager.ValidateDtd(FixtureDir));

    const QString broken = TestEnvironment::freshDir(QStringLiteral("broken-dtd")) + QStringLiteral("/broken.dtd");
    writeFile(broken, "<!ELEMENT library (book+>\n");
    EXPECT_THROW(manager.ValidateDtd(broken), Exception);

    TXMLManager empty;
    try {
        empty.ValidateDtd(fixture(QStringLiteral("library.dtd")));
        FAIL() << "a document without root must raise";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Validation Error: Root not found."));
    }
}

TEST(XMLManager, NewDocumentsRoundTripInUtf8)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("new-document"));
    TXMLManager manager;
    TXmlDocument bare = manager.NewDocument(QStringLiteral("library"), QString());
    EXPECT_EQ(xmlGetIntSubset(bare.get()), nullptr);
    EXPECT_EQ(manager.Document(), nullptr);

    manager.SetDocument(manager.NewDocument(QStringLiteral("library"), QStringLiteral("/some/folder/library.dtd")));
    xmlNodePtr root = XmlNodes::RootElement(manager.Document());
    XmlNodes::SetAttribute(root, QStringLiteral("owner"), QStringLiteral("Zoë & \"Ålund\""));
    xmlNodePtr book = XmlNodes::AppendElement(root, QStringLiteral("book"));
    XmlNodes::SetAttribute(book, QStringLiteral("code"), QStringLiteral("A"));
    XmlNodes::AppendTextElement(book, QStringLiteral("title"), QStringLiteral("Straße <1> € 5"));
    EXPECT_TRUE(manager.ValidateDtd(fixture(QStringLiteral("library.dtd"))));
    const QString file = folder + QStringLiteral("/new.xml");
    manager.SaveXmlFile(file);
    EXPECT_TRUE(xmllintAccepts({QStringLiteral("--dtdvalid"), fixture(QStringLiteral("library.dtd")), file}));

    TXMLManager reader;
    ASSERT_TRUE(reader.ParseXmlFile(file, fixture(QStringLiteral("library.dtd"))));
    xmlNodePtr readRoot = XmlNodes::RootElement(reader.Document());
    EXPECT_EQ(XmlNodes::Attribute(readRoot, QStringLiteral("owner")), QStringLiteral("Zoë & \"Ålund\""));
    EXPECT_EQ(XmlNodes::TextContent(XmlNodes::FirstChildElement(
                  XmlNodes::FirstChildElement(readRoot, QStringLiteral("book")), QStringLiteral("title"))),
              QStringLiteral("Straße <1> € 5"));
}

TEST(XMLManager, FailedSaveRaisesAndLeavesTheOldFileWhole)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("failed-save"));
    TXMLManager manager(fixture(QStringLiteral("valid.xml")));
    writeFile(folder + QStringLiteral("/regular"), "old");
    EXPECT_THROW(manager.SaveXmlFile(folder + QStringLiteral("/regular/below.xml")), Exception);
    EXPECT_EQ(readFile(folder + QStringLiteral("/regular")), QByteArray("old"));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("target")));
    EXPECT_THROW(manager.SaveXmlFile(folder + QStringLiteral("/target")), Exception);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/target")).isDir());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);

    TXMLManager empty;
    EXPECT_NO_THROW(empty.SaveXmlFile(folder + QStringLiteral("/never.xml")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/never.xml")));
}

namespace {

// The DTDs of the streamed-parse tests: the items of the list are streamed.
const char *const CurrentDtd = "<!ELEMENT batch (head, list, tail)>\n"
                               "<!ELEMENT head (#PCDATA)>\n"
                               "<!ELEMENT list (item*)>\n"
                               "<!ELEMENT item (a, b?)>\n"
                               "<!ATTLIST item kind (x|y) #REQUIRED>\n"
                               "<!ELEMENT a (#PCDATA)>\n"
                               "<!ELEMENT b (#PCDATA)>\n"
                               "<!ELEMENT tail EMPTY>\n";
const char *const OlderDtd = "<!ELEMENT batch (head, list, tail)>\n"
                             "<!ELEMENT head (#PCDATA)>\n"
                             "<!ELEMENT list (item*)>\n"
                             "<!ELEMENT item (a)>\n"
                             "<!ELEMENT a (#PCDATA)>\n"
                             "<!ELEMENT tail EMPTY>\n";
// An item of text and elements mixed: its blank text is content.
const char *const MixedDtd = "<!ELEMENT batch (head, list, tail)>\n"
                             "<!ELEMENT head (#PCDATA)>\n"
                             "<!ELEMENT list (item*)>\n"
                             "<!ELEMENT item (#PCDATA|a|b)*>\n"
                             "<!ATTLIST item kind (x|y) #REQUIRED>\n"
                             "<!ELEMENT a (#PCDATA)>\n"
                             "<!ELEMENT b (#PCDATA)>\n"
                             "<!ELEMENT tail EMPTY>\n";
// Leaves of every kind: empty, of element content, of text with a required
// attribute; each item holds some of them.
const char *const LeavesDtd = "<!ELEMENT batch (head, list, tail)>\n"
                              "<!ELEMENT head (#PCDATA)>\n"
                              "<!ELEMENT list (item*)>\n"
                              "<!ELEMENT item (a?, b?, c?)>\n"
                              "<!ATTLIST item kind CDATA #IMPLIED>\n"
                              "<!ELEMENT a EMPTY>\n"
                              "<!ELEMENT b (c?)>\n"
                              "<!ELEMENT c (#PCDATA)>\n"
                              "<!ATTLIST c unit CDATA #REQUIRED>\n"
                              "<!ELEMENT tail EMPTY>\n";
// IDs tie items together across the list.
const char *const IdDtd = "<!ELEMENT batch (head, list, tail)>\n"
                          "<!ELEMENT head (#PCDATA)>\n"
                          "<!ELEMENT list (item*)>\n"
                          "<!ELEMENT item (a)>\n"
                          "<!ATTLIST item id ID #REQUIRED ref IDREF #IMPLIED>\n"
                          "<!ELEMENT a (#PCDATA)>\n"
                          "<!ELEMENT tail EMPTY>\n";

QString batchText(const char *doctype, const char *items, const char *rest = "<tail/>")
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n%1\n<batch><head>h</head>\n<list>\n%2\n</list>%3</batch>\n")
        .arg(QString::fromUtf8(doctype), QString::fromUtf8(items), QString::fromUtf8(rest));
}

// The log lines without their time stamps.
QStringList messages(const LogCapture &log)
{
    QStringList result;
    for (const QString &line : log.lines())
        result.append(line.section(QStringLiteral(" L1 "), 1));
    return result;
}

} // namespace

// A streamed parse must judge, and log, every file as ParseXmlFile does when
// it is called with each DTD in turn until one accepts the file.
TEST(XMLManager, StreamedParseJudgesAndLogsAsParsingWithEachDtdInTurn)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("streamed-parse"));
    const QString current = folder + QStringLiteral("/current.dtd");
    const QString older = folder + QStringLiteral("/older.dtd");
    const QString ids = folder + QStringLiteral("/ids.dtd");
    const QString broken = folder + QStringLiteral("/broken.dtd");
    const QString mixed = folder + QStringLiteral("/mixed.dtd");
    const QString leaves = folder + QStringLiteral("/leaves.dtd");
    writeFile(current, CurrentDtd);
    writeFile(older, OlderDtd);
    writeFile(mixed, MixedDtd);
    writeFile(leaves, LeavesDtd);
    writeFile(ids, IdDtd);
    writeFile(broken, "<!ELEMENT batch (head");
    const char *const doctype = "<!DOCTYPE batch SYSTEM \"current.dtd\">";
    const QString documents[] = {
        batchText(doctype, "<item kind=\"x\"><a>1</a><b>2</b></item>\n<item kind=\"y\"><a>3</a></item>"),
        batchText(doctype, "<item><a>1</a></item><item><a>2</a></item>"),
        batchText(doctype, "<item kind=\"x\"><a>1</a></item><item kind=\"x\"><b>2</b></item>"),
        batchText(doctype, "<item kind=\"z\"><a>1</a></item>"),
        batchText(doctype, "<item kind=\"x\"><a>1</a></item>", "<tail>no text here</tail>"),
        batchText(doctype, "<item kind=\"x\"><a>1</a></item> stray text <item kind=\"x\"><a>2</a></item>"),
        batchText(doctype, "<item kind=\"x\"><a>1</a></item>", "<tail/><list/>"),
        batchText(doctype, "<item kind=\"x\"><a>x&undeclared;y</a></item>"),
        batchText(doctype, "<item kind=\"x\"><a>1</a><!-- note --><?pi data?></item>"),
        batchText("<!DOCTYPE other SYSTEM \"current.dtd\">", "<item kind=\"x\"><a>1</a></item>"),
        batchText("", "<item kind=\"x\"><a>1</a></item>"),
        batchText("<!DOCTYPE batch SYSTEM \"current.dtd\" [<!ELEMENT item ANY>]>", "<item kind=\"x\"><c/></item>"),
        batchText("<!DOCTYPE batch [<!ENTITY e \"v\">]>", "<item kind=\"x\"><a>&e;</a></item>"),
        batchText(doctype, "<item kind=\"x\"><a>1</a></item>", "<tail>"),
        batchText(doctype, "<item id=\"i1\"><a>1</a></item><item id=\"i2\" ref=\"i1\"><a>2</a></item>"),
        batchText(doctype, "<item id=\"i1\"><a>1</a></item><item id=\"i1\"><a>2</a></item>"),
        batchText(doctype, "<item id=\"i1\" ref=\"i9\"><a>1</a></item>"),
        QStringLiteral("<?xml version=\"1.0\"?><batch><head>h</head><list><list><item kind=\"x\"><a>1</a></item>"
                       "</list></list><tail/></batch>"),
        // Blank text where the DTDs allow elements only passes; text, blank
        // CDATA, blanks in an empty element or in a standalone document do not.
        batchText(doctype, "<item kind=\"x\">\t\r\n <a> 1 </a>  <b>\n</b>\n</item>  <item kind=\"y\"> <a/> </item>"),
        batchText(doctype, "<item kind=\"x\">  x <a>1</a></item>"),
        batchText(doctype, "<item kind=\"x\"><a>1</a>  &#65;</item>"),
        batchText(doctype, "<item kind=\"x\">&#32;<a>1</a></item>"),
        batchText(doctype, "<item kind=\"x\"><![CDATA[ ]]><a>1</a></item>"),
        batchText(doctype, "<item kind=\"x\"><a>1</a></item>", "<tail> </tail>"),
        batchText(doctype, "<item kind=\"x\"> <a>1</a> &undeclared; </item>"),
        QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE batch SYSTEM \"current.dtd\">\n"
                       "<batch><head>h</head><list><item kind=\"x\"> <a>1</a></item></list><tail/></batch>"),
        QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE batch SYSTEM \"current.dtd\">\n"
                       "<batch><head>h</head><list><item kind=\"x\"><a>1</a></item></list><tail/></batch>"),
        // The same element with other attributes, values, children or
        // their order in a later item; a comment in an empty element.
        batchText(doctype, "<item kind=\"x\"><a>1</a></item><item><a>2</a></item>"),
        batchText(doctype, "<item kind=\"x\"><a>1</a></item><item kind=\"z\"><a>2</a></item>"),
        batchText(doctype, "<item kind=\"x\"><a>1</a><b>2</b></item><item kind=\"x\"><b>2</b><a>1</a></item>"),
        batchText(doctype, "<item kind=\"x\"><a>1</a><!--c--></item><item kind=\"x\"><a>1</a><?p?><a>2</a></item>"),
        batchText(doctype, "<item kind=\"x\"><a>1</a></item>", "<tail><!--c--></tail>"),
        // The same leaf in one form and then another, in later items.
        batchText(doctype, "<item kind=\"x\"><a/></item><item kind=\"x\"><a>1</a></item>"),
        batchText(doctype, "<item kind=\"x\"><a>1</a></item><item kind=\"x\"><a/></item>"),
        batchText(doctype, "<item kind=\"x\"><a>1</a><b/></item><item kind=\"x\"><a>2</a><b> </b></item>"
                           "<item kind=\"x\"><a>3</a><b>x</b></item>"),
        batchText(doctype, "<item kind=\"x\"><a>1</a><b>x</b></item><item kind=\"x\"><a>2</a><b/></item>"),
        batchText(doctype, "<item><c unit=\"m\">1</c></item><item><c>1</c></item>"),
        batchText(doctype, "<item><b><c unit=\"m\">1</c></b></item><item><b><c unit=\"m\"/></b></item>"),
        QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE batch SYSTEM \"current.dtd\">\n"
                       "<batch><head>h</head><list><item kind=\"x\"><a>1</a><b/></item><item kind=\"x\"><a>1</a>"
                       "<b> </b></item></list><tail/></batch>"),
    };
    const QStringList dtdLists[] = {{current},
                                    {current, older},
                                    {older, current},
                                    {current, QString()},
                                    {folder + QStringLiteral("/missing.dtd"), current},
                                    {broken, older},
                                    {ids},
                                    {current, mixed},
                                    {mixed},
                                    {leaves},
                                    {leaves, current}};
    int number = 0;
    for (const QString &text : documents) {
        const QString file = folder + QStringLiteral("/batch-%1.xml").arg(number++);
        writeFile(file, text.toUtf8());
        for (const QStringList &dtds : dtdLists) {
            int expected = -1;
            QStringList expectedLog;
            {
                LogCapture log;
                for (qsizetype i = 0; i < dtds.size() && expected < 0; ++i) {
                    TXMLManager single;
                    if (single.ParseXmlFile(file, dtds.at(i)))
                        expected = int(i);
                }
                expectedLog = messages(log);
            }
            LogCapture log;
            TXMLManager streamed;
            const int index = streamed.ParseXmlFileStreamed(file, dtds, {"list", "item", [](xmlNodePtr) {}});
            EXPECT_EQ(index, expected) << qPrintable(text) << qPrintable(dtds.join(u' '));
            EXPECT_EQ(messages(log), expectedLog) << qPrintable(text) << qPrintable(dtds.join(u' '));
        }
    }
}

// Blank text between elements is left out of a streamed element only where
// every DTD allows elements alone; a value's blanks, and any text where a
// DTD allows text or no DTD is asked, reach the reader as they are written.
TEST(XMLManager, StreamedParseHandsOutEveryTextAReaderCanSee)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("streamed-texts"));
    const QString current = folder + QStringLiteral("/current.dtd");
    const QString mixed = folder + QStringLiteral("/mixed.dtd");
    writeFile(current, CurrentDtd);
    writeFile(mixed, MixedDtd);
    const QString file = folder + QStringLiteral("/batch.xml");
    writeFile(file, batchText("<!DOCTYPE batch SYSTEM \"current.dtd\">",
                              "<item kind=\"x\">\n  <a> one </a>\n  <b>\ttwo</b>\n</item>")
                        .toUtf8());
    const struct {
        QStringList dtds;
        QString item;
    } cases[] = {
        {{current}, QStringLiteral(" one \ttwo")},
        {{mixed}, QStringLiteral("\n   one \n  \ttwo\n")},
        {{current, mixed}, QStringLiteral("\n   one \n  \ttwo\n")},
        {{current, QString()}, QStringLiteral("\n   one \n  \ttwo\n")},
    };
    for (const auto &c : cases) {
        QStringList seen;
        TXMLManager manager;
        EXPECT_GE(manager.ParseXmlFileStreamed(file, c.dtds, {"list", "item", [&seen](xmlNodePtr item) {
                                                    seen.append(XmlNodes::TextContent(item));
                                                    seen.append(XmlNodes::TextContent(
                                                        XmlNodes::FirstChildElement(item, QStringLiteral("a"))));
                                                }}),
                  0);
        EXPECT_EQ(seen, QStringList({c.item, QStringLiteral(" one ")})) << qPrintable(c.dtds.join(u' '));
    }
}

// Counts the entity references in `node`'s tree, its attributes' included.
int entityReferencesIn(xmlNodePtr node)
{
    int count = node->type == XML_ENTITY_REF_NODE ? 1 : 0;
    if (node->type == XML_ELEMENT_NODE) {
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
            count += entityReferencesIn(reinterpret_cast<xmlNodePtr>(attribute));
    }
    for (xmlNodePtr child = node->children; child; child = child->next)
        count += entityReferencesIn(child);
    return count;
}

TEST(XMLManager, StreamedParseHandsOutNoReferenceToAnUndeclaredEntity)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("streamed-references"));
    writeFile(folder + QStringLiteral("/current.dtd"), CurrentDtd);
    const QString file = folder + QStringLiteral("/batch.xml");
    // References in an attribute, in a leaf, in element content, in the
    // text between two items, and none at all, in turn.
    writeFile(file, batchText("<!DOCTYPE batch SYSTEM \"current.dtd\">",
                              "<item kind=\"x&undeclared;y\"><a>1</a></item>"
                              "<item kind=\"x\"><a>p&undeclared;q</a></item>"
                              "<item kind=\"y\"> &undeclared; <a>2</a><b>&undeclared;</b></item>&undeclared;"
                              "<item kind=\"x\"><a>3</a></item>"
                              "<item kind=\"&#38;amp;\"><a>&#38;amp;</a></item>")
                        .toUtf8());
    QStringList seen;
    TXMLManager manager;
    ASSERT_GE(manager.ParseXmlFileStreamed(file, {QString()}, {"list", "item", [&seen](xmlNodePtr item) {
                                                                   seen.append(XmlNodes::Attribute(item, QStringLiteral("kind"))
                                                                               + QLatin1Char(':')
                                                                               + XmlNodes::TextContent(item) + QLatin1Char(':')
                                                                               + QString::number(entityReferencesIn(item)));
                                                               }}),
              0);
    EXPECT_EQ(seen, QStringList({QStringLiteral("xy:1:0"), QStringLiteral("x:pq:0"), QStringLiteral("y:  2:0"),
                                 QStringLiteral("x:3:0"), QStringLiteral("&amp;:&amp;:0")}));
    EXPECT_EQ(entityReferencesIn(XmlNodes::RootElement(manager.Document())), 0);
}

TEST(XMLManager, StreamedParseHandsOutEachElementWholeAndKeepsTheRest)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("streamed-elements"));
    const QString current = folder + QStringLiteral("/current.dtd");
    writeFile(current, CurrentDtd);
    const QString file = folder + QStringLiteral("/batch.xml");
    writeFile(file, batchText("<!DOCTYPE batch SYSTEM \"current.dtd\">",
                              "<item kind=\"x\"><a>one</a><b>two</b></item>\n<item kind=\"y\"><a>th&amp;ree</a></item>")
                        .toUtf8());
    QStringList seen;
    TXMLManager manager;
    ASSERT_EQ(manager.ParseXmlFileStreamed(file, {current}, {"list", "item", [&seen](xmlNodePtr item) {
                                                                 seen.append(XmlNodes::Attribute(item, QStringLiteral("kind"))
                                                                             + QLatin1Char(':')
                                                                             + XmlNodes::TextContent(item));
                                                             }}),
              0);
    EXPECT_EQ(seen, QStringList({QStringLiteral("x:onetwo"), QStringLiteral("y:th&ree")}));
    const xmlNodePtr root = XmlNodes::RootElement(manager.Document());
    EXPECT_EQ(XmlNodes::TextContent(XmlNodes::FirstChildElement(root, QStringLiteral("head"))), QStringLiteral("h"));
    const xmlNodePtr list = XmlNodes::FirstChildElement(root, QStringLiteral("list"));
    const xmlNodePtr item = XmlNodes::FirstChildElement(list, QStringLiteral("item"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->children, nullptr) << "a streamed element is emptied once handed out";

    // Once no DTD can accept the file, nothing more is handed out.
    writeFile(file, batchText("<!DOCTYPE batch SYSTEM \"current.dtd\">",
                              "<item kind=\"x\"><b>no a</b></item><item kind=\"x\"><a>1</a></item>")
                        .toUtf8());
    seen.clear();
    EXPECT_EQ(manager.ParseXmlFileStreamed(file, {current}, {"list", "item", [&seen](xmlNodePtr) { seen.append(QString()); }}),
              -1);
    EXPECT_TRUE(seen.isEmpty());
}

namespace {

// One item element as the streamed writer's tests make it; a null field is
// left out.
struct ItemSpec {
    const char *kind;
    const char *a;
    const char *b = nullptr;
    const char *id = nullptr;
};

void appendItem(xmlNodePtr list, const ItemSpec &spec)
{
    const xmlNodePtr item = XmlNodes::AppendElement(list, "item");
    if (spec.kind)
        XmlNodes::SetAttribute(item, QStringLiteral("kind"), QString::fromUtf8(spec.kind));
    if (spec.id)
        XmlNodes::SetAttribute(item, QStringLiteral("id"), QString::fromUtf8(spec.id));
    if (spec.a)
        XmlNodes::AppendTextElement(item, "a", QString::fromUtf8(spec.a));
    if (spec.b)
        XmlNodes::AppendTextElement(item, "b", QString::fromUtf8(spec.b));
}

// A document "batch" for `dtd` with its head and tail, and a list that
// holds `items` or, when `withItems` is false, nothing yet.
TXmlDocument itemsDocument(const QString &dtd, const std::vector<ItemSpec> &items, bool withItems)
{
    TXMLManager maker;
    TXmlDocument document = maker.NewDocument(QStringLiteral("batch"), dtd);
    const xmlNodePtr root = XmlNodes::RootElement(document.get());
    XmlNodes::AppendTextElement(root, "head", QStringLiteral("h & <h>"));
    const xmlNodePtr list = XmlNodes::AppendElement(root, "list");
    XmlNodes::AppendElement(root, "tail");
    if (withItems) {
        for (const ItemSpec &item : items)
            appendItem(list, item);
    }
    return document;
}

} // namespace

// Writing a list item by item, each checked as it is made, must judge each
// document as ValidateDtd judges the whole tree, for lists that must be
// empty, may be, must hold one or exactly two items, or hold mixed content
// or IDs, and write what XmlText writes of the whole tree, in pieces.
TEST(XMLManager, StreamedWritingJudgesAndWritesAsTheWholeTree)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("streamed-writing"));
    const auto dtdFile = [&folder](const char *name, const char *list, const char *extra = "") {
        const QString file = folder + QLatin1Char('/') + QLatin1String(name);
        writeFile(file, QByteArray("<!ELEMENT batch (head, list, tail)>\n<!ELEMENT head (#PCDATA)>\n<!ELEMENT list ")
                            + list
                            + ">\n<!ELEMENT item (a, b?)>\n<!ATTLIST item kind (x|y) #REQUIRED>\n"
                              "<!ELEMENT a (#PCDATA)>\n<!ELEMENT b (#PCDATA)>\n<!ELEMENT tail EMPTY>\n"
                            + extra);
        return file;
    };
    const QString dtds[] = {
        dtdFile("any-number.dtd", "(item*)"),
        dtdFile("at-least-one.dtd", "(item+)"),
        dtdFile("exactly-two.dtd", "(item, item)"),
        dtdFile("mixed.dtd", "(#PCDATA|item)*"),
        dtdFile("required-attribute.dtd", "(item*)", "<!ATTLIST list name CDATA #REQUIRED>\n"),
        dtdFile("ids.dtd", "(item*)", "<!ATTLIST item id ID #IMPLIED>\n"),
        folder + QStringLiteral("/missing.dtd"),
    };
    const std::vector<std::vector<ItemSpec>> lists = {
        {},
        {{"x", "1"}},
        {{"x", "1", "2"}, {"y", "3 & <4>"}},
        {{"x", "1"}, {"y", "2"}, {"x", "3"}},
        {{"x", "1"}, {"z", "2"}},
        {{"x", nullptr, "only b"}},
        {{"x", "1", nullptr, "i1"}, {"y", "2", nullptr, "i1"}},
        {{"x", "1", nullptr, "i1"}, {"y", "2", nullptr, "i2"}},
    };
    for (const QString &dtd : dtds) {
        for (const std::vector<ItemSpec> &items : lists) {
            const QString trace = QFileInfo(dtd).fileName() + QStringLiteral(", items: %1").arg(items.size());
            TXMLManager whole;
            whole.SetDocument(itemsDocument(dtd, items, true));
            const bool expected = whole.ValidateDtd(dtd);

            TXMLManager streamed;
            streamed.SetDocument(itemsDocument(dtd, items, false));
            size_t next = 0;
            const TXmlStreamedChildren children {"list", [&items, &next](xmlNodePtr list) {
                                                     if (next == items.size())
                                                         return false;
                                                     appendItem(list, items[next++]);
                                                     return true;
                                                 }};
            QByteArray written;
            int pieces = 0;
            const bool valid = streamed.WriteXmlStreamed(dtd, children, [&written, &pieces](const char *bytes, qsizetype length) {
                written.append(bytes, length);
                ++pieces;
                return true;
            });
            EXPECT_EQ(valid, expected) << qPrintable(trace);
            if (valid && expected) {
                EXPECT_EQ(written, whole.XmlText()) << qPrintable(trace);
                EXPECT_GT(pieces, 0) << qPrintable(trace);
            }
        }
    }
}

// The bytes go on in pieces as the items are written, and a sink that
// refuses stops the writing at once.
TEST(XMLManager, StreamedWritingHandsOnPiecesAndStopsWhenTheSinkRefuses)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("streamed-pieces"));
    const QString dtd = folder + QStringLiteral("/current.dtd");
    writeFile(dtd, CurrentDtd);
    const int count = 20000;
    const auto makeItems = [count](int &made) {
        return TXmlStreamedChildren {"list", [count, &made](xmlNodePtr list) {
                                         if (made == count)
                                             return false;
                                         appendItem(list, {made % 2 ? "x" : "y", "some text of an item"});
                                         ++made;
                                         return true;
                                     }};
    };
    int made = 0;
    std::vector<qsizetype> pieces;
    TXMLManager manager;
    manager.SetDocument(itemsDocument(dtd, {}, false));
    ASSERT_TRUE(manager.WriteXmlStreamed(dtd, makeItems(made), [&pieces](const char *, qsizetype length) {
        pieces.push_back(length);
        return true;
    }));
    EXPECT_EQ(made, count);
    ASSERT_GT(pieces.size(), 2u);
    EXPECT_LT(*std::max_element(pieces.begin(), pieces.end()), qsizetype(1) << 20) << "never the whole text at once";

    made = 0;
    int calls = 0;
    manager.SetDocument(itemsDocument(dtd, {}, false));
    EXPECT_FALSE(manager.WriteXmlStreamed(dtd, makeItems(made), [&calls](const char *, qsizetype) {
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_LT(made, count) << "no item is made once the sink refused";
}

// libxml2 reads no text node of 10,000,000 bytes or more and reports such a
// file as a lack of memory. A text over XmlTextLimit (UTF-8 bytes, so that
// two-byte characters count twice) is refused before, naming its element and
// the line it begins in; a text at the limit reads. The writer refuses to
// write what would not read.
TEST(XMLManager, TextsOverTheLimitAreRefusedNamingTheirElementAndLine)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("text-limit"));
    const QString current = folder + QStringLiteral("/current.dtd");
    writeFile(current, CurrentDtd);
    const QString file = folder + QStringLiteral("/batch.xml");
    const auto textOf = [](qsizetype bytes) {
        return QByteArray("\xC3\xB6").repeated(bytes / 2) + QByteArray(bytes % 2, 'x');
    };
    const struct {
        qsizetype bytes;
        // Blanks between two tags instead of the text of <a>: refused as any text.
        bool blanks;
        const char *element;
    } rows[] = {{XmlTextLimit, false, "a"},
                {XmlTextLimit + 1, false, "a"},
                {10000001, false, "a"},
                {XmlTextLimit + 1, true, "item"}};
    for (const auto &[bytes, blanks, element] : rows) {
        SCOPED_TRACE(::testing::Message() << bytes << (blanks ? " blanks" : ""));
        const QByteArray items = blanks ? "<item kind=\"x\">" + QByteArray(bytes, ' ') + "<a>x</a></item>"
                                        : "<item kind=\"x\"><a>" + textOf(bytes) + "</a></item>";
        writeFile(file, batchText("<!DOCTYPE batch SYSTEM \"current.dtd\">", items.constData()).toUtf8());
        TXMLManager manager;
        qsizetype read = -1;
        const TXmlStreamedElements streamed {"list", "item", [&read](xmlNodePtr item) {
                                                 read = XmlNodes::TextContent(item).toUtf8().size();
                                             }};
        if (bytes <= XmlTextLimit) {
            EXPECT_EQ(manager.ParseXmlFileStreamed(file, {current}, streamed), 0);
            EXPECT_EQ(read, bytes);
            continue;
        }
        try {
            manager.ParseXmlFileStreamed(file, {current}, streamed);
            ADD_FAILURE() << "not refused";
        } catch (const EXmlTextTooLong &error) {
            EXPECT_EQ(error.ElementName(), QString::fromLatin1(element));
            EXPECT_EQ(error.Line(), 5);
            EXPECT_EQ(error.Message(), QStringLiteral("Value of %1 in line 5 is too long (more than 1000000 bytes).")
                                           .arg(QLatin1String(element)));
        }
        EXPECT_EQ(manager.Document(), nullptr);
        EXPECT_EQ(read, -1);
    }

    for (const qsizetype bytes : {XmlTextLimit, XmlTextLimit + 1}) {
        SCOPED_TRACE(bytes);
        TXMLManager manager;
        manager.SetDocument(manager.NewDocument(QStringLiteral("batch"), QString()));
        const xmlNodePtr root = XmlNodes::RootElement(manager.Document());
        XmlNodes::AppendTextElement(XmlNodes::AppendElement(root, QStringLiteral("head")), QStringLiteral("a"),
                                    QString::fromUtf8(textOf(bytes)));
        const QString written = folder + QStringLiteral("/written.xml");
        QFile::remove(written);
        if (bytes <= XmlTextLimit) {
            manager.SaveXmlFile(written);
            EXPECT_TRUE(xmllintAccepts({written}));
            continue;
        }
        EXPECT_THROW(manager.XmlText(), EXmlTextTooLong);
        EXPECT_THROW(manager.SaveXmlFile(written), EXmlTextTooLong);
        EXPECT_FALSE(QFile::exists(written));
    }
}

// An exception that a handler of ours raises while libxml2 calls it (here
// the validation error handler) does not unwind through the library's C
// frames: it is kept and raised once the library has returned, and the
// manager goes on working.
TEST(XMLManager, AnExceptionInsideALibraryCallbackIsRaisedOnceTheLibraryReturns)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("callback-exception"));
    const QString current = folder + QStringLiteral("/current.dtd");
    writeFile(current, CurrentDtd);
    const QString file = folder + QStringLiteral("/batch.xml");
    writeFile(file, batchText("<!DOCTYPE batch SYSTEM \"current.dtd\">", "<item kind=\"x\"><b>no a</b></item>").toUtf8());
    TXMLManager manager;
    ASSERT_FALSE(manager.ParseXmlFile(file, current));
    int calls = 0;
    manager.SetValidationErrorHandler([&calls](const TXmlValidationError &) {
        ++calls;
        throw Exception(QStringLiteral("stopped by the handler"));
    });
    try {
        manager.ValidateDtd(current);
        ADD_FAILURE() << "not raised";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("stopped by the handler"));
    }
    EXPECT_GE(calls, 1);
    manager.SetValidationErrorHandler(nullptr);
    EXPECT_FALSE(manager.ValidateDtd(current));
}
