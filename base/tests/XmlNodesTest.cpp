#include "XMLManager.h"
#include "XmlNodes.h"

#include "LibxmlMemoryLimit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>
#include <new>

namespace {

QString units(std::initializer_list<char16_t> list)
{
    QString text;
    for (const char16_t unit : list)
        text.append(QChar(unit));
    return text;
}

// What a text node of the writers holds: every character XML can hold, a
// blank for each other one, in UTF-8; short ASCII texts take another way
// to the node than the rest.
TEST(XmlNodes, TextNodesHoldWhatXmlCanHold)
{
    const QString ascii128(128, u'a');
    const struct {
        const char *name;
        QString text;
        QString stored;
    } cases[] = {
        {"empty", QString(), QString()},
        {"ascii", QStringLiteral("JQ10000000.9"), QStringLiteral("JQ10000000.9")},
        {"ascii at the short limit", ascii128, ascii128},
        {"ascii beyond it", ascii128 + u'b', ascii128 + u'b'},
        {"tab, line feed, return", QStringLiteral("a\tb\nc\rd"), QStringLiteral("a\tb\nc\rd")},
        {"controls", QStringLiteral("a\x01" "b\x1F" "c") + QChar(u'\0'), QStringLiteral("a b c ")},
        {"latin and euro", QStringLiteral("Müller €"), QStringLiteral("Müller €")},
        {"around the surrogates", units({0xD7FF, 0xE000, 0xFFFD}), units({0xD7FF, 0xE000, 0xFFFD})},
        {"noncharacters", units({u'x', 0xFFFE, 0xFFFF}), QStringLiteral("x  ")},
        {"surrogate pair", units({0xD83D, 0xDE00}), units({0xD83D, 0xDE00})},
        {"unpaired surrogates", units({0xDE00, u'a', 0xD83D}), QStringLiteral(" a ")},
    };
    TXMLManager manager;
    const TOwnedXmlDoc document = manager.NewDocument(QStringLiteral("r"), QString());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XmlNodes::IsXmlText(c.text), c.text == c.stored);
        EXPECT_EQ(XmlNodes::ToXmlText(c.text), c.stored);
        const xmlNodePtr node = XmlNodes::AppendText(XmlNodes::RootElement(document.get()), c.text);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(node->content)), c.stored.toUtf8());
        xmlUnlinkNode(node);
        xmlFreeNode(node);
    }
}

// A document as the writers build one: elements, texts short and long,
// ASCII and not, attributes, and a copy of an element with its attributes.
QByteArray writtenDocument(TXMLManager &manager)
{
    manager.SetDocument(manager.NewDocument(QStringLiteral("batch"), QStringLiteral("/dtd/batch.dtd")));
    const xmlNodePtr root = XmlNodes::RootElement(manager.Document());
    XmlNodes::SetAttribute(root, QStringLiteral("ro"), QString());
    const xmlNodePtr mode = XmlNodes::AppendElement(root, "mode");
    XmlNodes::SetAttribute(mode, QStringLiteral("type"), QStringLiteral("deposit"));
    XmlNodes::AppendTextElement(XmlNodes::AppendElement(mode, QStringLiteral("account")), "no", QStringLiteral("28000001"));
    for (int i = 0; i < 20; ++i) {
        const xmlNodePtr fee = XmlNodes::AppendElement(root, QStringLiteral("fee"));
        XmlNodes::AppendTextElement(fee, "code", QString::number(i));
        XmlNodes::AppendTextElement(fee, QStringLiteral("owner"), QStringLiteral("Müller & Söhne"));
        XmlNodes::AppendTextElement(fee, "text", QString(200, u'x'));
        XmlNodes::AppendTextElement(fee, "empty", QString());
    }
    XmlNodes::AppendCopy(XmlNodes::AppendElement(root, "trailer"), mode);
    return manager.XmlText();
}

} // namespace

TEST(XmlNodes, ACopyHoldsTheAttributesElementsAndTexts)
{
    TXMLManager manager;
    const QByteArray text = writtenDocument(manager);
    EXPECT_TRUE(text.contains("<trailer>\n    <mode type=\"deposit\">\n      <account>\n        <no>28000001</no>"))
        << text.constData();
}

// Child elements are found by their exact (local) name, given as a QString
// or in UTF-8 alike: a longer or shorter name, another case or a text node
// of that text is another node. A prefixed element is found by its local
// name, as libxml2 holds it; the DTDs, which declare no namespaces, refuse it.
TEST(XmlNodes, ElementsAreFoundByTheirExactName)
{
    const char *const text = "<r xmlns:p=\"urn:p\">fee<p:fee>1</p:fee><fees>2</fees><Fee>3</Fee><fe>4</fe>"
                             "<!--fee--><fee>5</fee><größe>6</größe><fee-date>7</fee-date><fee><![CDATA[8]]></fee>"
                             "<kind>appli<![CDATA[cation]]></kind><kind/><kind>application </kind></r>";
    TOwnedXmlDoc document(xmlReadMemory(text, int(std::strlen(text)), nullptr, "UTF-8", 0));
    ASSERT_NE(document, nullptr);
    const xmlNodePtr root = XmlNodes::RootElement(document.get());
    const struct {
        const char *name;
        QStringList texts;
    } cases[] = {
        {"fee", {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("8")}},
        {"fees", {QStringLiteral("2")}},
        {"fe", {QStringLiteral("4")}},
        {"größe", {QStringLiteral("6")}},
        {"p:fee", {}},
        {"FEE", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList byBytes, byString;
        for (xmlNodePtr node = XmlNodes::FirstChildElement(root, c.name); node;
             node = XmlNodes::NextSiblingElement(node, c.name))
            byBytes.append(XmlNodes::TextContent(node));
        const QString name = QString::fromUtf8(c.name);
        for (xmlNodePtr node = XmlNodes::FirstChildElement(root, name); node;
             node = XmlNodes::NextSiblingElement(node, name))
            byString.append(XmlNodes::TextContent(node));
        EXPECT_EQ(byBytes, c.texts);
        EXPECT_EQ(byString, c.texts);
    }
    EXPECT_EQ(XmlNodes::FirstChildElement(nullptr, "fee"), nullptr);
    EXPECT_EQ(XmlNodes::NextSiblingElement(nullptr, "fee"), nullptr);

    // An attribute named in UTF-8 is the one the QString form answers: the
    // element's own without a namespace, else the DTD's default.
    const char *const attributes = "<!DOCTYPE r [<!ATTLIST r d CDATA \"default\" a CDATA #IMPLIED>]>"
                                   "<r xmlns:p=\"urn:p\" p:a=\"prefixed\" a=\"x&amp;y\" b=\"\"/>";
    TOwnedXmlDoc withAttributes(xmlReadMemory(attributes, int(std::strlen(attributes)), nullptr, "UTF-8", 0));
    ASSERT_NE(withAttributes, nullptr);
    const xmlNodePtr element = XmlNodes::RootElement(withAttributes.get());
    for (const char *name : {"a", "b", "d", "c", "p:a"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(XmlNodes::Attribute(element, name), XmlNodes::Attribute(element, QString::fromUtf8(name)));
    }
    EXPECT_EQ(XmlNodes::Attribute(element, "a"), QStringLiteral("x&y"));
    EXPECT_EQ(XmlNodes::Attribute(element, "d"), QStringLiteral("default"));
    EXPECT_EQ(XmlNodes::Attribute(nullptr, "a"), QString());

    // A text compared in place is the text TextContent joins.
    std::vector<xmlNodePtr> kinds;
    for (xmlNodePtr kind = XmlNodes::FirstChildElement(root, "kind"); kind;
         kind = XmlNodes::NextSiblingElement(kind, "kind"))
        kinds.push_back(kind);
    ASSERT_EQ(kinds.size(), 3U);
    const struct {
        xmlNodePtr node;
        const char *text;
        bool same;
    } texts[] = {
        {kinds[0], "application", true}, {kinds[0], "appli", false},   {kinds[1], "", true},
        {kinds[1], "application", false}, {kinds[2], "application", false}, {kinds[2], "application ", true},
        {nullptr, "", true},              {nullptr, "application", false}, {kinds[0]->children, "appli", true},
    };
    for (const auto &t : texts) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(XmlNodes::TextContentIs(t.node, t.text), t.same);
        EXPECT_EQ(XmlNodes::TextContentIs(t.node, t.text), XmlNodes::TextContent(t.node) == QString::fromUtf8(t.text));
    }
}

// libxml2 answers an allocation that fails with a null node, or with a node
// that lacks its name or text. At whichever allocation the memory runs out,
// the writer's calls raise std::bad_alloc, never go on with a part of the
// document nor read through a null node; with memory the same calls write
// the same text.
TEST(XmlNodes, EveryAllocationThatFailsRaisesOutOfMemory)
{
    QByteArray whole;
    const std::vector<long> limits = LibxmlAllocationLimits(
        [&] {
            TXMLManager manager;
            whole = writtenDocument(manager);
        },
        LONG_MAX);
    ASSERT_GT(limits.size(), 100u);
    int raised = 0;
    for (const long allowed : limits) {
        SCOPED_TRACE(allowed);
        QByteArray text;
        bool outOfMemory = false;
        {
            const LibxmlMemoryLimit limit(allowed);
            TXMLManager manager;
            try {
                text = writtenDocument(manager);
            } catch (const std::bad_alloc &) {
                outOfMemory = true;
            }
            manager.ClearDocument();
        }
        if (outOfMemory)
            ++raised;
        else
            EXPECT_EQ(text, whole);
    }
    // Every allocation but those libxml2 can do without (a dictionary that
    // does not grow) raises.
    EXPECT_GT(raised, int(limits.size()) / 2);
}

// The document libxml2 writes itself (one with a comment, which our own
// writer leaves to it): an output buffer that cannot grow raises too, never
// gives a text cut short or none.
TEST(XmlNodes, ADocumentWrittenByLibxmlRaisesWhenItsOutputFindsNoMemory)
{
    TXMLManager manager;
    writtenDocument(manager);
    xmlAddChild(XmlNodes::RootElement(manager.Document()),
                xmlNewDocComment(manager.Document(), reinterpret_cast<const xmlChar *>("a comment")));
    const QByteArray whole = manager.XmlText();
    ASSERT_TRUE(whole.contains("<!--a comment-->"));
    const std::vector<long> limits =
        LibxmlAllocationLimits([&] { EXPECT_EQ(manager.XmlText(), whole); }, LONG_MAX);
    int raised = 0;
    for (const long allowed : limits) {
        SCOPED_TRACE(allowed);
        const LibxmlMemoryLimit limit(allowed);
        try {
            // An allocation libxml2 can do without leaves the text whole.
            EXPECT_EQ(manager.XmlText(), whole);
        } catch (const std::bad_alloc &) {
            ++raised;
        }
    }
    EXPECT_GT(raised, int(limits.size()) / 2);
}
