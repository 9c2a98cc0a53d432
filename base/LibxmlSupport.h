#pragma once

#include <QByteArray>
#include <QString>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>

#include <memory>

class TLibxmlSession;

// The small pieces that the XML manager's parts share: options, owners of
// libxml2's objects, reading files and DTDs, the checks every tree passes.
namespace LibxmlSupport {

constexpr int ParseOptions = XML_PARSE_NONET;

const xmlChar *utf8(const QByteArray &bytes);

struct TParserContextDeleter {
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};
struct TDtdDeleter {
    void operator()(xmlDtdPtr dtd) const { xmlFreeDtd(dtd); }
};
struct TValidContextDeleter {
    void operator()(xmlValidCtxtPtr context) const { xmlFreeValidCtxt(context); }
};

// The whole file; raises Exception when it cannot be opened.
QByteArray readWholeFile(const QString &fileName);

// A reference to an entity that is declared nowhere we read (possible only
// beside an external DTD that we never load) contributes nothing: it is
// dropped from text and attribute values before anything sees the tree.
void dropEntityReferences(xmlNodePtr node);

// Gives `document` a DOCTYPE; raises std::bad_alloc when there is no memory for it.
void insertDocumentType(xmlDocPtr document, const QString &name, const QString &systemId);

// The DTD at `dtdFileName`; raises Exception when it cannot be read,
// std::bad_alloc when libxml2 ran out of memory on the way.
std::unique_ptr<xmlDtd, TDtdDeleter> readDtd(const QString &dtdFileName, TLibxmlSession &session);

// Logs why a file could not be opened, in the form the support reads.
void logParseFailure(const QString &message);

// Raises EXmlTextTooLong for the first element whose text, as a reader
// will join it, is longer than XmlTextLimit: such a file would not open.
void checkTextLengths(xmlNodePtr root);

} // namespace LibxmlSupport
