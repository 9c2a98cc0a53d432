#pragma once

#include <QString>

#include <libxml/tree.h>

// The node operations that the file readers and writers walk documents with.
// They work on libxml2's own tree: there is no second DOM. Element and
// attribute names are compared exactly, as XML names are.
namespace XmlNodes {

// The document's root element, or nullptr.
xmlNodePtr RootElement(xmlDocPtr document);

// The first child element of `parent` named `name` (other node kinds are
// skipped), or nullptr. A null parent gives nullptr.
xmlNodePtr FirstChildElement(xmlNodePtr parent, const QString &name);

// The next sibling element after `node` named `name`, or nullptr.
xmlNodePtr NextSiblingElement(xmlNodePtr node, const QString &name);

// The same for a name given in UTF-8, as the readers' fixed names are: the
// names are compared byte by byte, without a string made for either.
xmlNodePtr FirstChildElement(xmlNodePtr parent, const char *name);
xmlNodePtr NextSiblingElement(xmlNodePtr node, const char *name);

// Whether TextContent(node) is the UTF-8 text `text`; without a copy when
// the node holds at most one text, the common form of a value.
bool TextContentIs(xmlNodePtr node, const char *text);

// The name of an element.
QString Name(xmlNodePtr node);

// The text of every text and CDATA node below `node`, in document order;
// comments and processing instructions contribute nothing.
QString TextContent(xmlNodePtr node);

// Whether XML 1.0 can hold every character of `text` (not the controls
// other than TAB, LF and CR, nor U+FFFE, U+FFFF and unpaired surrogates).
bool IsXmlText(const QString &text);
// `text` with each character that XML 1.0 cannot hold replaced by a blank.
QString ToXmlText(const QString &text);

// An attribute's value, empty when absent.
QString Attribute(xmlNodePtr element, const QString &name);
bool HasAttribute(xmlNodePtr element, const QString &name);
// The same for a name given in UTF-8: an attribute the element holds is
// read in place, a default of the document's DTD as by the QString form.
QString Attribute(xmlNodePtr element, const char *name);
// Sets the attribute to ToXmlText(value), so the written file stays well-formed.
// Raises std::bad_alloc when libxml2 finds no memory for it.
void SetAttribute(xmlNodePtr element, const QString &name, const QString &value);

// Creates an element, or a text node of ToXmlText(text), in `parent`'s
// document and appends it as the last child of `parent`. Returns the new node.
// These and the other functions that create nodes raise std::bad_alloc when
// libxml2 finds no memory for the node, its name or its text (libxml2 itself
// answers with a null node, or a node without them): a writer never goes
// on with part of a document. The document keeps what was appended before;
// its owner frees it.
xmlNodePtr AppendElement(xmlNodePtr parent, const QString &name);
xmlNodePtr AppendText(xmlNodePtr parent, const QString &text);

// Appends an element that holds one text node: the common form of a value.
xmlNodePtr AppendTextElement(xmlNodePtr parent, const QString &name, const QString &text);

// The same for a name given in UTF-8, as the writers' fixed names are: no
// conversion for each element written.
xmlNodePtr AppendElement(xmlNodePtr parent, const char *name);
xmlNodePtr AppendTextElement(xmlNodePtr parent, const char *name, const QString &text);

// Appends a copy of the element `node` (its attributes, child elements and
// texts; other node kinds are left out) to `parent`, through the functions
// above. Returns the copy.
xmlNodePtr AppendCopy(xmlNodePtr parent, xmlNodePtr node);

} // namespace XmlNodes
