#include "XMLManager.h"
#include "XmlNodes.h"

#include <gtest/gtest.h>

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
    const TXmlDocument document = manager.NewDocument(QStringLiteral("r"), QString());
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

} // namespace
