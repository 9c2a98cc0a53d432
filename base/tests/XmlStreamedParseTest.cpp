/*
 * Tests TXMLManager::ParseXmlFileStreamed. It takes a file, a list of DTD paths and a triple of
 * container name, element name and callback. It returns the index of the DTD that accepts the
 * file, or -1. The first test requires the same verdict and the same log messages as calling
 * ParseXmlFile with each DTD in turn. The other tests check which texts a handed-out element
 * holds, that references to undeclared entities are dropped, and that each element is handed out
 * whole and then emptied while the rest of the document is kept. DTD texts and batchText come from
 * XmlTestSupport.
 */
#include "XMLManager.h"
#include "XmlNodes.h"

#include "TestEnvironment.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace XmlTestSupport;

// Other DTDs of the streamed-parse tests: the items of the list are streamed.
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
// attribute beside an optional one; each item holds some of them.
const char *const LeavesDtd = "<!ELEMENT batch (head, list, tail)>\n"
                              "<!ELEMENT head (#PCDATA)>\n"
                              "<!ELEMENT list (item*)>\n"
                              "<!ELEMENT item (a?, b?, c?)>\n"
                              "<!ATTLIST item kind CDATA #IMPLIED>\n"
                              "<!ELEMENT a EMPTY>\n"
                              "<!ELEMENT b (c?)>\n"
                              "<!ELEMENT c (#PCDATA)>\n"
                              "<!ATTLIST c unit CDATA #REQUIRED scale CDATA #IMPLIED>\n"
                              "<!ELEMENT tail EMPTY>\n";
// IDs tie items together across the list.
const char *const IdDtd = "<!ELEMENT batch (head, list, tail)>\n"
                          "<!ELEMENT head (#PCDATA)>\n"
                          "<!ELEMENT list (item*)>\n"
                          "<!ELEMENT item (a)>\n"
                          "<!ATTLIST item id ID #REQUIRED ref IDREF #IMPLIED>\n"
                          "<!ELEMENT a (#PCDATA)>\n"
                          "<!ELEMENT tail EMPTY>\n";

} // namespace

// A streamed parse must judge, and log, every file as ParseXmlFile does when
// it is called with each DTD in turn until one accepts the file.
TEST(XmlStreamedParse, StreamedParseJudgesAndLogsAsParsingWithEachDtdInTurn)
{
    // Each test gets its own fresh folder. The DTDs are written beside the batch files, so a
    // DOCTYPE's relative "current.dtd" resolves to the file written here.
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
    // The declaration is cut off, so loading this DTD fails. Pairing it with older checks how a
    // DTD that cannot be loaded is judged and logged.
    writeFile(broken, "<!ELEMENT batch (head");
    const char *const doctype = "<!DOCTYPE batch SYSTEM \"current.dtd\">";
    // Each document below is parsed against every DTD list, so one table covers valid files,
    // invalid content, wrong or missing DOCTYPEs, internal subsets, malformed XML, ID and IDREF
    // rules, blank text and items whose form changes from one item to the next.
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
        batchText(doctype, "<item><c unit=\"m\">1</c></item><item><c scale=\"2\">1</c></item>"),
        batchText(doctype, "<item><b><c unit=\"m\">1</c></b></item><item><b><c unit=\"m\"/></b></item>"),
        QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE batch SYSTEM \"current.dtd\">\n"
                       "<batch><head>h</head><list><item kind=\"x\"><a>1</a><b/></item><item kind=\"x\"><a>1</a>"
                       "<b> </b></item></list><tail/></batch>"),
    };
    // Lists vary order and size. An empty QString is an entry that asks no DTD, and missing.dtd
    // names a file that does not exist. For example, with {older, current} the expected index is 0
    // if older accepts, else 1 if current does, else -1.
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
    // Each document gets its own file batch-N.xml, numbered in table order.
    int number = 0;
    for (const QString &text : documents) {
        const QString file = folder + QStringLiteral("/batch-%1.xml").arg(number++);
        writeFile(file, text.toUtf8());
        for (const QStringList &dtds : dtdLists) {
            // -1 stands for "no DTD accepted", which is what ParseXmlFileStreamed returns in that
            // case.
            int expected = -1;
            QStringList expectedLog;
            {
                // The braces end this capture before the streamed parse's capture begins, so each
                // holds only its own parse's messages.
                LogCapture log;
                // A fresh manager for each DTD, stopping at the first that accepts, reproduces the
                // one-DTD-at-a-time verdict and the exact sequence of log messages it produces.
                for (qsizetype i = 0; i < dtds.size() && expected < 0; ++i) {
                    TXMLManager single;
                    if (single.ParseXmlFile(file, dtds.at(i)))
                        expected = int(i);
                }
                expectedLog = messages(log);
            }
            LogCapture log;
            TXMLManager streamed;
            // The callback does nothing: only the verdict and the log are compared here, not the
            // elements handed out.
            const int index = streamed.ParseXmlFileStreamed(file, dtds, {"list", "item", [](xmlNodePtr) {}});
            EXPECT_EQ(index, expected) << qPrintable(text) << qPrintable(dtds.join(u' '));
            EXPECT_EQ(messages(log), expectedLog) << qPrintable(text) << qPrintable(dtds.join(u' '));
        }
    }
}

// Blank text between elements is left out of a streamed element only where
// every DTD allows elements alone; a value's blanks, and any text where a
// DTD allows text or no DTD is asked, reach the reader as they are written.
TEST(XmlStreamedParse, StreamedParseHandsOutEveryTextAReaderCanSee)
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
    // The item is written as "\n  <a> one </a>\n  <b>\ttwo</b>\n". Dropping its three runs of
    // blanks between elements gives " one \ttwo". Keeping them gives "\n   one \n  \ttwo\n". Only
    // {current} alone drops them: mixed allows text in an item, and the empty entry asks no DTD.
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
        // Records the item's whole joined text, then its first a's text, for each streamed item.
        EXPECT_GE(manager.ParseXmlFileStreamed(file, c.dtds, {"list", "item", [&seen](xmlNodePtr item) {
                                                    seen.append(XmlNodes::TextContent(item));
                                                    seen.append(XmlNodes::TextContent(
                                                        XmlNodes::FirstChildElement(item, QStringLiteral("a"))));
                                                }}),
                  0);
        // The blanks inside a's value are content, so " one " arrives unchanged in every case.
        EXPECT_EQ(seen, QStringList({c.item, QStringLiteral(" one ")})) << qPrintable(c.dtds.join(u' '));
    }
}

// Counts the entity references in `node`'s tree, its attributes' included.
int entityReferencesIn(xmlNodePtr node)
{
    // An entity reference node counts one, and each attribute is walked as a node too. xmlAttr
    // begins with the same fields as xmlNode up to next, and its value nodes are its children.
    int count = node->type == XML_ENTITY_REF_NODE ? 1 : 0;
    if (node->type == XML_ELEMENT_NODE) {
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
            count += entityReferencesIn(reinterpret_cast<xmlNodePtr>(attribute));
    }
    // Recurses into every child, so references at any depth are counted.
    for (xmlNodePtr child = node->children; child; child = child->next)
        count += entityReferencesIn(child);
    return count;
}

TEST(XmlStreamedParse, StreamedParseHandsOutNoReferenceToAnUndeclaredEntity)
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
    // {QString()} asks no DTD, so the file is parsed without validation and the undeclared
    // references are not grounds for refusal.
    ASSERT_GE(manager.ParseXmlFileStreamed(file, {QString()}, {"list", "item", [&seen](xmlNodePtr item) {
                                                                   seen.append(XmlNodes::Attribute(item, QStringLiteral("kind"))
                                                                               + QLatin1Char(':')
                                                                               + XmlNodes::TextContent(item) + QLatin1Char(':')
                                                                               + QString::number(entityReferencesIn(item)));
                                                               }}),
              0);
    // Each reference is dropped and leaves no node. "x&undeclared;y" becomes "xy", and "
    // &undeclared; <a>2</a><b>&undeclared;</b>" joins to "  2". &#38;amp; is a character
    // reference, so it yields the literal text "&amp;", not an entity.
    EXPECT_EQ(seen, QStringList({QStringLiteral("xy:1:0"), QStringLiteral("x:pq:0"), QStringLiteral("y:  2:0"),
                                 QStringLiteral("x:3:0"), QStringLiteral("&amp;:&amp;:0")}));
    // The reference between two items is outside any streamed element. This checks that the
    // document kept by the manager holds none either.
    EXPECT_EQ(entityReferencesIn(XmlNodes::RootElement(manager.Document())), 0);
}

TEST(XmlStreamedParse, StreamedParseHandsOutEachElementWholeAndKeepsTheRest)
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
    // The one DTD given accepts the file, so the result is index 0.
    ASSERT_EQ(manager.ParseXmlFileStreamed(file, {current}, {"list", "item", [&seen](xmlNodePtr item) {
                                                                 seen.append(XmlNodes::Attribute(item, QStringLiteral("kind"))
                                                                             + QLatin1Char(':')
                                                                             + XmlNodes::TextContent(item));
                                                             }}),
              0);
    // The callback sees each item whole: both leaves' texts joined, and &amp; already turned into
    // &.
    EXPECT_EQ(seen, QStringList({QStringLiteral("x:onetwo"), QStringLiteral("y:th&ree")}));
    const xmlNodePtr root = XmlNodes::RootElement(manager.Document());
    EXPECT_EQ(XmlNodes::TextContent(XmlNodes::FirstChildElement(root, QStringLiteral("head"))), QStringLiteral("h"));
    const xmlNodePtr list = XmlNodes::FirstChildElement(root, QStringLiteral("list"));
    const xmlNodePtr item = XmlNodes::FirstChildElement(list, QStringLiteral("item"));
    ASSERT_NE(item, nullptr);
    // The item element itself stays in the kept list, but its children are removed after the
    // callback has run.
    EXPECT_EQ(item->children, nullptr) << "a streamed element is emptied once handed out";

    // Once no DTD can accept the file, nothing more is handed out.
    writeFile(file, batchText("<!DOCTYPE batch SYSTEM \"current.dtd\">",
                              "<item kind=\"x\"><b>no a</b></item><item kind=\"x\"><a>1</a></item>")
                        .toUtf8());
    seen.clear();
    // Refusal by every DTD gives -1, and the callback must not have run even once.
    EXPECT_EQ(manager.ParseXmlFileStreamed(file, {current}, {"list", "item", [&seen](xmlNodePtr) { seen.append(QString()); }}),
              -1);
    EXPECT_TRUE(seen.isEmpty());
}
