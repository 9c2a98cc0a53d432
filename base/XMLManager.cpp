#include "XMLManager.h"

#include "XmlEntities.h"

#include "ApplicationLogger.h"
#include "Exceptions.h"
#include "XmlNodes.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>

#include <cstdarg>
#include <cstdio>

namespace {

constexpr int ParseOptions = XML_PARSE_NONET;

const xmlChar *utf8(const QByteArray &bytes)
{
    return reinterpret_cast<const xmlChar *>(bytes.constData());
}

xmlParserInputPtr refuseExternalEntity(const char *, const char *, xmlParserCtxtPtr)
{
    return nullptr;
}

// While alive: libxml2 reports its errors to us instead of standard error,
// keeping the first one, and no external entity or subset can be loaded.
class TLibxmlSession
{
public:
    TLibxmlSession()
        : m_oldLoader(xmlGetExternalEntityLoader()),
          m_oldStructured(xmlStructuredError),
          m_oldStructuredContext(xmlStructuredErrorContext),
          m_oldGeneric(xmlGenericError),
          m_oldGenericContext(xmlGenericErrorContext)
    {
        xmlSetExternalEntityLoader(refuseExternalEntity);
        xmlSetStructuredErrorFunc(this, &TLibxmlSession::onStructuredError);
        xmlSetGenericErrorFunc(this, &TLibxmlSession::onGenericError);
    }

    ~TLibxmlSession()
    {
        xmlSetGenericErrorFunc(m_oldGenericContext, m_oldGeneric);
        xmlSetStructuredErrorFunc(m_oldStructuredContext, m_oldStructured);
        xmlSetExternalEntityLoader(m_oldLoader);
    }

    TLibxmlSession(const TLibxmlSession &) = delete;
    TLibxmlSession &operator=(const TLibxmlSession &) = delete;

    QString firstError(const QString &fallback) const { return m_firstError.isEmpty() ? fallback : m_firstError; }

    // Called for every error libxml2 reports while the session lasts.
    std::function<void(const xmlError &)> onError;

    static void onValidityMessage(void *, const char *, ...) {}

private:
    void note(const QString &message)
    {
        if (m_firstError.isEmpty())
            m_firstError = message.trimmed();
    }

    static void onStructuredError(void *context, xmlErrorPtr error)
    {
        auto *session = static_cast<TLibxmlSession *>(context);
        if (error && error->level >= XML_ERR_ERROR && error->message)
            session->note(QString::fromUtf8(error->message));
        if (error && session->onError)
            session->onError(*error);
    }

    static void onGenericError(void *context, const char *format, ...)
    {
        char buffer[512];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(buffer, sizeof buffer, format, arguments);
        va_end(arguments);
        static_cast<TLibxmlSession *>(context)->note(QString::fromUtf8(buffer));
    }

    xmlExternalEntityLoader m_oldLoader;
    xmlStructuredErrorFunc m_oldStructured;
    void *m_oldStructuredContext;
    xmlGenericErrorFunc m_oldGeneric;
    void *m_oldGenericContext;
    QString m_firstError;
};

struct TParserContextDeleter {
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};
struct TDtdDeleter {
    void operator()(xmlDtdPtr dtd) const { xmlFreeDtd(dtd); }
};
struct TValidContextDeleter {
    void operator()(xmlValidCtxtPtr context) const { xmlFreeValidCtxt(context); }
};

QByteArray readWholeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString()));
    return file.readAll();
}

TXmlDocument parseDocument(const QString &fileName, TLibxmlSession &session)
{
    const QByteArray bytes = readWholeFile(fileName);
    std::unique_ptr<xmlParserCtxt, TParserContextDeleter> context(xmlNewParserCtxt());
    if (!context)
        throw Exception(QStringLiteral("Out of memory"));
    const QByteArray url = QFile::encodeName(fileName);
    TXmlDocument document(xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()),
                                            url.constData(), nullptr, ParseOptions));
    if (!document || !context->wellFormed)
        throw Exception(session.firstError(QStringLiteral("The document is not well-formed.")));
    return document;
}

// A reference to an entity that is declared nowhere we read (possible only
// beside an external DTD that we never load) contributes nothing: it is
// dropped from text and attribute values before anything sees the tree.
void dropEntityReferences(xmlNodePtr node)
{
    if (node->type == XML_ELEMENT_NODE) {
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
            dropEntityReferences(reinterpret_cast<xmlNodePtr>(attribute));
    }
    for (xmlNodePtr child = node->children; child;) {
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

} // namespace

namespace {

void insertDocumentType(xmlDocPtr document, const QString &name, const QString &systemId)
{
    xmlCreateIntSubset(document, utf8(name.toUtf8()), nullptr, utf8(systemId.toUtf8()));
}

std::unique_ptr<xmlDtd, TDtdDeleter> readDtd(const QString &dtdFileName, TLibxmlSession &session)
{
    const QByteArray bytes = readWholeFile(dtdFileName);
    xmlParserInputBufferPtr input = xmlParserInputBufferCreateMem(bytes.constData(), int(bytes.size()),
                                                                  XML_CHAR_ENCODING_NONE);
    if (!input)
        throw Exception(QStringLiteral("Out of memory"));
    // xmlIOParseDTD takes over the input buffer, also when it fails.
    std::unique_ptr<xmlDtd, TDtdDeleter> dtd(xmlIOParseDTD(nullptr, input, XML_CHAR_ENCODING_NONE));
    if (!dtd)
        throw Exception(session.firstError(QStringLiteral("The DTD %1 cannot be read.").arg(dtdFileName)));
    return dtd;
}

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
    return text ? QString::fromUtf8(text) : QString();
}

// Our form of a libxml2 validity error: its message, line, element and, for
// attribute errors, the attribute libxml2 names beside the element.
TXmlValidationError validationError(const xmlError &error)
{
    TXmlValidationError result;
    result.Message = errorString(error.message).trimmed();
    result.Line = error.line > 0 ? error.line : -1;
    const auto *node = static_cast<const xmlNode *>(error.node);
    if (node && node->type == XML_ELEMENT_NODE)
        result.ElementName = XmlNodes::Name(const_cast<xmlNode *>(node));
    if (isAttributeError(error.code)) {
        // libxml2 names the attribute beside the element in str1..str3; an
        // enumeration error names the refused value first.
        const bool valueFirst = result.Message.startsWith(QLatin1String("Value \""));
        const char *const names[] = {valueFirst ? nullptr : error.str1, error.str2, error.str3};
        for (const char *candidate : names) {
            const QString name = errorString(candidate);
            if (!name.isEmpty() && name != result.ElementName) {
                result.AttributeName = name;
                break;
            }
        }
    }
    return result;
}

void logParseFailure(const QString &message)
{
    if (TApplicationLogger *logger = ApplicationLogger())
        logger->Log(1, QStringLiteral("An error occured in %1. Message: %2")
                           .arg(QStringLiteral("TxmlManager.ParseXmlFile"), message));
}

} // namespace

TXMLManager::TXMLManager(const QString &fileName)
{
    xmlInitParser();
    if (!fileName.isEmpty())
        ParseXmlFile(fileName);
}

TXMLManager::~TXMLManager() = default;

void TXMLManager::SetDocument(TXmlDocument document)
{
    m_document = std::move(document);
}

void TXMLManager::ClearDocument()
{
    m_document.reset();
}

bool TXMLManager::ParseXmlFile(const QString &fileName, const QString &dtdFileName)
{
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
        return dtdFileName.isEmpty() || ValidateDtd(dtdFileName);
    } catch (const Exception &error) {
        logParseFailure(error.Message());
        ClearDocument();
        return false;
    }
}

TXmlDocument TXMLManager::NewDocument(const QString &rootName, const QString &dtdFileName) const
{
    TXmlDocument document(xmlNewDoc(utf8(QByteArrayLiteral("1.0"))));
    xmlNodePtr root = xmlNewDocNode(document.get(), nullptr, utf8(rootName.toUtf8()), nullptr);
    xmlDocSetRootElement(document.get(), root);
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
    if (!xmlGetIntSubset(document) && !bareName.trimmed().isEmpty())
        insertDocumentType(document, XmlNodes::Name(root), bareName);

    TLibxmlSession session;
    const std::unique_ptr<xmlDtd, TDtdDeleter> dtd = readDtd(dtdFileName, session);
    if (m_onValidationError) {
        session.onError = [this](const xmlError &error) {
            if (error.domain == XML_FROM_VALID || error.domain == XML_FROM_DTD)
                m_onValidationError(validationError(error));
        };
    }
    const std::unique_ptr<xmlValidCtxt, TValidContextDeleter> context(xmlNewValidCtxt());
    if (!context)
        throw Exception(QStringLiteral("Out of memory"));
    context->error = &TLibxmlSession::onValidityMessage;
    context->warning = &TLibxmlSession::onValidityMessage;

    // libxml2 does not compare the root with the DOCTYPE when it validates
    // against an external DTD object, so that test is ours.
    const xmlDtdPtr documentType = xmlGetIntSubset(document);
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
    const bool valid = xmlValidateDtd(context.get(), document, dtd.get()) == 1;
    return valid && rootMatches;
}

QByteArray TXMLManager::XmlText() const
{
    if (!m_document)
        return QByteArray();
    xmlChar *text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(m_document.get(), &text, &size, "UTF-8", 1);
    const QByteArray bytes(reinterpret_cast<const char *>(text), size);
    xmlFree(text);
    return bytes;
}

void TXMLManager::SaveXmlFile(const QString &fileName) const
{
    if (!m_document)
        return;
    const QByteArray bytes = XmlText();
    if (bytes.isEmpty())
        throw Exception(QStringLiteral("The document cannot be written to %1.").arg(fileName));

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}
