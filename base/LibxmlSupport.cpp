/*
 * Shared helpers for the XML code, built on libxml2 and Qt. Files are read whole and parsed from
 * memory, and a DTD parse is judged by the TLibxmlSession that watched it. Two tree walks prepare
 * a parsed document: one recursively frees unresolved entity references from elements and
 * attribute values, the other walks the elements iteratively and throws at the first element whose
 * adjacent text runs past XmlTextLimit.
 */
#include "LibxmlSupport.h"

#include "ApplicationLogger.h"
#include "EXmlTextTooLong.h"
#include "Exceptions.h"
#include "LibxmlSession.h"
#include "XmlNodes.h"

#include <QFile>

#include <new>

namespace LibxmlSupport {

const xmlChar *utf8(const QByteArray &bytes)
{
    // The pointer is valid only while `bytes` lives; temporaries such as name.toUtf8() last until
    // the end of the full expression that uses it.
    return reinterpret_cast<const xmlChar *>(bytes.constData());
}

QByteArray readWholeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString()));
    return file.readAll();
}

void dropEntityReferences(xmlNodePtr node)
{
    if (node->type == XML_ELEMENT_NODE) {
        // An attribute holds its value as child nodes, so the same walk removes entity references
        // from attribute values too.
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
            dropEntityReferences(reinterpret_cast<xmlNodePtr>(attribute));
    }
    for (xmlNodePtr child = node->children; child;) {
        // The next sibling is taken before the child may be freed, because xmlFreeNode leaves
        // child->next unusable.
        xmlNodePtr next = child->next;
        if (child->type == XML_ENTITY_REF_NODE) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            dropEntityReferences(child);
        }
        child = next;
    }
}

void insertDocumentType(xmlDocPtr document, const QString &name, const QString &systemId)
{
    // A null answer is raised as out of memory; the new DOCTYPE node is attached to the document,
    // which then owns it.
    if (!xmlCreateIntSubset(document, utf8(name.toUtf8()), nullptr, utf8(systemId.toUtf8())))
        throw std::bad_alloc();
}

std::unique_ptr<xmlDtd, TDtdDeleter> readDtd(const QString &dtdFileName, TLibxmlSession &session)
{
    const QByteArray bytes = readWholeFile(dtdFileName);
    xmlParserInputBufferPtr input = xmlParserInputBufferCreateMem(bytes.constData(), int(bytes.size()),
                                                                  XML_CHAR_ENCODING_NONE);
    if (!input)
        throw std::bad_alloc();
    // xmlIOParseDTD takes over the input buffer, also when it fails.
    std::unique_ptr<xmlDtd, TDtdDeleter> dtd(xmlIOParseDTD(nullptr, input, XML_CHAR_ENCODING_NONE));
    // Checked before the null test, so a memory failure or a handler exception is raised as such
    // rather than as an unreadable DTD.
    session.RaiseIfOutOfMemory();
    if (!dtd)
        throw Exception(session.firstError(QStringLiteral("The DTD %1 cannot be read.").arg(dtdFileName)));
    return dtd;
}

void logParseFailure(const QString &message)
{
    // Nothing is logged when no application logger is installed.
    if (TApplicationLogger *logger = ApplicationLogger())
        logger->Log(1, QStringLiteral("An error occured in %1. Message: %2")
                           .arg(QStringLiteral("TxmlManager.ParseXmlFile"), message));
}

namespace {

xmlNodePtr elementFrom(xmlNodePtr node)
{
    // Skips text, comments and other non-element siblings; answers null when no element follows.
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

} // namespace

void checkTextLengths(xmlNodePtr root)
{
    for (xmlNodePtr node = root; node;) {
        // `run` sums the UTF-8 byte lengths of adjacent text and CDATA children, and any other
        // child starts a new run. Example: text "ab", CDATA "cde", an element, then "f" give runs
        // of 5 and 1.
        qsizetype run = 0;
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE) {
                run = 0;
                continue;
            }
            run += xmlStrlen(child->content);
            if (run > XmlTextLimit)
                throw EXmlTextTooLong(XmlNodes::Name(node), -1);
        }
        // Depth first through the elements, without recursion.
        xmlNodePtr next = elementFrom(node->children);
        // While no element follows, try the node's next element sibling, then climb to its parent;
        // reaching root ends the walk. Example: root with children A (holding B) and C visits
        // root, A, B, climbs from B to A, picks C, then climbs back to root and stops.
        while (!next && node) {
            if (node == root)
                return;
            next = elementFrom(node->next);
            node = node->parent;
        }
        node = next;
    }
}

} // namespace LibxmlSupport
