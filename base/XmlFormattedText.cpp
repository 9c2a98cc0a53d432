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

// The escapes of xmlsave's text writer, and of its attribute writer when
// `attribute`; nullptr for a byte written as it is. Non-ASCII bytes stay as
// they are in UTF-8 output.
template <bool attribute>
const char *escapeOf(char c)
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
    case '\n':
        return attribute ? "&#10;" : nullptr;
    case '\t':
        return attribute ? "&#9;" : nullptr;
    case '"':
        return attribute ? "&quot;" : nullptr;
    default:
        return nullptr;
    }
}

// What is written is handed on in pieces of about this size.
constexpr qsizetype FlushSize = qsizetype(16) << 10;

class TWriter
{
public:
    explicit TWriter(QByteArray &out, const XmlFormattedText::TStreamedChildren *streamed = nullptr)
        : m_out(out), m_used(out.size()), m_streamed(streamed)
    {
    }

    // Cuts the buffer, grown ahead, to what was written.
    ~TWriter() { m_out.resize(m_used); }

    TWriter(const TWriter &) = delete;
    TWriter &operator=(const TWriter &) = delete;

    bool document(xmlDocPtr document)
    {
        if (document->type != XML_DOCUMENT_NODE)
            return false;
        m_document = document;
        put("<?xml version=");
        if (document->version)
            quoted(document->version);
        else
            put("\"1.0\"");
        put(" encoding=\"UTF-8\"");
        if (document->standalone == 0)
            put(" standalone=\"no\"");
        else if (document->standalone == 1)
            put(" standalone=\"yes\"");
        put("?>\n");
        for (xmlNodePtr child = document->children; child; child = child->next) {
            if (child->type == XML_DTD_NODE) {
                if (!documentType(reinterpret_cast<xmlDtdPtr>(child)))
                    return false;
            } else if (child->type != XML_ELEMENT_NODE || !element(child, 0, true)) {
                return false;
            }
            put('\n');
        }
        return flush();
    }

private:
    // A DOCTYPE that only names its DTD; libxml2 writes XHTML ones otherwise.
    bool documentType(xmlDtdPtr dtd)
    {
        if (dtd->children || dtd->entities || dtd->elements || dtd->attributes || dtd->notations || dtd->pentities
            || !dtd->name || (dtd->ExternalID && !dtd->SystemID) || xmlIsXHTML(dtd->SystemID, dtd->ExternalID) == 1)
            return false;
        put("<!DOCTYPE ");
        put(text(dtd->name));
        if (dtd->ExternalID) {
            put(" PUBLIC ");
            quoted(dtd->ExternalID);
            put(' ');
            quoted(dtd->SystemID);
        } else if (dtd->SystemID) {
            put(" SYSTEM ");
            quoted(dtd->SystemID);
        }
        put('>');
        return true;
    }

    // `element` at `level`, its indentation already written; `format`
    // while no enclosing element holds text.
    bool element(xmlNodePtr element, int level, bool format)
    {
        if (element->ns || element->nsDef)
            return false;
        put('<');
        put(text(element->name));
        for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
            if (!this->attribute(attribute))
                return false;
        }
        if (m_streamed && element == m_streamed->Parent)
            return streamedChildren(element, level, format);
        if (!element->children) {
            put("/>");
            return true;
        }
        bool inner = format;
        for (xmlNodePtr child = element->children; child && inner; child = child->next)
            inner = child->type != XML_TEXT_NODE;
        put('>');
        if (inner)
            put('\n');
        for (xmlNodePtr child = element->children; child; child = child->next) {
            if (child->parent != element)
                return false;
            if (child->type == XML_ELEMENT_NODE) {
                if (inner)
                    indent(level + 1);
                if (!this->element(child, level + 1, inner))
                    return false;
            } else if (child->type == XML_TEXT_NODE && child->name != xmlStringTextNoenc) {
                escaped<false>(child->content);
            } else {
                return false;
            }
            if (inner)
                put('\n');
        }
        if (inner)
            indent(level);
        put("</");
        put(text(element->name));
        put('>');
        return true;
    }

    // The children of the streamed parent, all elements, as `element`
    // writes the children of a parent that holds them all.
    bool streamedChildren(xmlNodePtr parent, int level, bool format)
    {
        if (parent->children)
            return false;
        xmlNodePtr child = m_streamed->Next();
        if (!child) {
            put("/>");
            return true;
        }
        put('>');
        if (format)
            put('\n');
        for (; child; child = m_streamed->Next()) {
            if (child->parent != parent || child->type != XML_ELEMENT_NODE)
                return false;
            if (format)
                indent(level + 1);
            if (!element(child, level + 1, format))
                return false;
            if (format)
                put('\n');
            m_streamed->Written(child);
            if (m_used >= FlushSize && !flush())
                return false;
        }
        if (format)
            indent(level);
        put("</");
        put(text(parent->name));
        put('>');
        return true;
    }

    // Hands what is written on when streaming; kept in the buffer otherwise.
    bool flush()
    {
        if (!m_streamed || m_used == 0)
            return true;
        const qsizetype length = m_used;
        m_used = 0;
        return m_streamed->Flush(m_data, length);
    }

    bool attribute(xmlAttrPtr attribute)
    {
        if (attribute->ns || attribute->doc != m_document)
            return false;
        put(' ');
        put(text(attribute->name));
        put("=\"");
        for (xmlNodePtr child = attribute->children; child; child = child->next) {
            if (child->type != XML_TEXT_NODE)
                return false;
            escaped<true>(child->content);
        }
        put('"');
        return true;
    }

    void indent(int level) { put(Indent, 2 * qMin(level, IndentLimit)); }

    template <bool attribute>
    void escaped(const xmlChar *value)
    {
        if (!value)
            return;
        const char *run = text(value);
        const char *at = run;
        for (; *at; ++at) {
            if (const char *entity = escapeOf<attribute>(*at)) {
                put(run, at - run);
                put(entity);
                run = at + 1;
            }
        }
        put(run, at - run);
    }

    // In double quotes; one that holds a double quote goes in single quotes,
    // or with &quot; when it also holds a single quote.
    void quoted(const xmlChar *value)
    {
        const char *raw = text(value);
        const char quote = std::strchr(raw, '"') && !std::strchr(raw, '\'') ? '\'' : '"';
        put(quote);
        if (quote == '\'') {
            put(raw);
        } else {
            for (const char *at = raw; *at; ++at) {
                if (*at == '"')
                    put("&quot;");
                else
                    put(*at);
            }
        }
        put(quote);
    }

    // The buffer is grown ahead by doubling and written through a pointer:
    // QByteArray's own appends cost more than the bytes they copy.
    void put(const char *bytes, qsizetype length)
    {
        if (m_used + length > m_out.size()) {
            m_out.resize(qMax(2 * m_out.size(), m_used + length + 4096));
            m_data = m_out.data();
        } else if (!m_data) {
            m_data = m_out.data();
        }
        std::memcpy(m_data + m_used, bytes, size_t(length));
        m_used += length;
    }
    void put(const char *bytes) { put(bytes, qsizetype(std::strlen(bytes))); }
    void put(char c) { put(&c, 1); }

    QByteArray &m_out;
    qsizetype m_used;
    const XmlFormattedText::TStreamedChildren *m_streamed;
    char *m_data = nullptr;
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

bool WriteStreamed(xmlDocPtr document, const TStreamedChildren &streamed)
{
    if (!document || !streamed.Parent || !defaultOutputSettings())
        return false;
    QByteArray buffer;
    return TWriter(buffer, &streamed).document(document);
}

} // namespace XmlFormattedText
