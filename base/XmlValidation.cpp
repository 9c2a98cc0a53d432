/*
 * Turns libxml2 validity errors into TXmlValidationError and validates a document against a DTD
 * that was read separately. TDtdInForce installs the DTD and flags the session as validating for
 * as long as it lives, and quietValidContext supplies a context whose messages go to the session.
 * After a streamed child has been checked whole, emptyStreamed marks it and frees its content.
 * validateAroundStreamed then checks the rest and skips the marked children. declaresIds reports
 * whether the DTD declares any ID, IDREF or IDREFS attribute.
 */
#include "XmlValidation.h"

#include "LibxmlSession.h"
#include "XmlNodes.h"

#include <libxml/hash.h>

#include <new>

using namespace LibxmlSupport;

namespace XmlValidation {

namespace {

// These are the error codes whose str1..str3 may carry an attribute name. validationError looks
// for a name only for these codes.
bool isAttributeError(int code)
{
    switch (code) {
    case XML_DTD_ATTRIBUTE_DEFAULT:
    case XML_DTD_ATTRIBUTE_REDEFINED:
    case XML_DTD_ATTRIBUTE_VALUE:
    case XML_DTD_ID_REDEFINED:
    case XML_DTD_INVALID_DEFAULT:
    case XML_DTD_MISSING_ATTRIBUTE:
    case XML_DTD_UNKNOWN_ATTRIBUTE:
    case XML_DTD_UNKNOWN_ID:
        return true;
    default:
        return false;
    }
}

QString errorString(const char *text)
{
    // A null message becomes an empty string, so trimmed() and isEmpty() can be applied to it.
    return text ? QString::fromUtf8(text) : QString();
}

void noteIdAttribute(void *payload, void *found, const xmlChar *)
{
    // This is the xmlHashScan callback. payload is each attribute declaration in turn, and found
    // is declaresIds' flag. The flag is only ever set to true, so a single ID-type declaration is
    // enough.
    const auto *attribute = static_cast<const xmlAttribute *>(payload);
    if (attribute->atype == XML_ATTRIBUTE_ID || attribute->atype == XML_ATTRIBUTE_IDREF
        || attribute->atype == XML_ATTRIBUTE_IDREFS)
        *static_cast<bool *>(found) = true;
}

} // namespace

TXmlValidationError validationError(const xmlError &error)
{
    TXmlValidationError result;
    result.Message = errorString(error.message).trimmed();
    // A line of 0 or below means unknown and becomes -1, as the struct requires.
    result.Line = error.line > 0 ? error.line : -1;
    const auto *node = static_cast<const xmlNode *>(error.node);
    // Only element nodes give a name. An error on any other node leaves ElementName empty.
    if (node && node->type == XML_ELEMENT_NODE)
        result.ElementName = XmlNodes::Name(const_cast<xmlNode *>(node));
    if (isAttributeError(error.code)) {
        // libxml2 names the attribute beside the element in str1..str3; an
        // enumeration error names the refused value first.
        const bool valueFirst = result.Message.startsWith(QLatin1String("Value \""));
        // When the message opens with Value ", str1 is dropped so the refused value is never taken
        // as the name. Otherwise str1 is tried first.
        const char *const names[] = {valueFirst ? nullptr : error.str1, error.str2, error.str3};
        for (const char *candidate : names) {
            const QString name = errorString(candidate);
            // A candidate equal to the element's name is the element itself. The first other
            // non-empty name wins, and if there is none, AttributeName stays empty.
            if (!name.isEmpty() && name != result.ElementName) {
                result.AttributeName = name;
                break;
            }
        }
    }
    return result;
}

std::unique_ptr<xmlValidCtxt, TValidContextDeleter> quietValidContext()
{
    std::unique_ptr<xmlValidCtxt, TValidContextDeleter> context(xmlNewValidCtxt());
    // A null context here means allocation failed.
    if (!context)
        throw std::bad_alloc();
    context->error = &TLibxmlSession::onValidityMessage;
    context->warning = &TLibxmlSession::onValidityMessage;
    return context;
}

// The constructor saves both subsets so the destructor can put them back. Copying is deleted
// because a second restore would undo the first.
TDtdInForce::TDtdInForce(xmlDocPtr document, xmlDtdPtr dtd, TLibxmlSession &session)
    : m_document(document), m_internal(document->intSubset), m_external(document->extSubset), m_session(session)
{
    // With no internal subset, declarations can be found only in dtd.
    document->intSubset = nullptr;
    document->extSubset = dtd;
    session.validating = true;
}

TDtdInForce::~TDtdInForce()
{
    // Restoring the pointers detaches dtd from the document again and returns the document's own
    // subsets.
    m_document->intSubset = m_internal;
    m_document->extSubset = m_external;
    m_session.validating = false;
}

int validateAttributes(xmlValidCtxtPtr context, xmlDocPtr document, xmlNodePtr element)
{
    int valid = 1;
    // Each value is built from the attribute's child nodes, checked, then freed. &= keeps going
    // after a failure, so every error is reported.
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
        xmlChar *value = xmlNodeListGetString(document, attribute->children, 0);
        valid &= xmlValidateOneAttribute(context, document, element, attribute, value);
        xmlFree(value);
    }
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next)
        valid &= xmlValidateOneNamespace(context, document, element, element->ns ? element->ns->prefix : nullptr, ns,
                                         ns->href);
    return valid;
}

int validateShallow(xmlValidCtxtPtr context, xmlDocPtr document, xmlNodePtr element)
{
    // Using & rather than && runs both checks even when the first one fails.
    return xmlValidateOneElement(context, document, element) & validateAttributes(context, document, element);
}

bool declaresIds(xmlDtdPtr dtd)
{
    bool found = false;
    // A DTD with no attribute declarations has no table and gives false.
    if (dtd->attributes)
        xmlHashScan(static_cast<xmlHashTablePtr>(dtd->attributes), noteIdAttribute, &found);
    return found;
}

void emptyStreamed(xmlNodePtr element, const void *marker)
{
    // The children and attributes are detached before they are freed, so the element never points
    // at freed nodes. The marker is compared by address only.
    element->_private = const_cast<void *>(marker);
    xmlNodePtr children = element->children;
    element->children = nullptr;
    element->last = nullptr;
    xmlFreeNodeList(children);
    xmlAttrPtr properties = element->properties;
    element->properties = nullptr;
    xmlFreePropList(properties);
}

int validateAroundStreamed(xmlValidCtxtPtr context, xmlDocPtr document, xmlNodePtr root, xmlNodePtr parent,
                           const void *marker)
{
    // With no streamed parent, the whole root is validated in one call.
    if (!parent)
        return xmlValidateElement(context, document, root);
    // The root is checked shallowly because its children are walked one by one below.
    int valid = validateShallow(context, document, root);
    for (xmlNodePtr child = root->children; child; child = child->next) {
        if (child != parent) {
            valid &= xmlValidateElement(context, document, child);
            continue;
        }
        // The parent is checked shallowly: its content model still sees the emptied children as
        // elements.
        valid &= validateShallow(context, document, child);
        for (xmlNodePtr streamed = child->children; streamed; streamed = streamed->next) {
            if (streamed->_private != marker)
                valid &= xmlValidateElement(context, document, streamed);
        }
    }
    // The result is 1 only when every check passed.
    return valid;
}

} // namespace XmlValidation
