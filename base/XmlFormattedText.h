#pragma once

#include <QByteArray>

#include <libxml/tree.h>

#include <functional>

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

// A document written as Write writes it, but with the children of one
// element made, written and freed one at a time, and the bytes handed on in
// pieces: neither the tree nor the text is ever held whole.
struct TStreamedChildren {
    // An element of the document, without children when the writing begins.
    xmlNodePtr Parent = nullptr;
    // Appends the next child element to Parent and answers it; nullptr when
    // there is none left. Called again only once the last one is written.
    std::function<xmlNodePtr()> Next;
    // Called with each child once it is written, so that it can be freed.
    std::function<void(xmlNodePtr)> Written;
    // Takes the bytes written so far, in order; false stops the writing.
    std::function<bool(const char *bytes, qsizetype length)> Flush;
};

// False when the document holds what Write would refuse, or a flush failed:
// what was flushed then is no whole document.
bool WriteStreamed(xmlDocPtr document, const TStreamedChildren &streamed);

} // namespace XmlFormattedText
