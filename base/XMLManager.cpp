#include "XMLManager.h"

#include "XmlEntities.h"
#include "XmlFormattedText.h"

#include "ApplicationLogger.h"
#include "EXmlTextTooLong.h"
#include "Exceptions.h"
#include "XmlNodes.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <libxml/hash.h>
#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/parser.h>
#include <libxml/valid.h>
#include <libxml/xmlregexp.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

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

    // Raises what a handler of ours raised inside libxml2 (kept until the
    // library has returned), else std::bad_alloc when libxml2 ran out of
    // memory during the session: what it then says about the file is not
    // about the file.
    void RaiseIfOutOfMemory() const
    {
        if (m_handlerFailure)
            std::rethrow_exception(m_handlerFailure);
        if (m_outOfMemory)
            throw std::bad_alloc();
    }

    // Called for every error libxml2 reports while the session lasts.
    std::function<void(const xmlError &)> onError;
    // While set, errors are validity errors: they are not the parse's first error.
    bool validating = false;

    static void onValidityMessage(void *, const char *, ...) {}

private:
    void note(const QString &message)
    {
        if (m_firstError.isEmpty())
            m_firstError = message.trimmed();
    }

    // libxml2 reports a text node over its size limit with the code of a
    // failed allocation; the file is then too long, not the memory too short.
    static bool isOutOfMemory(const xmlError &error)
    {
        return error.code == XML_ERR_NO_MEMORY && !(error.str1 && std::strstr(error.str1, "huge text node"));
    }

    // Every handler libxml2 calls runs here: an exception must not unwind
    // through the library's C frames, so it is kept and raised again once
    // the library has returned.
    template <typename Handler>
    void guarded(Handler &&handler) noexcept
    {
        try {
            handler();
        } catch (...) {
            if (!m_handlerFailure)
                m_handlerFailure = std::current_exception();
        }
    }

    static void onStructuredError(void *context, xmlErrorPtr error)
    {
        auto *session = static_cast<TLibxmlSession *>(context);
        if (!error)
            return;
        if (isOutOfMemory(*error))
            session->m_outOfMemory = true;
        session->guarded([session, error] {
            if (error->level >= XML_ERR_ERROR && error->message && !session->validating)
                session->note(QString::fromUtf8(error->message));
            if (session->onError)
                session->onError(*error);
        });
    }

    static void onGenericError(void *context, const char *format, ...)
    {
        char buffer[512];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(buffer, sizeof buffer, format, arguments);
        va_end(arguments);
        auto *session = static_cast<TLibxmlSession *>(context);
        if (!session->validating)
            session->guarded([session, &buffer] { session->note(QString::fromUtf8(buffer)); });
    }

    xmlExternalEntityLoader m_oldLoader;
    xmlStructuredErrorFunc m_oldStructured;
    void *m_oldStructuredContext;
    xmlGenericErrorFunc m_oldGeneric;
    void *m_oldGenericContext;
    QString m_firstError;
    bool m_outOfMemory = false;
    std::exception_ptr m_handlerFailure;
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
    if (!xmlCreateIntSubset(document, utf8(name.toUtf8()), nullptr, utf8(systemId.toUtf8())))
        throw std::bad_alloc();
}

std::unique_ptr<xmlDtd, TDtdDeleter> readDtd(const QString &dtdFileName, TLibxmlSession &session)
{
    const QByteArray bytes = readWholeFile(dtdFileName);
    xmlParserInputBufferPtr input = xmlParserInputBufferCreateMem(bytes.constData(), int(bytes.size()),
                                                                  XML_CHAR_ENCODING_NONE);
    if (!input)
        throw std::bad_alloc();
    // xmlIOParseDTD takes over the input buffer, also when it fails.
    std::unique_ptr<xmlDtd, TDtdDeleter> dtd(xmlIOParseDTD(nullptr, input, XML_CHAR_ENCODING_NONE));
    session.RaiseIfOutOfMemory();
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

// A validation context whose messages go nowhere: the verdict, and the
// structured errors the session hands on, are what counts.
std::unique_ptr<xmlValidCtxt, TValidContextDeleter> quietValidContext()
{
    std::unique_ptr<xmlValidCtxt, TValidContextDeleter> context(xmlNewValidCtxt());
    if (!context)
        throw std::bad_alloc();
    context->error = &TLibxmlSession::onValidityMessage;
    context->warning = &TLibxmlSession::onValidityMessage;
    return context;
}

// While alive, `dtd` alone is the document's DTD, as xmlValidateDtd sets it
// up, and the session takes errors for validity errors.
class TDtdInForce
{
public:
    TDtdInForce(xmlDocPtr document, xmlDtdPtr dtd, TLibxmlSession &session)
        : m_document(document), m_internal(document->intSubset), m_external(document->extSubset), m_session(session)
    {
        document->intSubset = nullptr;
        document->extSubset = dtd;
        session.validating = true;
    }
    ~TDtdInForce()
    {
        m_document->intSubset = m_internal;
        m_document->extSubset = m_external;
        m_session.validating = false;
    }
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
int validateAttributes(xmlValidCtxtPtr context, xmlDocPtr document, xmlNodePtr element)
{
    int valid = 1;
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

// The checks xmlValidateElement makes of one element itself: its content
// model, its attributes and its namespace declarations, not its children.
int validateShallow(xmlValidCtxtPtr context, xmlDocPtr document, xmlNodePtr element)
{
    return xmlValidateOneElement(context, document, element) & validateAttributes(context, document, element);
}

bool isBlank(xmlChar c)
{
    return c == 0x20 || c == 0x9 || c == 0xA || c == 0xD;
}

// What xmlValidateOneElement answers for the elements of one parse against
// one DTD, kept by the element's signature: its name, the names of its
// attributes and, child by child, an element's name, whether a text is
// blank, or another node's kind. The answer follows from these alone (with
// the DTD and the document's standalone flag, fixed for the parse): the
// content model, the attributes required and the text allowed are the
// declaration's, and the attributes' values are checked each time apart.
// Most elements of a batch repeat a few signatures: a value in its text,
// a fee of four values.
class TElementVerdicts
{
public:
    // xmlValidateElement's answer for a leaf (an element without attributes
    // or namespaces whose content is at most one text node), which takes
    // the text node's own check in; none for another element.
    std::optional<int> LeafVerdict(xmlValidCtxtPtr context, xmlDocPtr document, xmlNodePtr element)
    {
        const TLeaf leaf = leafOf(element);
        if (leaf == TLeaf::None)
            return std::nullopt;
        auto known = m_leaves.find(element->name);
        if (known == m_leaves.end())
            known = m_leaves.emplace(element->name, TLeafAnswers {NotChecked, NotChecked, NotChecked, NotChecked}).first;
        int &verdict = known->second.at(size_t(leaf));
        if (verdict != NotChecked)
            return verdict;
        int valid = xmlValidateOneElement(context, document, element);
        if (element->children)
            valid &= xmlValidateOneElement(context, document, element->children);
        if (valid == 0 || valid == 1)
            verdict = valid;
        return valid;
    }

    // xmlValidateOneElement's answer for any element.
    int Verdict(xmlValidCtxtPtr context, xmlDocPtr document, xmlNodePtr element)
    {
        if (!makeSignature(element))
            return xmlValidateOneElement(context, document, element);
        if (const auto known = m_known.find(m_signature); known != m_known.end())
            return known->second;
        const int valid = xmlValidateOneElement(context, document, element);
        // An answer other than yes or no came from a failure inside
        // libxml2: it is asked again next time.
        if ((valid == 0 || valid == 1) && m_known.size() < MaximumSignatures)
            m_known.emplace(m_signature, valid);
        return valid;
    }

private:
    enum class TLeaf { None, Empty, BlankText, Text };
    static constexpr int NotChecked = -2;
    using TLeafAnswers = std::array<int, 4>;

    static TLeaf leafOf(const xmlNode *element)
    {
        if (element->properties || element->nsDef || element->ns)
            return TLeaf::None;
        const xmlNode *child = element->children;
        if (!child)
            return TLeaf::Empty;
        if (child->next || child->type != XML_TEXT_NODE || !child->content || child->children || child->ns)
            return TLeaf::None;
        for (const xmlChar *c = child->content; *c; ++c) {
            if (!isBlank(*c))
                return TLeaf::Text;
        }
        return TLeaf::BlankText;
    }

    // Bounds to the memory the verdicts take whatever the file holds.
    static constexpr size_t MaximumSignatures = 4096;
    static constexpr size_t MaximumSignatureLength = 64;

    struct THash {
        size_t operator()(const std::vector<const void *> &signature) const
        {
            size_t hash = signature.size();
            for (const void *token : signature)
                hash ^= std::hash<const void *>()(token) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
            return hash;
        }
    };

    // Fills m_signature; false for an element whose answer may depend on
    // more: namespaces, entity references, a text without content.
    bool makeSignature(const xmlNode *element)
    {
        static const char attributesFollow = 0, blankText = 0, text = 0;
        static const char nodeKinds[32] = {};
        m_signature.clear();
        if (element->ns || element->nsDef)
            return false;
        m_signature.push_back(element->name);
        for (const xmlAttr *attribute = element->properties; attribute; attribute = attribute->next) {
            if (attribute->ns)
                return false;
            m_signature.push_back(&attributesFollow);
            m_signature.push_back(attribute->name);
        }
        for (const xmlNode *child = element->children; child; child = child->next) {
            if (m_signature.size() == MaximumSignatureLength)
                return false;
            switch (child->type) {
            case XML_ELEMENT_NODE:
                if (child->ns)
                    return false;
                m_signature.push_back(child->name);
                break;
            case XML_TEXT_NODE:
                if (!child->content)
                    return false;
                m_signature.push_back(std::all_of(child->content, child->content + xmlStrlen(child->content), isBlank)
                                          ? &blankText
                                          : &text);
                break;
            case XML_CDATA_SECTION_NODE:
            case XML_COMMENT_NODE:
            case XML_PI_NODE:
                m_signature.push_back(&nodeKinds[child->type]);
                break;
            default:
                return false;
            }
        }
        return true;
    }

    std::vector<const void *> m_signature;
    std::unordered_map<std::vector<const void *>, int, THash> m_known;
    // By element name, for each form of a leaf (the number of names is the
    // file's dictionary's).
    std::unordered_map<const xmlChar *, TLeafAnswers> m_leaves;
};

// xmlValidateElement of `node`: the same checks of the same nodes, each
// element's own answer taken from `verdicts` when it is given.
int validateTree(xmlValidCtxtPtr context, xmlDocPtr document, xmlNodePtr node, TElementVerdicts *verdicts)
{
    if (node->type != XML_ELEMENT_NODE)
        return xmlValidateOneElement(context, document, node);
    if (verdicts) {
        if (const std::optional<int> leaf = verdicts->LeafVerdict(context, document, node))
            return *leaf;
    }
    int valid = (verdicts ? verdicts->Verdict(context, document, node) : xmlValidateOneElement(context, document, node))
                & validateAttributes(context, document, node);
    for (xmlNodePtr child = node->children; child; child = child->next)
        valid &= validateTree(context, document, child, verdicts);
    return valid;
}

void noteIdAttribute(void *payload, void *found, const xmlChar *)
{
    const auto *attribute = static_cast<const xmlAttribute *>(payload);
    if (attribute->atype == XML_ATTRIBUTE_ID || attribute->atype == XML_ATTRIBUTE_IDREF
        || attribute->atype == XML_ATTRIBUTE_IDREFS)
        *static_cast<bool *>(found) = true;
}

// IDs and references to them tie elements together across the document, so
// such a DTD validates the whole tree at once.
bool declaresIds(xmlDtdPtr dtd)
{
    bool found = false;
    if (dtd->attributes)
        xmlHashScan(static_cast<xmlHashTablePtr>(dtd->attributes), noteIdAttribute, &found);
    return found;
}

// Frees the content of an element that was checked whole, marking it with
// `marker` so that the check of the rest leaves it out; the element stays,
// for its parent's content model.
void emptyStreamed(xmlNodePtr element, const void *marker)
{
    element->_private = const_cast<void *>(marker);
    xmlNodePtr children = element->children;
    element->children = nullptr;
    element->last = nullptr;
    xmlFreeNodeList(children);
    xmlAttrPtr properties = element->properties;
    element->properties = nullptr;
    xmlFreePropList(properties);
}

// xmlValidateElement for the root, the children of `parent` (an element
// directly inside the root, or none) that emptyStreamed marked with
// `marker` left out: they were validated whole before they were emptied.
int validateAroundStreamed(xmlValidCtxtPtr context, xmlDocPtr document, xmlNodePtr root, xmlNodePtr parent,
                           const void *marker)
{
    if (!parent)
        return xmlValidateElement(context, document, root);
    int valid = validateShallow(context, document, root);
    for (xmlNodePtr child = root->children; child; child = child->next) {
        if (child != parent) {
            valid &= xmlValidateElement(context, document, child);
            continue;
        }
        valid &= validateShallow(context, document, child);
        for (xmlNodePtr streamed = child->children; streamed; streamed = streamed->next) {
            if (streamed->_private != marker)
                valid &= xmlValidateElement(context, document, streamed);
        }
    }
    return valid;
}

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

// One DTD that a streamed parse tries, read before the parse.
struct TStreamDtd {
    QString fileName;
    // No DTD named: any well-formed file is taken, as ParseXmlFile does.
    bool acceptsAll = false;
    // Read, and checked element by element while the file is read.
    std::unique_ptr<xmlDtd, TDtdDeleter> dtd;
    // The DTD exists but cannot be read: logged when its turn comes.
    QString readError;
    // No streamed element has broken the DTD so far.
    bool valid = true;
    // The answers for the streamed elements checked so far (see
    // TElementVerdicts); the names they hold are the parser's.
    TElementVerdicts verdicts;
};

int readChunk(void *file, char *buffer, int length)
{
    const qint64 read = static_cast<QFile *>(file)->read(buffer, length);
    return read < 0 ? -1 : int(read);
}

int keepFileOpen(void *)
{
    return 0;
}

// Parses a file with libxml2's own tree builder, and validates, hands out
// and empties each element that TXmlStreamedElements names as soon as it
// ends, so that the tree never holds more than one of them whole. What is
// left is validated at the end, the streamed elements counted as checked.
class TStreamedParse
{
public:
    TStreamedParse(const TXmlStreamedElements &streamed, std::vector<TStreamDtd> &dtds, TLibxmlSession &session)
        : m_streamed(streamed), m_dtds(dtds), m_session(session), m_context(quietValidContext())
    {
        for (const TStreamDtd &dtd : dtds)
            m_keepWhole = m_keepWhole || (dtd.dtd && declaresIds(dtd.dtd.get()));
    }

    // The parsed document, streamed elements empty. Raises Exception when
    // the file is not well-formed or declares entities, EXmlTextTooLong for
    // an element text over XmlTextLimit, std::bad_alloc when the parser ran
    // out of memory, and what OnElement raised.
    TXmlDocument Run(const QString &fileName)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString()));
        std::unique_ptr<xmlParserCtxt, TParserContextDeleter> context(xmlNewParserCtxt());
        if (!context)
            throw Exception(QStringLiteral("Out of memory"));
        context->_private = this;
        context->sax->startElementNs = &TStreamedParse::onStartElement;
        context->sax->endElementNs = &TStreamedParse::onEndElement;
        m_characters = context->sax->characters;
        m_whitespace = context->sax->ignorableWhitespace;
        m_cdata = context->sax->cdataBlock;
        m_reference = context->sax->reference;
        context->sax->characters = &TStreamedParse::onCharacters;
        context->sax->reference = &TStreamedParse::onReference;
        context->sax->ignorableWhitespace = &TStreamedParse::onWhitespace;
        context->sax->cdataBlock = &TStreamedParse::onCData;
        const QByteArray url = QFile::encodeName(fileName);
        // Short texts, nearly every value of a batch, are kept inside their
        // nodes instead of in an allocation of their own: the tree is only
        // read and freed, never changed.
        TXmlDocument document(xmlCtxtReadIO(context.get(), readChunk, keepFileOpen, &file, url.constData(), nullptr,
                                            ParseOptions | XML_PARSE_COMPACT));
        if (m_failure)
            std::rethrow_exception(m_failure);
        m_session.RaiseIfOutOfMemory();
        if (!document || !context->wellFormed)
            throw Exception(m_session.firstError(QStringLiteral("The document is not well-formed.")));
        if (m_declaresEntities || DeclaresEntities(document.get()))
            throw Exception(QStringLiteral("The document declares entities, which are not accepted."));
        if (xmlNodePtr root = XmlNodes::RootElement(document.get()))
            dropEntityReferences(root);
        return document;
    }

    // Whether the document is valid for `dtd` as ValidateDtd judges it.
    bool IsValid(xmlDocPtr document, TStreamDtd &dtd)
    {
        const xmlNodePtr root = XmlNodes::RootElement(document);
        if (!dtd.dtd || !dtd.valid || !root)
            return false;
        // A document without DOCTYPE gets one named after its root.
        const xmlDtdPtr documentType = xmlGetIntSubset(document);
        const bool rootMatches = documentType ? xmlStrEqual(documentType->name, root->name) != 0
                                              : !QFileInfo(dtd.fileName).fileName().trimmed().isEmpty();
        if (m_keepWhole) {
            m_session.validating = true;
            const bool valid = xmlValidateDtd(m_context.get(), document, dtd.dtd.get()) == 1;
            m_session.validating = false;
            return valid && rootMatches;
        }
        const TDtdInForce inForce(document, dtd.dtd.get(), m_session);
        const int valid = validateRest(document, root) & xmlValidateDocumentFinal(m_context.get(), document);
        return valid == 1 && rootMatches;
    }

private:
    static TStreamedParse &of(void *parserContext)
    {
        return *static_cast<TStreamedParse *>(static_cast<xmlParserCtxtPtr>(parserContext)->_private);
    }

    // Every handler that libxml2 calls runs here: an exception must not
    // unwind through the library's C frames, so the parse is stopped and the
    // exception raised again once the library has returned (Run).
    template <typename Handler>
    static void guarded(void *parserContext, Handler &&handler) noexcept
    {
        const auto context = static_cast<xmlParserCtxtPtr>(parserContext);
        TStreamedParse &parse = of(parserContext);
        if (parse.m_failure)
            return;
        try {
            handler(parse, context);
        } catch (...) {
            parse.m_failure = std::current_exception();
            xmlStopParser(context);
        }
    }

    static void onStartElement(void *parserContext, const xmlChar *localName, const xmlChar *prefix,
                               const xmlChar *uri, int namespaceCount, const xmlChar **namespaces,
                               int attributeCount, int defaultedCount, const xmlChar **attributes)
    {
        xmlSAX2StartElementNs(parserContext, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                              defaultedCount, attributes);
        guarded(parserContext, [](TStreamedParse &parse, xmlParserCtxtPtr context) {
            parse.newText(context);
            parse.started(context->myDoc, context->node);
            parse.m_blanksIgnored.push_back(TBlanks::Undecided);
            parse.m_dictNames = context->dictNames != 0;
        });
    }

    static void onEndElement(void *parserContext, const xmlChar *localName, const xmlChar *prefix,
                             const xmlChar *uri)
    {
        const auto context = static_cast<xmlParserCtxtPtr>(parserContext);
        const xmlNodePtr element = context->node;
        xmlSAX2EndElementNs(parserContext, localName, prefix, uri);
        guarded(parserContext, [element](TStreamedParse &parse, xmlParserCtxtPtr context) {
            parse.newText(context);
            if (!parse.m_blanksIgnored.empty())
                parse.m_blanksIgnored.pop_back();
            if (!element || !parse.m_parent || element->parent != parse.m_parent
                || element->type != XML_ELEMENT_NODE || !xmlStrEqual(element->name, utf8(parse.m_streamed.ElementName)))
                return;
            parse.ended(context->myDoc, element);
        });
    }

    static void onCharacters(void *parserContext, const xmlChar *text, int length)
    {
        guarded(parserContext, [text, length](TStreamedParse &parse, xmlParserCtxtPtr context) {
            parse.addText(context, length);
            if (!(std::all_of(text, text + length, isBlank) && parse.ignoresBlankText(context)))
                parse.m_characters(context, text, length);
        });
    }

    static void onWhitespace(void *parserContext, const xmlChar *text, int length)
    {
        guarded(parserContext, [text, length](TStreamedParse &parse, xmlParserCtxtPtr context) {
            parse.addText(context, length);
            // libxml2 hands only blank text to this handler.
            if (!parse.ignoresBlankText(context))
                parse.m_whitespace(context, text, length);
        });
    }

    static void onReference(void *parserContext, const xmlChar *name)
    {
        guarded(parserContext, [name](TStreamedParse &parse, xmlParserCtxtPtr context) {
            parse.m_references = true;
            if (parse.m_reference)
                parse.m_reference(context, name);
        });
    }

    static void onCData(void *parserContext, const xmlChar *text, int length)
    {
        guarded(parserContext, [text, length](TStreamedParse &parse, xmlParserCtxtPtr context) {
            parse.addText(context, length);
            parse.m_cdata(context, text, length);
        });
    }

    // A text begins after every tag; libxml2 joins what comes until the next.
    void newText(xmlParserCtxtPtr context)
    {
        m_textBytes = 0;
        m_textLine = xmlSAX2GetLineNumber(context);
    }

    // Refuses a text longer than XmlTextLimit before libxml2 sees it.
    void addText(xmlParserCtxtPtr context, int length)
    {
        m_textBytes += length;
        if (m_textBytes > XmlTextLimit) {
            const xmlNodePtr element = context->node;
            throw EXmlTextTooLong(element ? XmlNodes::Name(element) : QString(), m_textLine);
        }
    }

    // Whether blank text directly inside `element` may be left out of the
    // tree: every DTD that can still accept the file declares the element
    // with element content, where the validator passes over blank text (it
    // counts only in a standalone document, which keeps it) and no reader
    // takes a value from it. A DTD-less acceptance keeps the text as it is.
    bool blanksIgnoredIn(xmlParserCtxtPtr context, xmlNodePtr element)
    {
        if (!element || element->type != XML_ELEMENT_NODE || element->ns || !element->name || !context->myDoc
            || context->myDoc->standalone == 1)
            return false;
        // Names then come from the parser's dictionary, so each is decided once.
        const bool cached = context->dictNames != 0;
        if (cached) {
            const auto known = m_elementContent.find(element->name);
            if (known != m_elementContent.end())
                return known->second;
        }
        bool declared = false;
        bool elementContent = true;
        for (const TStreamDtd &dtd : m_dtds) {
            if (dtd.acceptsAll) {
                elementContent = false;
                break;
            }
            if (!dtd.dtd)
                continue;
            const xmlElementPtr declaration = xmlGetDtdElementDesc(dtd.dtd.get(), element->name);
            declared = true;
            elementContent = elementContent && declaration && declaration->etype == XML_ELEMENT_TYPE_ELEMENT;
        }
        const bool ignored = declared && elementContent;
        if (cached)
            m_elementContent.emplace(element->name, ignored);
        return ignored;
    }

    // Whether blank text inside the current element goes into no node (see
    // blanksIgnoredIn): most of a batch's text nodes are the indentation
    // between its elements. An element is looked up when its first blank
    // text comes.
    bool ignoresBlankText(xmlParserCtxtPtr context)
    {
        if (m_blanksIgnored.empty() || m_blanksIgnored.back() == TBlanks::Kept)
            return false;
        if (m_blanksIgnored.back() == TBlanks::Undecided)
            m_blanksIgnored.back() = blanksIgnoredIn(context, context->node) ? TBlanks::Ignored : TBlanks::Kept;
        return m_blanksIgnored.back() == TBlanks::Ignored;
    }

    void started(xmlDocPtr document, xmlNodePtr element)
    {
        if (!document || !element || element->type != XML_ELEMENT_NODE)
            return;
        if (element->parent == reinterpret_cast<xmlNodePtr>(document)) {
            // The DOCTYPE is complete when the root begins.
            m_declaresEntities = DeclaresEntities(document);
        } else if (!m_parent && element->parent && element->parent->parent == reinterpret_cast<xmlNodePtr>(document)
                   && xmlStrEqual(element->name, utf8(m_streamed.ParentName))) {
            m_parent = element;
        }
    }

    void ended(xmlDocPtr document, xmlNodePtr element)
    {
        // Such a document is refused when the parse ends; until then it
        // costs no more than its text.
        if (m_declaresEntities) {
            emptyElement(element);
            return;
        }
        if (m_references) {
            dropEntityReferences(element);
            m_references = false;
        }
        bool open = false;
        for (TStreamDtd &dtd : m_dtds) {
            if (dtd.acceptsAll)
                open = true;
            if (!dtd.dtd || !dtd.valid || m_keepWhole) {
                open = open || (dtd.dtd && m_keepWhole);
                continue;
            }
            const TDtdInForce inForce(document, dtd.dtd.get(), m_session);
            dtd.valid = validateTree(m_context.get(), document, element, m_dictNames ? &dtd.verdicts : nullptr) == 1;
            open = open || dtd.valid;
        }
        if (open && m_streamed.OnElement)
            m_streamed.OnElement(element);
        if (!m_keepWhole)
            emptyElement(element);
    }

    void emptyElement(xmlNodePtr element) { emptyStreamed(element, this); }

    int validateRest(xmlDocPtr document, xmlNodePtr root)
    {
        return validateAroundStreamed(m_context.get(), document, root, m_parent, this);
    }

    const TXmlStreamedElements &m_streamed;
    std::vector<TStreamDtd> &m_dtds;
    TLibxmlSession &m_session;
    std::unique_ptr<xmlValidCtxt, TValidContextDeleter> m_context;
    bool m_keepWhole = false;
    bool m_declaresEntities = false;
    // The element whose children are streamed, once it has begun.
    xmlNodePtr m_parent = nullptr;
    std::exception_ptr m_failure;
    // libxml2's own text handlers, which build the tree.
    charactersSAXFunc m_characters = nullptr;
    ignorableWhitespaceSAXFunc m_whitespace = nullptr;
    cdataBlockSAXFunc m_cdata = nullptr;
    referenceSAXFunc m_reference = nullptr;
    // Whether an entity reference was read since the last streamed element
    // ended: only then can its tree hold one. libxml2 reports each one here,
    // also those in attribute values (as it reads the value).
    bool m_references = false;
    // Whether element names come from the parser's dictionary, each name
    // one pointer for the whole parse.
    bool m_dictNames = false;
    // For each element open in the parse, whether blank text in it is left out.
    enum class TBlanks : char { Undecided, Ignored, Kept };
    std::vector<TBlanks> m_blanksIgnored;
    // Element names (the parser's dictionary's) with that decision for each.
    std::unordered_map<const xmlChar *, bool> m_elementContent;
    // The length of the text being read, and the line in which it began.
    qsizetype m_textBytes = 0;
    int m_textLine = 1;
};

xmlNodePtr elementFrom(xmlNodePtr node)
{
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

// Raises EXmlTextTooLong for the first element whose text, as a reader
// will join it, is longer than XmlTextLimit: such a file would not open.
void checkTextLengths(xmlNodePtr root)
{
    for (xmlNodePtr node = root; node;) {
        qsizetype run = 0;
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE) {
                run = 0;
                continue;
            }
            run += xmlStrlen(child->content);
            if (run > XmlTextLimit)
                throw EXmlTextTooLong(XmlNodes::Name(node), -1);
        }
        // Depth first through the elements, without recursion.
        xmlNodePtr next = elementFrom(node->children);
        while (!next && node) {
            if (node == root)
                return;
            next = elementFrom(node->next);
            node = node->parent;
        }
        node = next;
    }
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

std::vector<TStreamDtd> readStreamDtds(const QStringList &fileNames)
{
    std::vector<TStreamDtd> dtds;
    for (const QString &fileName : fileNames) {
        TStreamDtd dtd;
        dtd.fileName = fileName;
        dtd.acceptsAll = fileName.isEmpty();
        if (!dtd.acceptsAll && QFileInfo(fileName).isFile()) {
            TLibxmlSession session;
            try {
                dtd.dtd = readDtd(fileName, session);
            } catch (const Exception &error) {
                dtd.readError = error.Message();
            }
            session.RaiseIfOutOfMemory();
        }
        dtds.push_back(std::move(dtd));
    }
    return dtds;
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

int TXMLManager::ParseXmlFileStreamed(const QString &fileName, const QStringList &dtdFileNames,
                                      const TXmlStreamedElements &streamed)
{
    ClearDocument();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return -1;
    std::vector<TStreamDtd> dtds = readStreamDtds(dtdFileNames);
    try {
        TLibxmlSession session;
        TStreamedParse parse(streamed, dtds, session);
        m_document = parse.Run(fileName);
        for (size_t i = 0; i < dtds.size(); ++i) {
            if (dtds[i].acceptsAll)
                return int(i);
            if (!dtds[i].readError.isEmpty())
                logParseFailure(dtds[i].readError);
            else if (parse.IsValid(m_document.get(), dtds[i]))
                return int(i);
            session.RaiseIfOutOfMemory();
        }
    } catch (const EXmlTextTooLong &) {
        ClearDocument();
        throw;
    } catch (const Exception &error) {
        // Each DTD's turn would have parsed the file again, and failed again.
        for (qsizetype i = 0; i < dtdFileNames.size(); ++i)
            logParseFailure(error.Message());
        ClearDocument();
    }
    return -1;
}

TXmlDocument TXMLManager::NewDocument(const QString &rootName, const QString &dtdFileName) const
{
    TXmlDocument document(xmlNewDoc(utf8(QByteArrayLiteral("1.0"))));
    if (!document)
        throw std::bad_alloc();
    // Element and attribute names are then held once, not once per node
    // (without a dictionary, when there is no memory for one, each node
    // holds its own copy).
    document->dict = xmlDictCreate();
    xmlNodePtr root = xmlNewDocNode(document.get(), nullptr, utf8(rootName.toUtf8()), nullptr);
    if (!root || !root->name) {
        xmlFreeNode(root);
        throw std::bad_alloc();
    }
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
    const std::unique_ptr<xmlValidCtxt, TValidContextDeleter> context = quietValidContext();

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
    session.RaiseIfOutOfMemory();
    return valid && rootMatches;
}

QByteArray TXMLManager::XmlText() const
{
    if (!m_document)
        return QByteArray();
    if (const xmlNodePtr root = XmlNodes::RootElement(m_document.get()))
        checkTextLengths(root);
    QByteArray bytes;
    if (XmlFormattedText::Write(m_document.get(), bytes))
        return bytes;
    // Written straight into the result as libxml2 flushes its small output
    // buffer: no whole-document buffer grown by copies, nor copies of it.
    // Writing UTF-8 into memory fails only where memory does; libxml2 goes on
    // after some of its allocations failed, so its reports count too.
    const TLibxmlSession session;
    const xmlSaveCtxtPtr save = xmlSaveToIO(appendWritten, nullptr, &bytes, "UTF-8", XML_SAVE_FORMAT);
    if (!save)
        throw std::bad_alloc();
    const long written = xmlSaveDoc(save, m_document.get());
    if (xmlSaveClose(save) < 0 || written < 0)
        throw std::bad_alloc();
    session.RaiseIfOutOfMemory();
    return bytes;
}

bool TXMLManager::WriteXmlStreamed(const QString &dtdFileName, const TXmlStreamedChildren &streamed,
                                   const std::function<bool(const char *bytes, qsizetype length)> &sink)
{
    xmlDocPtr document = m_document.get();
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
    const void *const marker = this;
    TStreamedContent content(context.get(), dtd.get(), parent);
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
