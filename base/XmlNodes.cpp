#include "XmlNodes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

const xmlChar *utf8(const QByteArray &bytes)
{
    return reinterpret_cast<const xmlChar *>(bytes.constData());
}

QString fromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// Whether the UTF-8 name `utf8Name` is `name`, compared in place: the
// readers look up child elements by name for every value they read.
bool sameName(const xmlChar *utf8Name, QStringView name)
{
    if (!utf8Name)
        return false;
    qsizetype i = 0;
    for (; utf8Name[i]; ++i) {
        if (utf8Name[i] >= 0x80)
            return fromXml(utf8Name) == name;
        if (i == name.size() || name[i].unicode() != utf8Name[i])
            return false;
    }
    return i == name.size();
}

xmlNodePtr firstFrom(xmlNodePtr node, const QString &name)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && sameName(node->name, name))
            return node;
    }
    return nullptr;
}

xmlNodePtr firstFrom(xmlNodePtr node, const char *name)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && node->name
            && std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0)
            return node;
    }
    return nullptr;
}

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Calls `visit` with each code point of `text` and the number of UTF-16
// units it takes; an unpaired surrogate is a code point of its own.
template<typename Visit>
void forEachCodePoint(const QString &text, Visit visit)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(c, text[i + 1]), i, 2);
            i += 2;
        } else {
            visit(char32_t(c.unicode()), i, 1);
            ++i;
        }
    }
}

void appendText(const xmlNode *node, QByteArray &out)
{
    for (const xmlNode *child = node->children; child; child = child->next) {
        switch (child->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (child->content)
                out.append(reinterpret_cast<const char *>(child->content));
            break;
        case XML_ELEMENT_NODE:
            appendText(child, out);
            break;
        default:
            break;
        }
    }
}

// libxml2 answers an allocation that fails with a null node, or with a node
// whose name or text it could not copy, and goes on. Passed on, such a node
// ends the program in the next call or writes a file without the value; the
// writers get std::bad_alloc instead, as from any other allocation.
xmlNodePtr checkedNode(xmlNodePtr node, bool isText)
{
    if (!node || !node->name || (isText && !node->content)) {
        xmlFreeNode(node);
        throw std::bad_alloc();
    }
    return node;
}

// Appends a checked node as the last child of `parent`.
xmlNodePtr appendChecked(xmlNodePtr parent, xmlNodePtr node)
{
    const xmlNodePtr added = xmlAddChild(parent, node);
    if (!added) {
        xmlFreeNode(node);
        throw std::bad_alloc();
    }
    return added;
}

// The text of an attribute as its text children hold it, without libxml2's
// copy (which gives nothing when it finds no memory).
QString attributeText(const xmlAttr *attribute)
{
    QByteArray out;
    for (const xmlNode *child = attribute->children; child; child = child->next) {
        if (child->content)
            out.append(reinterpret_cast<const char *>(child->content));
    }
    return QString::fromUtf8(out);
}

} // namespace

namespace XmlNodes {

xmlNodePtr RootElement(xmlDocPtr document)
{
    return document ? xmlDocGetRootElement(document) : nullptr;
}

xmlNodePtr FirstChildElement(xmlNodePtr parent, const QString &name)
{
    return parent ? firstFrom(parent->children, name) : nullptr;
}

xmlNodePtr NextSiblingElement(xmlNodePtr node, const QString &name)
{
    return node ? firstFrom(node->next, name) : nullptr;
}

xmlNodePtr FirstChildElement(xmlNodePtr parent, const char *name)
{
    return parent ? firstFrom(parent->children, name) : nullptr;
}

xmlNodePtr NextSiblingElement(xmlNodePtr node, const char *name)
{
    return node ? firstFrom(node->next, name) : nullptr;
}

bool TextContentIs(xmlNodePtr node, const char *text)
{
    if (!node)
        return *text == 0;
    const xmlNode *only = node->children;
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
        only = node;
    else if (!only)
        return *text == 0;
    else if (only->next || (only->type != XML_TEXT_NODE && only->type != XML_CDATA_SECTION_NODE))
        return TextContent(node) == QString::fromUtf8(text);
    return std::strcmp(only->content ? reinterpret_cast<const char *>(only->content) : "", text) == 0;
}

QString Name(xmlNodePtr node)
{
    return node ? fromXml(node->name) : QString();
}

QString TextContent(xmlNodePtr node)
{
    if (!node)
        return QString();
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
        return fromXml(node->content);
    // The common forms of a value, an empty element or one text, need no copy.
    if (!node->children)
        return QString();
    const xmlNode *only = node->children;
    if (!only->next && (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE))
        return fromXml(only->content);
    QByteArray out;
    appendText(node, out);
    return QString::fromUtf8(out);
}

bool IsXmlText(const QString &text)
{
    // Nearly every text lies below the surrogates, without controls: that
    // is decided unit by unit, without decoding code points.
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t unit = c.unicode();
        return (unit >= 0x20 && unit < 0xD800) || unit == 0x9 || unit == 0xA || unit == 0xD;
    });
    if (plain)
        return true;
    bool valid = true;
    forEachCodePoint(text, [&valid](char32_t c, qsizetype, int) { valid = valid && isXmlCharacter(c); });
    return valid;
}

QString ToXmlText(const QString &text)
{
    if (IsXmlText(text))
        return text;
    QString result;
    result.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c, qsizetype at, int units) {
        if (isXmlCharacter(c))
            result.append(text.mid(at, units));
        else
            result.append(u' ');
    });
    return result;
}

QString Attribute(xmlNodePtr element, const QString &name)
{
    if (!element)
        return QString();
    xmlChar *value = xmlGetNoNsProp(element, utf8(name.toUtf8()));
    const QString result = fromXml(value);
    xmlFree(value);
    return result;
}

QString Attribute(xmlNodePtr element, const char *name)
{
    if (!element)
        return QString();
    // As xmlGetNoNsProp finds it: the first attribute of that name without
    // a namespace; without one, what the DTD declares for it.
    for (const xmlAttr *attribute = element->properties; attribute; attribute = attribute->next) {
        if (!attribute->ns && attribute->name && std::strcmp(reinterpret_cast<const char *>(attribute->name), name) == 0)
            return attributeText(attribute);
    }
    return Attribute(element, QString::fromUtf8(name));
}

bool HasAttribute(xmlNodePtr element, const QString &name)
{
    return element && xmlHasNsProp(element, utf8(name.toUtf8()), nullptr) != nullptr;
}

void SetAttribute(xmlNodePtr element, const QString &name, const QString &value)
{
    // The value is always a text child, also when empty: without one the
    // copy of the name or the value failed.
    const xmlAttrPtr attribute = xmlSetProp(element, utf8(name.toUtf8()), utf8(ToXmlText(value).toUtf8()));
    if (!attribute || !attribute->name || !attribute->children || !attribute->children->content)
        throw std::bad_alloc();
}

xmlNodePtr AppendElement(xmlNodePtr parent, const QString &name)
{
    return AppendElement(parent, name.toUtf8().constData());
}

xmlNodePtr AppendElement(xmlNodePtr parent, const char *name)
{
    const xmlNodePtr element =
        checkedNode(xmlNewDocNode(parent->doc, nullptr, reinterpret_cast<const xmlChar *>(name), nullptr), false);
    return appendChecked(parent, element);
}

xmlNodePtr AppendText(xmlNodePtr parent, const QString &text)
{
    const QString xmlText = ToXmlText(text);
    // Short ASCII texts, nearly all that the writers write, go to the node
    // without a converted copy on the heap.
    char ascii[128];
    const bool shortAscii = xmlText.size() <= qsizetype(sizeof ascii)
                             && std::all_of(xmlText.begin(), xmlText.end(), [](QChar c) { return c.unicode() < 0x80; });
    xmlNodePtr node = nullptr;
    if (shortAscii) {
        std::transform(xmlText.begin(), xmlText.end(), ascii, [](QChar c) { return char(c.unicode()); });
        node = xmlNewDocTextLen(parent->doc, reinterpret_cast<const xmlChar *>(ascii), int(xmlText.size()));
    } else {
        node = xmlNewDocText(parent->doc, utf8(xmlText.toUtf8()));
    }
    return appendChecked(parent, checkedNode(node, true));
}

xmlNodePtr AppendTextElement(xmlNodePtr parent, const QString &name, const QString &text)
{
    return AppendTextElement(parent, name.toUtf8().constData(), text);
}

xmlNodePtr AppendTextElement(xmlNodePtr parent, const char *name, const QString &text)
{
    xmlNodePtr element = AppendElement(parent, name);
    if (!text.isEmpty())
        AppendText(element, text);
    return element;
}

xmlNodePtr AppendCopy(xmlNodePtr parent, xmlNodePtr node)
{
    if (node->type == XML_TEXT_NODE)
        return AppendText(parent, fromXml(node->content));
    const xmlNodePtr copy = AppendElement(parent, reinterpret_cast<const char *>(node->name));
    for (const xmlAttr *attribute = node->properties; attribute; attribute = attribute->next)
        SetAttribute(copy, fromXml(attribute->name), attributeText(attribute));
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE || child->type == XML_TEXT_NODE)
            AppendCopy(copy, child);
    }
    return copy;
}

} // namespace XmlNodes
