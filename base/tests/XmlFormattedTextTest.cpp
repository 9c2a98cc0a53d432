/*
 * Checks that XmlFormattedText::Write appends exactly the bytes that libxml2's own formatted save
 * gives for the same parsed document, or returns false and leaves the output as it was. It also
 * checks that TXMLManager::XmlText matches libxml2's bytes in both cases. A parameterised table of
 * documents says which ones Write handles: the last eight cases (comments, CDATA, processing
 * instructions, namespaces, an internal subset, an XHTML doctype) are left to libxml2. A second
 * test builds a document the way the writers do and compares all three outputs.
 */
#include "XMLManager.h"
#include "XmlFormattedText.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <gtest/gtest.h>

namespace {

// Write callback for xmlSaveToIO: appends each chunk to the QByteArray passed as context and
// reports the whole length as written, so libxml2 never retries or fails.
int appendWritten(void *bytes, const char *buffer, int length)
{
    static_cast<QByteArray *>(bytes)->append(buffer, length);
    return length;
}

// What libxml2 itself writes, in the form our files are saved in.
QByteArray libxml2Text(xmlDocPtr document)
{
    QByteArray bytes;
    // XML_SAVE_FORMAT makes libxml2 indent the output, and "UTF-8" puts that encoding into the
    // declaration; no close callback is needed for a byte array.
    const xmlSaveCtxtPtr save = xmlSaveToIO(appendWritten, nullptr, &bytes, "UTF-8", XML_SAVE_FORMAT);
    EXPECT_NE(save, nullptr);
    EXPECT_GE(xmlSaveDoc(save, document), 0);
    // The save context buffers its output, so bytes is only complete once xmlSaveClose has flushed
    // it.
    EXPECT_GE(xmlSaveClose(save), 0);
    return bytes;
}

// XML_PARSE_NONET is always added, so system ids such as the XHTML DTD's URL are never fetched
// over the network.
TOwnedXmlDoc parsed(const QByteArray &xml, int options)
{
    TOwnedXmlDoc document(xmlReadMemory(xml.constData(), int(xml.size()), "case.xml", nullptr, options | XML_PARSE_NONET));
    EXPECT_NE(document, nullptr) << xml.constData();
    return document;
}

// Builds depth nested elements, each with an attribute, around a leaf and a text element. For
// example, nested(2) gives <e0 n="0"><e1 n="1"><leaf/><text>x</text></e1></e0>. At 35 levels, two
// blanks a level would pass sixty blanks of indentation.
QByteArray nested(int depth)
{
    QByteArray xml;
    for (int i = 0; i < depth; ++i)
        xml += "<e" + QByteArray::number(i) + " n=\"" + QByteArray::number(i) + "\">";
    xml += "<leaf/><text>x</text>";
    for (int i = depth - 1; i >= 0; --i)
        xml += "</e" + QByteArray::number(i) + ">";
    return xml;
}

struct FormatCase {
    const char *name;
    QByteArray xml;
    // Without XML_PARSE_NOBLANKS the blanks between elements stay text.
    int options;
    // False: the document is left to libxml2's writer.
    bool written;
};

// gtest uses this to print a failing case as its name instead of dumping the struct's bytes.
void PrintTo(const FormatCase &format, std::ostream *out)
{
    *out << format.name;
}

// Drops ignorable blanks while parsing, so libxml2 is free to indent; kept blank text nodes make
// it write that content as it stands.
constexpr int Formatted = XML_PARSE_NOBLANKS;

const FormatCase FormatCases[] = {
    {"EmptyRoot", "<r/>", Formatted, true},
    {"EscapesInTextAndAttributes",
     "<r a=\"&amp;&lt;&gt;&quot;'&#10;&#9;&#13;\xC3\xBC\" b=\"\"><t>&amp;&lt;&gt;\"'&#13;\xC3\xBC\xE2\x82\xAC\n\t</t>"
     "<empty/><d><e>x</e></d></r>",
     Formatted, true},
    {"MixedContentUnindentedWithin",
     "<r><p>text <b>bold <i>x</i></b> tail<q><z/></q></p><s><t/><u>y</u></s></r>", Formatted, true},
    {"BlanksKeptAsText", "<r>\n  <a> x </a>\n  <b/>\n</r>", 0, true},
    {"DoctypeSystem", "<!DOCTYPE r SYSTEM \"r.dtd\"><r><a/></r>", Formatted, true},
    {"DoctypePublic", "<!DOCTYPE r PUBLIC \"-//X//Y\" \"r.dtd\"><r/>", Formatted, true},
    {"DoctypeQuoteInSystemId", "<!DOCTYPE r SYSTEM 'a\"b.dtd'><r/>", Formatted, true},
    {"Standalone", "<?xml version=\"1.0\" standalone=\"yes\"?><r/>", Formatted, true},
    {"StandaloneNo", "<?xml version=\"1.0\" standalone=\"no\"?><r/>", Formatted, true},
    {"IndentationStopsAtSixtyBlanks", nested(35), Formatted, true},
    {"Comment", "<r><a/><!-- c --></r>", Formatted, false},
    {"CommentBesideRoot", "<!-- c --><r/>", Formatted, false},
    {"CData", "<r><![CDATA[<x>]]></r>", Formatted, false},
    {"ProcessingInstruction", "<r><?pi x?></r>", Formatted, false},
    {"DefaultNamespace", "<r xmlns=\"urn:x\"/>", Formatted, false},
    {"PrefixedAttribute", "<r xmlns:p=\"urn:x\" p:a=\"1\"/>", Formatted, false},
    {"InternalSubset", "<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!ENTITY e \"x\">]><r>&e;</r>", Formatted, false},
    {"XhtmlDoctype",
     "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
     "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\"><html><br/></html>",
     Formatted, false},
};

class XmlFormattedTextTest : public testing::TestWithParam<FormatCase>
{
};

TEST_P(XmlFormattedTextTest, WritesWhatLibxml2WritesOrLeavesItToLibxml2)
{
    const FormatCase &format = GetParam();
    const TOwnedXmlDoc document = parsed(format.xml, format.options);
    ASSERT_NE(document, nullptr);
    // The expected text is taken before Write runs, from the same document.
    const QByteArray expected = libxml2Text(document.get());

    // The "kept" prefix shows that Write appends rather than replacing, and that a false result
    // leaves out untouched.
    QByteArray out("kept");
    EXPECT_EQ(XmlFormattedText::Write(document.get(), out), format.written);
    EXPECT_EQ(out, format.written ? "kept" + expected : QByteArray("kept"));

    // Either way, the manager saves what libxml2 writes.
    TXMLManager manager;
    // The document is parsed again because SetDocument takes ownership, while the first copy is
    // still held by document.
    manager.SetDocument(parsed(format.xml, format.options));
    EXPECT_EQ(manager.XmlText(), expected);
}

// The fourth argument names each instantiated test after its case, e.g.
// Documents/XmlFormattedTextTest.WritesWhatLibxml2WritesOrLeavesItToLibxml2/Comment.
INSTANTIATE_TEST_SUITE_P(Documents, XmlFormattedTextTest, testing::ValuesIn(FormatCases),
                         [](const testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

// The documents our writers build: a DOCTYPE added to a new document, text
// set through the tree, an empty text node, attributes set as values.
TEST(XmlFormattedText, BuiltDocumentsAsLibxml2WritesThem)
{
    TXMLManager manager;
    TOwnedXmlDoc document = manager.NewDocument(QStringLiteral("batch"), QStringLiteral("/dtd/batch.dtd"));
    xmlNodePtr root = xmlDocGetRootElement(document.get());
    xmlSetProp(root, BAD_CAST "version", BAD_CAST "");
    xmlNodePtr header = xmlNewChild(root, nullptr, BAD_CAST "header", nullptr);
    xmlNodePtr name = xmlNewChild(header, nullptr, BAD_CAST "name", nullptr);
    xmlAddChild(name, xmlNewDocText(document.get(), BAD_CAST "M\xC3\xBCller & <Partner> \"\r\""));
    // An element whose only child is an empty text node.
    xmlAddChild(xmlNewChild(header, nullptr, BAD_CAST "blank", nullptr), xmlNewDocText(document.get(), BAD_CAST ""));
    xmlNewChild(root, nullptr, BAD_CAST "detail", nullptr);
    xmlSetProp(xmlNewChild(root, nullptr, BAD_CAST "total", nullptr), BAD_CAST "currency", BAD_CAST "\xE2\x82\xAC \"<&>\"\n");
    const QByteArray expected = libxml2Text(document.get());
    // NewDocument is given "/dtd/batch.dtd", yet the DOCTYPE that is written holds only
    // "batch.dtd".
    ASSERT_TRUE(expected.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE batch SYSTEM \"batch.dtd\">\n"));

    manager.SetDocument(std::move(document));
    QByteArray out;
    // Write returns true here, so the writer itself handles every node kind this document uses.
    EXPECT_TRUE(XmlFormattedText::Write(manager.Document(), out));
    EXPECT_EQ(out, expected);
    EXPECT_EQ(manager.XmlText(), expected);
}

} // namespace
