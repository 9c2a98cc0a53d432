#pragma once

#include <QByteArray>

#include <libxml/tree.h>

// Writes a document byte for byte as libxml2's xmlSaveDoc does in UTF-8 with
// XML_SAVE_FORMAT (the declaration, the DOCTYPE, elements indented by two
// blanks per level except inside those that hold text), but straight into
// one buffer: libxml2 passes every name, bracket and indentation through
// its output buffer and encoder piece by piece, which costs a large batch
// more time than building it. Only what our files are made of is written
// here: elements, attributes and text without namespaces, and a DOCTYPE
// without declarations of its own.
namespace XmlFormattedText {

// Appends `document` to `out`; false, with `out` as it was, when the
// document holds anything else (comments, CDATA sections, processing
// instructions, entity references, namespaces, declarations, an XHTML
// DOCTYPE, or libxml2's output settings changed), which xmlSaveDoc must write.
bool Write(xmlDocPtr document, QByteArray &out);

} // namespace XmlFormattedText
