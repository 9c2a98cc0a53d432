/*
 * Holds one libxml2 document that always exists: construction and every failed load leave an empty
 * one. A parse replaces it only after TakeParsed finds a document element and no entity
 * declarations. Loading runs with network access off and with a process-wide loader that refuses
 * every external entity. Saving dumps the tree to memory and writes it through QSaveFile. The
 * XmlNode helpers read and write element names and attributes, converting between QString and
 * UTF-8.
 */
#include "UpdateXmlDocument.h"

#include "XmlEntities.h"

#include <QFile>
#include <QSaveFile>

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <limits>
#include <new>

namespace {

// External entities contribute nothing: they are never opened or fetched.
xmlParserInputPtr refuseExternalEntity(const char *, const char *, xmlParserCtxtPtr)
{
    return nullptr;
}

void installSafeEntityLoader()
{
    // The entity loader is a global libxml2 setting; this static initializer sets it once, on the
    // first load, however many documents are loaded.
    static const bool installed = [] {
        xmlSetExternalEntityLoader(refuseExternalEntity);
        return true;
    }();
    Q_UNUSED(installed);
}

// NOERROR and NOWARNING keep libxml2 from printing anything; a failure is read back through
// xmlGetLastError instead.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

const xmlChar *utf8(const QByteArray &text)
{
    // The pointer is valid only while the QByteArray lives; a temporary such as name.toUtf8()
    // lasts until the end of the call it is passed to.
    return reinterpret_cast<const xmlChar *>(text.constData());
}

QString fromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

} // namespace

TUpdateXmlDocument::TUpdateXmlDocument()
{
    Clear();
}

TUpdateXmlDocument::~TUpdateXmlDocument()
{
    xmlFreeDoc(m_doc);
}

void TUpdateXmlDocument::Clear()
{
    xmlFreeDoc(m_doc);
    m_doc = xmlNewDoc(utf8("1.0"));
    if (!m_doc)
        throw std::bad_alloc();
}

namespace {

// The file is handed to the parser block by block, never whole.
int readFromFile(void *context, char *buffer, int length)
{
    // QFile::read returns -1 on a read error, and the parser takes that as a failed read.
    return int(static_cast<QFile *>(context)->read(buffer, length));
}

int keepFileOpen(void *)
{
    // The QFile closes itself when LoadFromFile returns, so this close callback does nothing.
    return 0;
}

} // namespace

bool TUpdateXmlDocument::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Clear();
        m_lastError = file.errorString();
        return false;
    }
    installSafeEntityLoader();
    // Clearing before the parse means a failed parse leaves an empty document, not the previous
    // one.
    Clear();
    return TakeParsed(xmlReadIO(readFromFile, keepFileOpen, &file, nullptr, nullptr, kParseOptions));
}

bool TUpdateXmlDocument::LoadFromBytes(const QByteArray &content)
{
    // xmlReadMemory takes an int length; this check keeps the later cast from wrapping.
    if (content.size() > std::numeric_limits<int>::max()) {
        Clear();
        m_lastError = QStringLiteral("document too large");
        return false;
    }
    installSafeEntityLoader();
    Clear();
    return TakeParsed(xmlReadMemory(content.constData(), int(content.size()), nullptr, nullptr, kParseOptions));
}

bool TUpdateXmlDocument::TakeParsed(xmlDocPtr parsed)
{
    if (!parsed || !xmlDocGetRootElement(parsed)) {
        // The message is libxml2's last recorded error, trimmed of its trailing line break.
        const xmlError *error = xmlGetLastError();
        m_lastError = error && error->message ? QString::fromUtf8(error->message).trimmed()
                                              : QStringLiteral("no document element");
        xmlFreeDoc(parsed);
        return false;
    }
    if (DeclaresEntities(parsed)) {
        m_lastError = QStringLiteral("The document declares entities, which are not accepted.");
        xmlFreeDoc(parsed);
        return false;
    }
    xmlFreeDoc(m_doc);
    m_doc = parsed;
    m_lastError.clear();
    return true;
}

bool TUpdateXmlDocument::SaveToFile(const QString &fileName) const
{
    xmlChar *text = nullptr;
    int size = 0;
    // The final argument 1 asks libxml2 for indented output.
    xmlDocDumpFormatMemoryEnc(m_doc, &text, &size, "UTF-8", 1);
    // libxml2 gives no text when it ran out of memory: nothing is written.
    if (!text || size < 0) {
        xmlFree(text);
        throw std::bad_alloc();
    }
    const QByteArray content(reinterpret_cast<const char *>(text), size);
    xmlFree(text);
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and renames it over fileName only on commit, so a
    // failed open or a short write leaves the old file as it was.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

xmlNodePtr TUpdateXmlDocument::DocumentElement() const
{
    return xmlDocGetRootElement(m_doc);
}

void TUpdateXmlDocument::SetDocumentElement(xmlNodePtr element)
{
    // xmlDocSetRootElement returns the root it replaced, which is unlinked and freed here. The new
    // element should come from CreateElement on this document.
    xmlNodePtr old = xmlDocSetRootElement(m_doc, element);
    if (old) {
        xmlUnlinkNode(old);
        xmlFreeNode(old);
    }
}

xmlNodePtr TUpdateXmlDocument::CreateElement(const QString &name) const
{
    // The new element belongs to this document but is not in the tree until the caller links it
    // in.
    xmlNodePtr element = xmlNewDocNode(m_doc, nullptr, utf8(name.toUtf8()), nullptr);
    if (!element)
        throw std::bad_alloc();
    return element;
}

namespace XmlNode {

QString Name(xmlNodePtr node)
{
    return fromXml(node->name);
}

QList<xmlNodePtr> ChildElements(xmlNodePtr node)
{
    QList<xmlNodePtr> children;
    // A null node gives an empty list.
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            children.append(child);
    }
    return children;
}

std::optional<QString> Attribute(xmlNodePtr node, const char *name)
{
    // xmlGetProp returns a copy that must be freed; a missing attribute gives nullopt, while an
    // empty one gives empty text.
    xmlChar *value = xmlGetProp(node, utf8(QByteArray(name)));
    if (!value)
        return std::nullopt;
    const QString text = fromXml(value);
    xmlFree(value);
    return text;
}

QString AttributeText(xmlNodePtr node, const char *name)
{
    return Attribute(node, name).value_or(QString());
}

void SetAttribute(xmlNodePtr node, const char *name, const QString &value)
{
    if (!xmlSetProp(node, utf8(QByteArray(name)), utf8(value.toUtf8())))
        throw std::bad_alloc();
}

} // namespace XmlNode
