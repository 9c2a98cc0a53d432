#include "XmlStreamedParse.h"

#include "XmlEntities.h"

#include "EXmlTextTooLong.h"
#include "Exceptions.h"
#include "LibxmlSession.h"
#include "LibxmlSupport.h"
#include "XmlNodes.h"
#include "XmlValidation.h"

#include <QFile>
#include <QFileInfo>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/valid.h>

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <unordered_map>
#include <vector>

using namespace LibxmlSupport;
using namespace XmlValidation;

namespace {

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
    TOwnedXmlDoc Run(const QString &fileName)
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
        TOwnedXmlDoc document(xmlCtxtReadIO(context.get(), readChunk, keepFileOpen, &file, url.constData(), nullptr,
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

namespace XmlStreamedParse {

int Parse(const QString &fileName, const QStringList &dtdFileNames, const TXmlStreamedElements &streamed,
          TOwnedXmlDoc &document)
{
    std::vector<TStreamDtd> dtds = readStreamDtds(dtdFileNames);
    try {
        TLibxmlSession session;
        TStreamedParse parse(streamed, dtds, session);
        document = parse.Run(fileName);
        for (size_t i = 0; i < dtds.size(); ++i) {
            if (dtds[i].acceptsAll)
                return int(i);
            if (!dtds[i].readError.isEmpty())
                logParseFailure(dtds[i].readError);
            else if (parse.IsValid(document.get(), dtds[i]))
                return int(i);
            session.RaiseIfOutOfMemory();
        }
    } catch (const EXmlTextTooLong &) {
        document.reset();
        throw;
    } catch (const Exception &error) {
        // Each DTD's turn would have parsed the file again, and failed again.
        for (qsizetype i = 0; i < dtdFileNames.size(); ++i)
            logParseFailure(error.Message());
        document.reset();
    }
    return -1;
}

} // namespace XmlStreamedParse
