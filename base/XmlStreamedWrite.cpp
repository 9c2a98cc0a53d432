#include "XmlStreamedWrite.h"

#include "XmlFormattedText.h"

#include "Exceptions.h"
#include "LibxmlSession.h"
#include "LibxmlSupport.h"
#include "XmlNodes.h"
#include "XmlValidation.h"

#include <QFileInfo>

#include <libxml/valid.h>

#include <memory>
#include <optional>
#include <new>

using namespace LibxmlSupport;
using namespace XmlValidation;

namespace {

// The streamed parent as libxml2's push validation judges it, so that its
// children need not stay in the tree for its check: the parent is pushed on
// a validation context of its own, each child as it is made, and the parent
// is popped at the end. libxml2 then judges the sequence of children against
// the parent's declaration, whatever its kind, and, while the parent is
// pushed, its own checks without its content (xmlValidateOneElement leaves
// the content model to the push validation then). Each child's content is
// judged whole on another context, as the whole tree's validation judges it.
class TStreamedParent
{
public:
    // To be made while the DTD is in force for `document`.
    TStreamedParent(xmlDocPtr document, xmlNodePtr parent)
        : m_document(document), m_parent(parent), m_context(quietValidContext())
    {
        // An element declared only by its attributes has no content model,
        // which the push validation does not count against a parent without
        // children; the whole tree's validation does.
        const xmlElementPtr declaration = xmlGetDtdElementDesc(document->extSubset, parent->name);
        m_valid = !(declaration && declaration->etype == XML_ELEMENT_TYPE_UNDEFINED);
        m_valid = (xmlValidatePushElement(m_context.get(), document, parent, parent->name) == 1) && m_valid;
    }
    ~TStreamedParent()
    {
        // A check ended early leaves states on the stack, each with an
        // automaton of its own.
        while (m_context->vstateNr > 0)
            xmlValidatePopElement(m_context.get(), m_document, nullptr, nullptr);
    }
    TStreamedParent(const TStreamedParent &) = delete;
    TStreamedParent &operator=(const TStreamedParent &) = delete;

    // Whether `child` may follow the children added so far. To be called
    // while the DTD is in force.
    bool Add(xmlNodePtr child)
    {
        if (child->ns)
            return false;
        const bool placed = xmlValidatePushElement(m_context.get(), m_document, child, child->name) == 1;
        // What the pop says of the child's own content is no verdict here:
        // this context saw none of it.
        xmlValidatePopElement(m_context.get(), m_document, child, child->name);
        m_valid = m_valid && placed;
        return placed;
    }

    // Whether the parent with the children added is valid, its children's
    // content left aside. To be called once, while the DTD is in force.
    bool Complete()
    {
        const int own = xmlValidateOneElement(m_context.get(), m_document, m_parent)
                        & validateAttributes(m_context.get(), m_document, m_parent);
        const int content = xmlValidatePopElement(m_context.get(), m_document, m_parent, m_parent->name);
        return m_valid && own == 1 && content == 1;
    }

private:
    xmlDocPtr m_document;
    xmlNodePtr m_parent;
    std::unique_ptr<xmlValidCtxt, TValidContextDeleter> m_context;
    bool m_valid = true;
};

// xmlValidateElement for the root with `parent` judged by `check`: the
// other elements are all in the tree.
int validateAroundParent(xmlValidCtxtPtr context, xmlDocPtr document, xmlNodePtr root, xmlNodePtr parent,
                         TStreamedParent &check)
{
    int valid = validateShallow(context, document, root);
    for (xmlNodePtr child = root->children; child; child = child->next)
        valid &= child == parent ? int(check.Complete()) : xmlValidateElement(context, document, child);
    return valid;
}

} // namespace

namespace XmlStreamedWrite {

bool Write(xmlDocPtr document, const QString &dtdFileName, const TXmlStreamedChildren &streamed,
           const std::function<bool(const char *bytes, qsizetype length)> &sink)
{
    const xmlNodePtr root = XmlNodes::RootElement(document);
    if (!root)
        throw Exception(QStringLiteral("Validation Error: Root not found."));
    if (dtdFileName.isEmpty() || !QFileInfo(dtdFileName).isFile())
        return false;
    const QString bareName = QFileInfo(dtdFileName).fileName();
    if (!xmlGetIntSubset(document) && !bareName.trimmed().isEmpty())
        insertDocumentType(document, XmlNodes::Name(root), bareName);
    const xmlDtdPtr documentType = xmlGetIntSubset(document);
    if (!documentType || !xmlStrEqual(documentType->name, root->name))
        return false;
    const QByteArray parentName = streamed.ParentName;
    const xmlNodePtr parent = XmlNodes::FirstChildElement(root, QString::fromUtf8(parentName));
    if (!parent)
        throw Exception(QStringLiteral("The document cannot be written: it has no element %1.")
                            .arg(QString::fromUtf8(parentName)));
    checkTextLengths(root);

    TLibxmlSession session;
    const std::unique_ptr<xmlDtd, TDtdDeleter> dtd = readDtd(dtdFileName, session);
    const std::unique_ptr<xmlValidCtxt, TValidContextDeleter> context = quietValidContext();
    // IDs tie elements together across the document: such a DTD checks the
    // whole tree at the end, which then holds every child.
    const bool keepWhole = declaresIds(dtd.get());
    std::optional<TStreamedParent> parentCheck;
    if (!keepWhole) {
        const TDtdInForce inForce(document, dtd.get(), session);
        parentCheck.emplace(document, parent);
    }
    bool valid = true;
    XmlFormattedText::TStreamedChildren children;
    children.Parent = parent;
    children.Next = [&]() -> xmlNodePtr {
        if (!valid || !streamed.AppendNext(parent))
            return nullptr;
        const xmlNodePtr child = parent->last;
        if (!child)
            throw std::bad_alloc();
        checkTextLengths(child);
        if (!keepWhole) {
            const TDtdInForce inForce(document, dtd.get(), session);
            valid = xmlValidateElement(context.get(), document, child) == 1;
            valid = parentCheck->Add(child) && valid;
        }
        session.RaiseIfOutOfMemory();
        return valid ? child : nullptr;
    };
    children.Written = [&](xmlNodePtr child) {
        if (keepWhole)
            return;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    };
    bool flushed = true;
    children.Flush = [&](const char *bytes, qsizetype length) { return flushed = sink(bytes, length); };
    if (!XmlFormattedText::WriteStreamed(document, children)) {
        if (valid && flushed)
            throw Exception(QStringLiteral("The document cannot be written."));
        return false;
    }
    if (!valid)
        return false;
    if (keepWhole) {
        session.validating = true;
        valid = xmlValidateDtd(context.get(), document, dtd.get()) == 1;
        session.validating = false;
    } else {
        const TDtdInForce inForce(document, dtd.get(), session);
        valid = (validateAroundParent(context.get(), document, root, parent, *parentCheck)
                 & xmlValidateDocumentFinal(context.get(), document))
                == 1;
    }
    session.RaiseIfOutOfMemory();
    return valid;
}

} // namespace XmlStreamedWrite
