#pragma once

#include "LibxmlSupport.h"
#include "XmlValidationError.h"

#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>

#include <memory>

class TLibxmlSession;

// Validation against a DTD read apart from the document, whole or around
// the elements that a streamed parse or write checked one by one.
namespace XmlValidation {

// Our form of a libxml2 validity error: its message, line, element and, for
// attribute errors, the attribute libxml2 names beside the element.
TXmlValidationError validationError(const xmlError &error);

// A validation context whose messages go nowhere: the verdict, and the
// structured errors the session hands on, are what counts.
std::unique_ptr<xmlValidCtxt, LibxmlSupport::TValidContextDeleter> quietValidContext();

// While alive, `dtd` alone is the document's DTD, as xmlValidateDtd sets it
// up, and the session takes errors for validity errors.
class TDtdInForce
{
public:
    TDtdInForce(xmlDocPtr document, xmlDtdPtr dtd, TLibxmlSession &session);
    ~TDtdInForce();
    TDtdInForce(const TDtdInForce &) = delete;
    TDtdInForce &operator=(const TDtdInForce &) = delete;

private:
    xmlDocPtr m_document;
    xmlDtdPtr m_internal;
    xmlDtdPtr m_external;
    TLibxmlSession &m_session;
};

// The checks xmlValidateElement makes of an element's attributes and
// namespace declarations.
int validateAttributes(xmlValidCtxtPtr context, xmlDocPtr document, xmlNodePtr element);

// The checks xmlValidateElement makes of one element itself: its content
// model, its attributes and its namespace declarations, not its children.
int validateShallow(xmlValidCtxtPtr context, xmlDocPtr document, xmlNodePtr element);

// IDs and references to them tie elements together across the document, so
// such a DTD validates the whole tree at once.
bool declaresIds(xmlDtdPtr dtd);

// Frees the content of an element that was checked whole, marking it with
// `marker` so that the check of the rest leaves it out; the element stays,
// for its parent's content model.
void emptyStreamed(xmlNodePtr element, const void *marker);

// xmlValidateElement for the root, the children of `parent` (an element
// directly inside the root, or none) that emptyStreamed marked with
// `marker` left out: they were validated whole before they were emptied.
int validateAroundStreamed(xmlValidCtxtPtr context, xmlDocPtr document, xmlNodePtr root, xmlNodePtr parent,
                           const void *marker);

} // namespace XmlValidation
