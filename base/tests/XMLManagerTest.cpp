/*
 * Tests TXMLManager's parsing, validation and writing through libxml2. A parameterized test parses
 * each fixture against library.dtd and checks three things: the result, whether a document is
 * kept, and the one log line expected, if any. Further tests read documents through XmlNodes and
 * check how entity declarations and references are handled. An inotify watch confirms that an
 * external entity's file is never opened. Other tests round-trip new documents in UTF-8 and check
 * the text-size limit in both the streamed parser and the writer.
 */
#include "EXmlTextTooLong.h"
#include "XMLManager.h"
#include "XmlNodes.h"

#include "TestEnvironment.h"
#include "XmlTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

using namespace XmlTestSupport;

// documentStays tells whether Document() is non-null after the parse.
struct ParseCase {
    const char *file;
    bool result;
    bool documentStays;
    const char *loggedMessage; // part of libxml2's message, or nullptr when nothing is logged
};

// Lets gtest print a case by its file name alone in failure messages.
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
    // Collects log lines written while the manager parses.
    LogCapture log;
    TXMLManager manager;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(manager.ParseXmlFile(fixture(QString::fromLatin1(c.file)), fixture(QStringLiteral("library.dtd"))),
              c.result);
    // Catches expansion that runs unchecked, such as the billion-laughs fixture.
    EXPECT_LT(timer.elapsed(), 5000) << "loading must fail fast";
    EXPECT_EQ(manager.Document() != nullptr, c.documentStays);
    const QStringList lines = log.lines();
    if (!c.loggedMessage) {
        EXPECT_TRUE(lines.isEmpty()) << qPrintable(lines.join(QLatin1Char('\n')));
        return;
    }
    ASSERT_EQ(lines.size(), 1);
    // A logged failure has a fixed form: date and time to milliseconds, level L1, a fixed text,
    // then libxml2's message followed by one trailing blank.
    const QRegularExpression form(QStringLiteral(
        "^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3} L1 "
        "An error occured in TxmlManager\\.ParseXmlFile\\. Message: (.+) $"));
    const QRegularExpressionMatch match = form.match(lines.first());
    ASSERT_TRUE(match.hasMatch()) << qPrintable(lines.first());
    EXPECT_TRUE(match.captured(1).contains(QLatin1String(c.loggedMessage))) << qPrintable(lines.first());
}

// Validation failures return false but keep the parsed document. Malformed input and refused
// entities drop it, and a missing file drops it without logging.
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
        // Test names are the file name before its first dot with hyphens removed, so
        // "billion-laughs.xml" gives "billionlaughs".
        return QString::fromLatin1(info.param.file).section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('-')).toStdString();
    });

TEST(XMLManager, MissingFileLeavesNoDocumentEvenAfterALoadedOne)
{
    TXMLManager manager(fixture(QStringLiteral("valid.xml")));
    ASSERT_NE(manager.Document(), nullptr);
    // A failed parse clears the document an earlier successful one left.
    EXPECT_FALSE(manager.ParseXmlFile(fixture(QStringLiteral("no-such.xml"))));
    EXPECT_EQ(manager.Document(), nullptr);
}

TEST(XMLManager, ReadersSeeTextWithoutCommentsAndInstructions)
{
    TXMLManager manager(fixture(QStringLiteral("valid.xml")));
    xmlNodePtr root = XmlNodes::RootElement(manager.Document());
    EXPECT_EQ(XmlNodes::Attribute(root, QStringLiteral("owner")), QStringLiteral("Jürgen Müller"));
    // Attribute gives an empty string both for an absent attribute and for an empty one, so
    // HasAttribute is what tells them apart.
    EXPECT_TRUE(XmlNodes::HasAttribute(root, QStringLiteral("owner")));
    EXPECT_FALSE(XmlNodes::HasAttribute(root, QStringLiteral("code")));
    EXPECT_EQ(XmlNodes::Attribute(root, QStringLiteral("code")), QString());
    xmlNodePtr first = XmlNodes::FirstChildElement(root, QStringLiteral("book"));
    EXPECT_EQ(XmlNodes::TextContent(XmlNodes::FirstChildElement(first, QStringLiteral("title"))),
              QStringLiteral("Grüße aus Köln"));
    xmlNodePtr second = XmlNodes::NextSiblingElement(first, QStringLiteral("book"));
    EXPECT_EQ(XmlNodes::TextContent(XmlNodes::FirstChildElement(second, QStringLiteral("title"))),
              QStringLiteral("a < b"));
    // NextSiblingElement gives null after the last match, and FirstChildElement accepts a null
    // parent.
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
    // "a&who;b" reads as "ab": each undeclared reference contributes an empty string.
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

    // The watch is non-blocking, so read fails at once when no open or access event was queued.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(folder + QStringLiteral("/secret.txt")).constData(),
                                  IN_OPEN | IN_ACCESS),
              0);
    TXMLManager manager;
    EXPECT_FALSE(manager.ParseXmlFile(folder + QStringLiteral("/doc.xml"), folder + QStringLiteral("/library.dtd")));
    char events[4096];
    // A negative read means no event arrived, so secret.txt was never touched during the parse.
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
    // 3000 references to a 50 KiB entity would expand to about 150 MB, in either text or an
    // attribute.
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
        // The refusal is logged as a document that declares entities, before any expansion.
        EXPECT_TRUE(lines.first().contains(QLatin1String("declares entities"))) << qPrintable(lines.first());
    }
}

TEST(XMLManager, NewDocumentsRoundTripInUtf8)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("new-document"));
    TXMLManager manager;
    // An empty DTD path gives a document with no DOCTYPE. NewDocument only returns the document,
    // and the manager keeps none until SetDocument.
    TOwnedXmlDoc bare = manager.NewDocument(QStringLiteral("library"), QString());
    EXPECT_EQ(xmlGetIntSubset(bare.get()), nullptr);
    EXPECT_EQ(manager.Document(), nullptr);

    manager.SetDocument(manager.NewDocument(QStringLiteral("library"), QStringLiteral("/some/folder/library.dtd")));
    xmlNodePtr root = XmlNodes::RootElement(manager.Document());
    XmlNodes::SetAttribute(root, QStringLiteral("owner"), QStringLiteral("Zoë & \"Ålund\""));
    xmlNodePtr book = XmlNodes::AppendElement(root, QStringLiteral("book"));
    XmlNodes::SetAttribute(book, QStringLiteral("code"), QStringLiteral("A"));
    XmlNodes::AppendTextElement(book, QStringLiteral("title"), QStringLiteral("Straße <1> € 5"));
    // The built tree must pass validation in memory and, once written, the external xmllint check.
    EXPECT_TRUE(manager.ValidateDtd(fixture(QStringLiteral("library.dtd"))));
    const QString file = folder + QStringLiteral("/new.xml");
    writeFile(file, manager.XmlText());
    EXPECT_TRUE(xmllintAccepts({QStringLiteral("--dtdvalid"), fixture(QStringLiteral("library.dtd")), file}));

    TXMLManager reader;
    ASSERT_TRUE(reader.ParseXmlFile(file, fixture(QStringLiteral("library.dtd"))));
    xmlNodePtr readRoot = XmlNodes::RootElement(reader.Document());
    EXPECT_EQ(XmlNodes::Attribute(readRoot, QStringLiteral("owner")), QStringLiteral("Zoë & \"Ålund\""));
    EXPECT_EQ(XmlNodes::TextContent(XmlNodes::FirstChildElement(
                  XmlNodes::FirstChildElement(readRoot, QStringLiteral("book")), QStringLiteral("title"))),
              QStringLiteral("Straße <1> € 5"));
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
    // Builds exactly the given number of UTF-8 bytes from a repeated two-byte character, plus one
    // 'x' when the count is odd. For example, 7 bytes is three characters plus "x".
    const auto textOf = [](qsizetype bytes) {
        return QByteArray("\xC3\xB6").repeated(bytes / 2) + QByteArray(bytes % 2, 'x');
    };
    // The limit reads, and one byte more is refused. 10000001 bytes, which libxml2 alone would
    // report as a lack of memory, is refused with the same error. Blanks between tags are counted
    // as text of the enclosing item.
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
        // Records the UTF-8 size of each item's text. It stays -1 when the file is refused before
        // any item reaches it.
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
            // The error names the line where the oversized text's element begins, which is 5 in
            // this batch layout for both the <a> and <item> rows.
            EXPECT_EQ(error.Line(), 5);
            EXPECT_EQ(error.Message(), QStringLiteral("Value of %1 in line 5 is too long (more than 1000000 bytes).")
                                           .arg(QLatin1String(element)));
        }
        EXPECT_EQ(manager.Document(), nullptr);
        EXPECT_EQ(read, -1);
    }

    // The writer applies the same limit: at the limit the output is written and xmllint accepts
    // it, and one byte over, XmlText throws.
    for (const qsizetype bytes : {XmlTextLimit, XmlTextLimit + 1}) {
        SCOPED_TRACE(bytes);
        TXMLManager manager;
        manager.SetDocument(manager.NewDocument(QStringLiteral("batch"), QString()));
        const xmlNodePtr root = XmlNodes::RootElement(manager.Document());
        XmlNodes::AppendTextElement(XmlNodes::AppendElement(root, QStringLiteral("head")), QStringLiteral("a"),
                                    QString::fromUtf8(textOf(bytes)));
        const QString written = folder + QStringLiteral("/written.xml");
        if (bytes <= XmlTextLimit) {
            writeFile(written, manager.XmlText());
            EXPECT_TRUE(xmllintAccepts({written}));
            continue;
        }
        EXPECT_THROW(manager.XmlText(), EXmlTextTooLong);
    }
}
