#include "XmlFormattedText.h"

#include <libxml/HTMLtree.h>
#include <libxml/globals.h>
#include <libxml/parserInternals.h>

#include <cstring>

namespace {

// libxml2 indents by its indent string ("  ") once per level, up to 60 characters.
constexpr int IndentLimit = 30;
constexpr char Indent[] = "                                                            ";
static_assert(sizeof Indent - 1 == 2 * IndentLimit);

const char *text(const xmlChar *value)
{
    return reinterpret_cast<const char *>(value);
}

// The escapes of xmlsave's text and attribute writers; nullptr for a byte
// written as it is. Non-ASCII bytes stay as they are in UTF-8 output.
const char *textEscape(char c)
{
    switch (c) {
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '&':
        return "&amp;";
    case '\r':
        return "&#13;";
    default:
        return nullptr;
    }
}

const char *attributeEscape(char c)
{
    switch (c) {
    case '\n':
        return "&#10;";
    case '\t':
        return "&#9;";
    case '"':
        return "&quot;";
    default:
        return textEscape(c);
    }
}

class TWriter
{
public:
    explicit TWriter(QByteArray &out) : m_out(out) {}

    bool document(xmlDocPtr document)
    {
        if (document->type != XML_DOCUMENT_NODE)
            return false;
        m_document = document;
        m_out.append("<?xml version=");
        if (document->version)
            quoted(document->version);
        else
            m_out.append("\"1.0\"");
        m_out.append(" encoding=\"UTF-8\"");
        if (document->standalone == 0)
            m_out.append(" standalone=\"no\"");
        else if (document->standalone == 1)
            m_out.append(" standalone=\"yes\"");
        m_out.append("?>\n");
        for (xmlNodePtr child = document->children; child; child = child->next) {
            if (child->type == XML_DTD_NODE) {
                if (!documentType(reinterpret_cast<xmlDtdPtr>(child)))
                    return false;
            } else if (child->type != XML_ELEMENT_NODE || !element(child, 0, true)) {
                return false;
            }
            m_out.append('\n');
        }
        return true;
    }

private:
    // A DOCTYPE that only names its DTD; libxml2 writes XHTML ones otherwise.
    bool documentType(xmlDtdPtr dtd)
    {
        if (dtd->children || dtd->entities || dtd->elements || dtd->attributes || dtd->notations || dtd->pentities
            || !dtd->name || (dtd->ExternalID && !dtd->SystemID) || xmlIsXHTML(dtd->SystemID, dtd->ExternalID) == 1)
            return false;
        m_out.append("<!DOCTYPE ");
        m_out.append(text(dtd->name));
        if (dtd->ExternalID) {
            m_out.append(" PUBLIC ");
            quoted(dtd->ExternalID);
            m_out.append(' ');
            quoted(dtd->SystemID);
        } else if (dtd->SystemID) {
            m_out.append(" SYSTEM ");
            quoted(dtd->SystemID);
        }
        m_out.append('>');
        return true;
    }

    // `element` at `level`, its indentation already written; `format`
    // while no enclosing element holds text.
    bool element(xmlNodePtr element, int level, bool format)
    {
        if (element->ns || element->nsDef)
            return false;
        m_out.append('<');
        m_out.append(text(element->name));
        for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
            if (!this->attribute(attribute))
                return false;
        }
        if (!element->children) {
            m_out.append("/>");
            return true;
        }
        bool inner = format;
        for (xmlNodePtr child = element->children; child && inner; child = child->next)
            inner = child->type != XML_TEXT_NODE;
        m_out.append('>');
        if (inner)
            m_out.append('\n');
        for (xmlNodePtr child = element->children; child; child = child->next) {
            if (child->parent != element)
                return false;
            if (child->type == XML_ELEMENT_NODE) {
                if (inner)
                    indent(level + 1);
                if (!this->element(child, level + 1, inner))
                    return false;
            } else if (child->type == XML_TEXT_NODE && child->name != xmlStringTextNoenc) {
                escaped(child->content, textEscape);
            } else {
                return false;
            }
            if (inner)
                m_out.append('\n');
        }
        if (inner)
            indent(level);
        m_out.append("</");
        m_out.append(text(element->name));
        m_out.append('>');
        return true;
    }

    bool attribute(xmlAttrPtr attribute)
    {
        if (attribute->ns || attribute->doc != m_document)
            return false;
        m_out.append(' ');
        m_out.append(text(attribute->name));
        m_out.append("=\"");
        for (xmlNodePtr child = attribute->children; child; child = child->next) {
            if (child->type != XML_TEXT_NODE)
                return false;
            escaped(child->content, attributeEscape);
        }
        m_out.append('"');
        return true;
    }

    void indent(int level) { m_out.append(Indent, 2 * qMin(level, IndentLimit)); }

    void escaped(const xmlChar *value, const char *(*escape)(char))
    {
        if (!value)
            return;
        const char *run = text(value);
        const char *at = run;
        for (; *at; ++at) {
            if (const char *entity = escape(*at)) {
                m_out.append(run, at - run);
                m_out.append(entity);
                run = at + 1;
            }
        }
        m_out.append(run, at - run);
    }

    // In double quotes; one that holds a double quote goes in single quotes,
    // or with &quot; when it also holds a single quote.
    void quoted(const xmlChar *value)
    {
        const char *raw = text(value);
        if (!std::strchr(raw, '"')) {
            m_out.append('"').append(raw).append('"');
        } else if (!std::strchr(raw, '\'')) {
            m_out.append('\'').append(raw).append('\'');
        } else {
            m_out.append('"');
            escaped(value, [](char c) { return c == '"' ? "&quot;" : nullptr; });
            m_out.append('"');
        }
    }

    QByteArray &m_out;
    xmlDocPtr m_document = nullptr;
};

// What xmlSaveDoc writes differently when a program changes these globals.
bool defaultOutputSettings()
{
    return !xmlSaveNoEmptyTags && xmlIndentTreeOutput && xmlTreeIndentString
           && std::strcmp(xmlTreeIndentString, "  ") == 0;
}

} // namespace

namespace XmlFormattedText {

bool Write(xmlDocPtr document, QByteArray &out)
{
    if (!document || !defaultOutputSettings())
        return false;
    const qsizetype size = out.size();
    if (TWriter(out).document(document))
        return true;
    out.truncate(size);
    return false;
}

} // namespace XmlFormattedText
