#include "XMLManager.h"
#include "XmlNodes.h"

#include "TestEnvironment.h"
#include "XmlTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace XmlTestSupport;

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

// What the tail of a document holds: nothing, or a second element named
// as the streamed parent, empty or holding what no list may hold.
enum class TTail { Empty, EmptyList, ListOfA };

// A document "batch" for `dtd` with its head and tail, and a list that
// holds `items` or, when `withItems` is false, nothing yet.
TOwnedXmlDoc itemsDocument(const QString &dtd, const std::vector<ItemSpec> &items, bool withItems,
                           TTail tail = TTail::Empty)
{
    TXMLManager maker;
    TOwnedXmlDoc document = maker.NewDocument(QStringLiteral("batch"), dtd);
    const xmlNodePtr root = XmlNodes::RootElement(document.get());
    XmlNodes::AppendTextElement(root, "head", QStringLiteral("h & <h>"));
    const xmlNodePtr list = XmlNodes::AppendElement(root, "list");
    const xmlNodePtr tailElement = XmlNodes::AppendElement(root, "tail");
    if (tail != TTail::Empty) {
        const xmlNodePtr second = XmlNodes::AppendElement(tailElement, "list");
        if (tail == TTail::ListOfA)
            XmlNodes::AppendTextElement(second, "a", QStringLiteral("not an item"));
    }
    if (withItems) {
        for (const ItemSpec &item : items)
            appendItem(list, item);
    }
    return document;
}

} // namespace

// Writing a list item by item, each checked as it is made, must judge each
// document as ValidateDtd judges the whole tree, for lists that must be
// empty, may be, must hold one or exactly two items, hold mixed or any
// content or IDs, are declared only by their attributes, or occur a second
// time in the tail, and write what XmlText writes of the whole tree, in
// pieces.
TEST(XmlStreamedWrite, StreamedWritingJudgesAndWritesAsTheWholeTree)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("streamed-writing"));
    const auto dtdFile = [&folder](const char *name, const char *list, const char *extra = "",
                                   const char *tail = "EMPTY") {
        const QString file = folder + QLatin1Char('/') + QLatin1String(name);
        writeFile(file, QByteArray("<!ELEMENT batch (head, list, tail)>\n<!ELEMENT head (#PCDATA)>\n")
                            + (list ? QByteArray("<!ELEMENT list ") + list + ">\n" : QByteArray())
                            + "<!ELEMENT item (a, b?)>\n<!ATTLIST item kind (x|y) #REQUIRED>\n"
                              "<!ELEMENT a (#PCDATA)>\n<!ELEMENT b (#PCDATA)>\n<!ELEMENT tail "
                            + tail + ">\n" + extra);
        return file;
    };
    const QString dtds[] = {
        dtdFile("any-number.dtd", "(item*)"),
        dtdFile("at-least-one.dtd", "(item+)"),
        dtdFile("exactly-two.dtd", "(item, item)"),
        dtdFile("mixed.dtd", "(#PCDATA|item)*"),
        dtdFile("any.dtd", "ANY"),
        dtdFile("required-attribute.dtd", "(item*)", "<!ATTLIST list name CDATA #REQUIRED>\n"),
        dtdFile("only-attributes.dtd", nullptr, "<!ATTLIST list name CDATA #IMPLIED>\n"),
        dtdFile("ids.dtd", "(item*)", "<!ATTLIST item id ID #IMPLIED>\n"),
        dtdFile("parent-twice.dtd", "(item*)", "", "(list?)"),
        dtdFile("parent-twice-at-least-one.dtd", "(item+)", "", "(list?)"),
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
            for (const TTail tail : {TTail::Empty, TTail::EmptyList, TTail::ListOfA}) {
                const QString trace = QFileInfo(dtd).fileName()
                                      + QStringLiteral(", items: %1, tail: %2").arg(items.size()).arg(int(tail));
                TXMLManager whole;
                whole.SetDocument(itemsDocument(dtd, items, true, tail));
                const bool expected = whole.ValidateDtd(dtd);

                TXMLManager streamed;
                streamed.SetDocument(itemsDocument(dtd, items, false, tail));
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
}

// The bytes go on in pieces as the items are written, and a sink that
// refuses stops the writing at once.
TEST(XmlStreamedWrite, StreamedWritingHandsOnPiecesAndStopsWhenTheSinkRefuses)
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
