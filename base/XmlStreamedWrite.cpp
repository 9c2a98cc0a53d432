#include "XmlStreamedWrite.h"

#include "XmlFormattedText.h"

#include "Exceptions.h"
#include "LibxmlSession.h"
#include "LibxmlSupport.h"
#include "XmlNodes.h"
#include "XmlValidation.h"

#include <QFileInfo>

#include <libxml/valid.h>
#include <libxml/xmlregexp.h>

#include <memory>
#include <new>

using namespace LibxmlSupport;
using namespace XmlValidation;

namespace {

// The content model of a streamed parent, checked child by child as they
// are made, so that the children need not stay in the tree to be checked at
// the end. Only a parent whose content is a model of elements has one (as
// the DTD's automaton checks it); the children of a parent with mixed or
// any content stay as empty elements for that check.
class TStreamedContent
{
public:
    TStreamedContent(xmlValidCtxtPtr context, xmlDtdPtr dtd, xmlNodePtr parent)
    {
        m_declaration = xmlGetDtdElementDesc(dtd, parent->name);
        if (!m_declaration || m_declaration->etype != XML_ELEMENT_TYPE_ELEMENT || parent->ns)
            return;
        if (!m_declaration->contModel && !xmlValidBuildContentModel(context, m_declaration))
            return;
        if (!m_declaration->contModel)
            return;
        m_exec = xmlRegNewExecCtxt(m_declaration->contModel, nullptr, nullptr);
        if (!m_exec)
            throw std::bad_alloc();
    }
    ~TStreamedContent()
    {
        if (m_exec)
            xmlRegFreeExecCtxt(m_exec);
    }
    TStreamedContent(const TStreamedContent &) = delete;
    TStreamedContent &operator=(const TStreamedContent &) = delete;

    bool Checks() const { return m_exec != nullptr; }
    // Whether `child` may follow the children added so far.
    bool Add(xmlNodePtr child) { return !child->ns && xmlRegExecPushString(m_exec, child->name, nullptr) >= 0; }
    // Whether the children added make the whole content.
    bool Complete() { return xmlRegExecPushString(m_exec, nullptr, nullptr) == 1; }

    // While alive, the check of the parent itself takes its content for
    // checked (it is, here) and looks only at its attributes: libxml2 has no
    // call for that alone, so the declaration says "any content" meanwhile.
    class TContentChecked
    {
    public:
        explicit TContentChecked(const TStreamedContent &content)
            : m_declaration(content.Checks() ? content.m_declaration : nullptr)
        {
            if (m_declaration)
                m_declaration->etype = XML_ELEMENT_TYPE_ANY;
        }
        ~TContentChecked()
        {
            if (m_declaration)
                m_declaration->etype = XML_ELEMENT_TYPE_ELEMENT;
        }
        TContentChecked(const TContentChecked &) = delete;
        TContentChecked &operator=(const TContentChecked &) = delete;

    private:
        xmlElementPtr m_declaration;
    };

private:
    xmlElementPtr m_declaration = nullptr;
    xmlRegExecCtxtPtr m_exec = nullptr;
};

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
    TStreamedContent content(context.get(), dtd.get(), parent);
    const void *const marker = &content;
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
            valid = valid && (!content.Checks() || content.Add(child));
        }
        session.RaiseIfOutOfMemory();
        return valid ? child : nullptr;
    };
    children.Written = [&](xmlNodePtr child) {
        if (keepWhole)
            return;
        if (content.Checks()) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else {
            emptyStreamed(child, marker);
        }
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
        valid = !content.Checks() || content.Complete();
        const TDtdInForce inForce(document, dtd.get(), session);
        const TStreamedContent::TContentChecked checked(content);
        valid = (int(valid) & validateAroundStreamed(context.get(), document, root, parent, marker)
                 & xmlValidateDocumentFinal(context.get(), document))
                == 1;
    }
    session.RaiseIfOutOfMemory();
    return valid;
}

} // namespace XmlStreamedWrite
