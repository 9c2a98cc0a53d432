/*
 * Loads, builds, validates and writes libxml2 documents held in one owned pointer. Parsing reads
 * the whole file into memory and parses it with the shared ParseOptions, while a TLibxmlSession
 * collects libxml2's errors. A tree that declares entities is refused, and the rest passes through
 * dropEntityReferences before an optional DTD check. ValidateDtd reads the DTD anew on each call
 * and passes errors to the handler set on the manager. Text output goes through XmlFormattedText,
 * or else through libxml2's save API streaming into a QByteArray.
 */
#include "XMLManager.h"

#include "XmlEntities.h"
#include "XmlFormattedText.h"

#include "Exceptions.h"
#include "LibxmlSession.h"
#include "LibxmlSupport.h"
#include "XmlNodes.h"
#include "XmlStreamedParse.h"
#include "XmlStreamedWrite.h"
#include "XmlValidation.h"

#include <QFile>
#include <QFileInfo>

#include <libxml/dict.h>
#include <libxml/parser.h>
#include <libxml/valid.h>
#include <libxml/xmlsave.h>

#include <new>

using namespace LibxmlSupport;
using namespace XmlValidation;

namespace {

TOwnedXmlDoc parseDocument(const QString &fileName, TLibxmlSession &session)
{
    // The session's first error becomes the exception text, or the fallback message when it holds
    // none.
    const QByteArray bytes = readWholeFile(fileName);
    std::unique_ptr<xmlParserCtxt, TParserContextDeleter> context(xmlNewParserCtxt());
    if (!context)
        throw Exception(QStringLiteral("Out of memory"));
    const QByteArray url = QFile::encodeName(fileName);
    TOwnedXmlDoc document(xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()),
                                            url.constData(), nullptr, ParseOptions));
    // Both a missing document and one flagged not well-formed count as failures.
    if (!document || !context->wellFormed)
        throw Exception(session.firstError(QStringLiteral("The document is not well-formed.")));
    return document;
}

// The output of xmlSaveToIO into a QByteArray. A buffer that cannot grow
// must not raise through libxml2's frames: the write fails instead, and
// XmlText raises once libxml2 has returned.
int appendWritten(void *bytes, const char *buffer, int length)
{
    try {
        static_cast<QByteArray *>(bytes)->append(buffer, length);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    return length;
}

} // namespace

TXMLManager::TXMLManager(const QString &fileName)
{
    // Called on every construction; libxml2 performs its set-up only once.
    xmlInitParser();
    if (!fileName.isEmpty())
        ParseXmlFile(fileName);
}

TXMLManager::~TXMLManager() = default;

void TXMLManager::SetDocument(TOwnedXmlDoc document)
{
    m_document = std::move(document);
}

void TXMLManager::ClearDocument()
{
    m_document.reset();
}

bool TXMLManager::ParseXmlFile(const QString &fileName, const QString &dtdFileName)
{
    // The old document is dropped first, so a false result leaves no document except when the tree
    // parsed but failed validation.
    ClearDocument();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    try {
        {
            TLibxmlSession session;
            m_document = parseDocument(fileName, session);
        }
        if (DeclaresEntities(m_document.get()))
            throw Exception(QStringLiteral("The document declares entities, which are not accepted."));
        if (xmlNodePtr root = XmlNodes::RootElement(m_document.get()))
            dropEntityReferences(root);
        // An Exception from ValidateDtd (no root, unreadable DTD) is caught below and clears the
        // document, while a plain invalid result keeps it.
        return dtdFileName.isEmpty() || ValidateDtd(dtdFileName);
    } catch (const Exception &error) {
        logParseFailure(error.Message());
        ClearDocument();
        return false;
    }
}

int TXMLManager::ParseXmlFileStreamed(const QString &fileName, const QStringList &dtdFileNames,
                                      const TXmlStreamedElements &streamed)
{
    ClearDocument();
    // The -1 for a missing file is the same value as "valid for no DTD".
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return -1;
    return XmlStreamedParse::Parse(fileName, dtdFileNames, streamed, m_document);
}

TOwnedXmlDoc TXMLManager::NewDocument(const QString &rootName, const QString &dtdFileName) const
{
    TOwnedXmlDoc document(xmlNewDoc(utf8(QByteArrayLiteral("1.0"))));
    if (!document)
        throw std::bad_alloc();
    // Element and attribute names are then held once, not once per node
    // (without a dictionary, when there is no memory for one, each node
    // holds its own copy).
    document->dict = xmlDictCreate();
    xmlNodePtr root = xmlNewDocNode(document.get(), nullptr, utf8(rootName.toUtf8()), nullptr);
    // The node is freed here because it is not yet attached; once attached, the document frees it.
    if (!root || !root->name) {
        xmlFreeNode(root);
        throw std::bad_alloc();
    }
    xmlDocSetRootElement(document.get(), root);
    // Only the bare file name goes into the DOCTYPE. An empty path gives an empty name, and then
    // no DOCTYPE is written.
    const QString bareName = QFileInfo(dtdFileName).fileName();
    if (!bareName.isEmpty())
        insertDocumentType(document.get(), rootName, bareName);
    return document;
}

bool TXMLManager::ValidateDtd(const QString &dtdFileName)
{
    if (dtdFileName.isEmpty() || !QFileInfo(dtdFileName).isFile())
        return false;
    xmlDocPtr document = m_document.get();
    xmlNodePtr root = XmlNodes::RootElement(document);
    if (!root)
        throw Exception(QStringLiteral("Validation Error: Root not found."));
    const QString bareName = QFileInfo(dtdFileName).fileName();
    // A DOCTYPE is added only when none exists. An existing one keeps its name, so the root test
    // below can still fail.
    if (!xmlGetIntSubset(document) && !bareName.trimmed().isEmpty())
        insertDocumentType(document, XmlNodes::Name(root), bareName);

    TLibxmlSession session;
    const std::unique_ptr<xmlDtd, TDtdDeleter> dtd = readDtd(dtdFileName, session);
    if (m_onValidationError) {
        // The handler lives only as long as session, so only this call's errors from the validity
        // or DTD domains reach m_onValidationError.
        session.onError = [this](const xmlError &error) {
            if (error.domain == XML_FROM_VALID || error.domain == XML_FROM_DTD)
                m_onValidationError(validationError(error));
        };
    }
    const std::unique_ptr<xmlValidCtxt, TValidContextDeleter> context = quietValidContext();

    // libxml2 does not compare the root with the DOCTYPE when it validates
    // against an external DTD object, so that test is ours.
    const xmlDtdPtr documentType = xmlGetIntSubset(document);
    // Example: root "payment" under a DOCTYPE named "payment" matches. With another name the
    // mismatch is reported, and the result is false even for valid content.
    const bool rootMatches = documentType && xmlStrEqual(documentType->name, root->name);
    if (!rootMatches && m_onValidationError) {
        TXmlValidationError mismatch;
        mismatch.Message = QStringLiteral("root and DTD name do not match '%1' and '%2'")
                               .arg(XmlNodes::Name(root),
                                    documentType ? QString::fromUtf8(reinterpret_cast<const char *>(documentType->name))
                                                 : QString());
        mismatch.Line = int(xmlGetLineNo(root));
        mismatch.ElementName = XmlNodes::Name(root);
        m_onValidationError(mismatch);
    }
    // libxml2's verdict is trusted only after the memory test; the result needs both a valid tree
    // and a matching root.
    const bool valid = xmlValidateDtd(context.get(), document, dtd.get()) == 1;
    session.RaiseIfOutOfMemory();
    return valid && rootMatches;
}

QByteArray TXMLManager::XmlText() const
{
    if (!m_document)
        return QByteArray();
    // Text lengths are checked before any output, so an over-long text raises before a byte is
    // written.
    if (const xmlNodePtr root = XmlNodes::RootElement(m_document.get()))
        checkTextLengths(root);
    QByteArray bytes;
    // XmlFormattedText gets the first try; libxml2's own formatted save writes only when it
    // answers false.
    if (XmlFormattedText::Write(m_document.get(), bytes))
        return bytes;
    // Written straight into the result as libxml2 flushes its small output
    // buffer: no whole-document buffer grown by copies, nor copies of it.
    // Writing UTF-8 into memory fails only where memory does; libxml2 goes on
    // after some of its allocations failed, so its reports count too.
    const TLibxmlSession session;
    // XML_SAVE_FORMAT indents the output, and &bytes is the context that appendWritten receives.
    const xmlSaveCtxtPtr save = xmlSaveToIO(appendWritten, nullptr, &bytes, "UTF-8", XML_SAVE_FORMAT);
    if (!save)
        throw std::bad_alloc();
    const long written = xmlSaveDoc(save, m_document.get());
    // Both results are tested because the last buffered bytes are flushed on close, where a failed
    // append can show up too.
    if (xmlSaveClose(save) < 0 || written < 0)
        throw std::bad_alloc();
    session.RaiseIfOutOfMemory();
    return bytes;
}

bool TXMLManager::WriteXmlStreamed(const QString &dtdFileName, const TXmlStreamedChildren &streamed,
                                   const std::function<bool(const char *bytes, qsizetype length)> &sink)
{
    return XmlStreamedWrite::Write(m_document.get(), dtdFileName, streamed, sink);
}
