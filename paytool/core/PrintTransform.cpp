#include "PrintTransform.h"

#include "ApplicationTitle.h"
#include "MessageTexts.h"
#include "XMLManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/documents.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace {

// No network, no DTD loading and no entity substitution for every file the
// preview reads; CDATA sections become plain text, as stylesheets expect.
constexpr int PrintParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA;

struct TStylesheetDeleter {
    void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};
struct TTransformDeleter {
    void operator()(xsltTransformContextPtr context) const { xsltFreeTransformContext(context); }
};
struct TSecurityDeleter {
    void operator()(xsltSecurityPrefsPtr prefs) const { xsltFreeSecurityPrefs(prefs); }
};
struct TParserDeleter {
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

// The real path of an existing folder with a trailing "/"; "" when it does not exist.
QString realFolder(const QString &dir)
{
    const QString real = QFileInfo(dir).canonicalFilePath();
    return real.isEmpty() ? QString() : real + u'/';
}

QString formatted(const char *format, va_list arguments)
{
    va_list copy;
    va_copy(copy, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size <= 0)
        return {};
    QByteArray buffer(size + 1, '\0');
    std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    buffer.truncate(size);
    return QString::fromUtf8(buffer);
}

// While alive, libxml2 and libxslt report to this session instead of standard
// error, no external entity can be loaded, and every document or stylesheet
// libxslt asks for is loaded by us from inside the trusted folder only. The
// previous handlers are put back at the end.
class TPrintSession
{
public:
    explicit TPrintSession(const QString &trustedDir)
        : m_trustedDir(QDir::cleanPath(QFileInfo(trustedDir).absoluteFilePath()) + u'/'),
          m_trustedRealDir(realFolder(trustedDir)),
          m_oldEntityLoader(xmlGetExternalEntityLoader()),
          m_oldStructured(xmlStructuredError),
          m_oldStructuredContext(xmlStructuredErrorContext),
          m_oldGeneric(xmlGenericError),
          m_oldGenericContext(xmlGenericErrorContext),
          m_oldXsltGeneric(xsltGenericError),
          m_oldXsltGenericContext(xsltGenericErrorContext),
          m_oldLoader(xsltDocDefaultLoader)
    {
        s_current = this;
        xmlSetExternalEntityLoader(refuseEntity);
        xmlSetStructuredErrorFunc(this, onStructuredError);
        xmlSetGenericErrorFunc(this, onGenericError);
        xsltSetGenericErrorFunc(this, onGenericError);
        xsltSetLoaderFunc(loadForXslt);
    }

    ~TPrintSession()
    {
        xsltSetLoaderFunc(m_oldLoader);
        xsltSetGenericErrorFunc(m_oldXsltGenericContext, m_oldXsltGeneric);
        xmlSetGenericErrorFunc(m_oldGenericContext, m_oldGeneric);
        xmlSetStructuredErrorFunc(m_oldStructuredContext, m_oldStructured);
        xmlSetExternalEntityLoader(m_oldEntityLoader);
        s_current = nullptr;
    }

    TPrintSession(const TPrintSession &) = delete;
    TPrintSession &operator=(const TPrintSession &) = delete;

    // Parse errors go to `list` while it is set, else to the processor's lines.
    void setParseErrorList(QStringList *list) { m_parseErrors = list; }

    void addProcessorLine(const QString &line) { m_processorText += line + u'\n'; }

    // The processor's lines so far: its messages arrive in pieces, so they
    // are split only here.
    QStringList processorLines() const
    {
        QStringList lines;
        for (const QString &line : m_processorText.split(u'\n')) {
            if (!line.trimmed().isEmpty())
                lines.append(line.trimmed());
        }
        return lines;
    }

    // Reads and parses `path` with its file URL as base (so that relative
    // references resolve beside it); nullptr when it cannot be read (the
    // reason goes to `readError` when given, else to the processor's lines)
    // or is not well-formed (its parse errors are reported).
    TOwnedXmlDoc parse(const QString &path, xmlDictPtr dict, QString *readError = nullptr)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            const QString reason = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
            if (readError)
                *readError = reason;
            else
                addProcessorLine(reason);
            return nullptr;
        }
        const QByteArray bytes = file.readAll();
        std::unique_ptr<xmlParserCtxt, TParserDeleter> context(xmlNewParserCtxt());
        if (!context)
            return nullptr;
        if (dict) {
            // Documents loaded during a transformation share its name dictionary.
            xmlDictFree(context->dict);
            context->dict = dict;
            xmlDictReference(dict);
        }
        const QByteArray url = fileUrl(path).toUtf8();
        TOwnedXmlDoc document(xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()), url.constData(),
                                        nullptr, PrintParseOptions));
        if (!context->wellFormed)
            document.reset();
        return document;
    }

    void addParseError(const xmlError &error)
    {
        const QString file = error.file ? QUrl(QString::fromUtf8(error.file)).fileName() : QString();
        const QString line = QStringLiteral("%1 line %2: %3")
                                 .arg(file)
                                 .arg(error.line)
                                 .arg(QString::fromUtf8(error.message ? error.message : "").trimmed());
        if (m_parseErrors)
            m_parseErrors->append(line.trimmed());
        else
            addProcessorLine(line.trimmed());
    }

    static void onGenericError(void *context, const char *format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        const QString text = formatted(format, arguments);
        va_end(arguments);
        static_cast<TPrintSession *>(context)->m_processorText += text;
    }

private:
    // The local file a URI names when that file lies inside the trusted
    // folder, also after resolving symbolic links; "" for anything else. An
    // existing file is answered by its real path, so that what was checked
    // is what gets read.
    QString trustedPath(const QString &uri) const
    {
        const QUrl url(uri);
        QString local;
        if (url.isLocalFile())
            local = url.toLocalFile();
        else if (url.scheme().isEmpty() && QDir::isAbsolutePath(uri))
            local = uri;
        const QString cleaned = QDir::cleanPath(local);
        if (local.isEmpty() || m_trustedRealDir.isEmpty() || !(cleaned.startsWith(m_trustedDir) || cleaned.startsWith(m_trustedRealDir)))
            return {};
        const QString real = QFileInfo(cleaned).canonicalFilePath();
        if (real.isEmpty())
            return cleaned;
        return real.startsWith(m_trustedRealDir) ? real : QString();
    }

    xmlDocPtr load(const xmlChar *uri, xmlDictPtr dict)
    {
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(uri));
        const QString path = trustedPath(text);
        if (path.isEmpty()) {
            addProcessorLine(QStringLiteral("Refused to load %1: only files of the print folder can be read.").arg(text));
            return nullptr;
        }
        setParseErrorList(nullptr);
        return parse(path, dict).release();
    }

    static xmlDocPtr loadForXslt(const xmlChar *uri, xmlDictPtr dict, int, void *, xsltLoadType)
    {
        return s_current ? s_current->load(uri, dict) : nullptr;
    }

    static xmlParserInputPtr refuseEntity(const char *, const char *, xmlParserCtxtPtr) { return nullptr; }

    static void onStructuredError(void *context, xmlErrorPtr error)
    {
        if (error && error->level >= XML_ERR_ERROR)
            static_cast<TPrintSession *>(context)->addParseError(*error);
    }

    static inline TPrintSession *s_current = nullptr;

    const QString m_trustedDir;
    const QString m_trustedRealDir;
    QStringList *m_parseErrors = nullptr;
    QString m_processorText;

    xmlExternalEntityLoader m_oldEntityLoader;
    xmlStructuredErrorFunc m_oldStructured;
    void *m_oldStructuredContext;
    xmlGenericErrorFunc m_oldGeneric;
    void *m_oldGenericContext;
    xmlGenericErrorFunc m_oldXsltGeneric;
    void *m_oldXsltGenericContext;
    xsltDocLoaderFunc m_oldLoader;
};

xsltStylesheetPtr parseStylesheet(TPrintSession &session, const QString &styleFile)
{
    session.setParseErrorList(nullptr);
    TOwnedXmlDoc document = session.parse(styleFile, nullptr);
    if (!document)
        return nullptr;
    xsltStylesheetPtr style = xsltParseStylesheetDoc(document.get());
    if (!style)
        return nullptr;
    document.release(); // the stylesheet owns it now
    if (style->errors > 0) {
        xsltFreeStylesheet(style);
        return nullptr;
    }
    return style;
}

// No writing of files, no new folders and no network for the stylesheet.
std::unique_ptr<xsltSecurityPrefs, TSecurityDeleter> lockedDownPrefs()
{
    std::unique_ptr<xsltSecurityPrefs, TSecurityDeleter> prefs(xsltNewSecurityPrefs());
    for (xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                      XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid);
    return prefs;
}

int writeToFile(void *file, const char *buffer, int length)
{
    return static_cast<QSaveFile *>(file)->write(buffer, length) == length ? length : -1;
}

// The result serialised as xsltSaveResultToString does, in the stylesheet's
// output encoding, but straight into the file: a preview page of a large
// batch is megabytes that need no copy in memory.
bool writeOutput(TPrintSession &session, xmlDocPtr output, xsltStylesheetPtr style, const QString &outputFile)
{
    QSaveFile file(outputFile);
    if (file.open(QIODevice::WriteOnly)) {
        const xmlChar *encoding = nullptr;
        XSLT_GET_IMPORT_PTR(encoding, style, encoding)
        xmlCharEncodingHandlerPtr encoder =
            encoding ? xmlFindCharEncodingHandler(reinterpret_cast<const char *>(encoding)) : nullptr;
        if (encoder && xmlStrEqual(reinterpret_cast<const xmlChar *>(encoder->name), BAD_CAST "UTF-8"))
            encoder = nullptr;
        const xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(writeToFile, nullptr, &file, encoder);
        const bool saved = buffer && xsltSaveResultTo(buffer, output, style) >= 0;
        const bool flushed = buffer && xmlOutputBufferClose(buffer) >= 0;
        if (file.error() == QFileDevice::NoError && !(saved && flushed)) {
            session.addProcessorLine(QStringLiteral("The result could not be serialised."));
            return false;
        }
        if (saved && flushed && file.commit())
            return true;
    }
    session.addProcessorLine(QStringLiteral("Cannot write %1: %2").arg(outputFile, file.errorString()));
    return false;
}

bool setParameter(xsltTransformContextPtr context, const char *name, const QString &value)
{
    return xsltQuoteOneUserParam(context, reinterpret_cast<const xmlChar *>(name),
                                 reinterpret_cast<const xmlChar *>(value.toUtf8().constData()))
           == 0;
}

// libxslt builds every text of the page (each value-of, string function and
// attribute value) in a buffer of libxml2's default size, 4 KiB: beyond the
// C library's small sizes, so that each one also merges the allocator's free
// lists. Starting them small, grown as a text needs, makes the transform
// about a tenth quicker. For this thread and the transform alone: parsing
// and writing keep the default.
class TSmallTextBuffers
{
public:
    TSmallTextBuffers() : m_saved(xmlDefaultBufferSize) { xmlDefaultBufferSize = 256; }
    ~TSmallTextBuffers() { xmlDefaultBufferSize = m_saved; }
    TSmallTextBuffers(const TSmallTextBuffers &) = delete;
    TSmallTextBuffers &operator=(const TSmallTextBuffers &) = delete;

private:
    const int m_saved;
};

bool apply(TPrintSession &session, xsltStylesheetPtr style, xmlDocPtr batch, const QString &templateXml,
           const QString &langXml, const QString &outputFile, const TPrintParameters &more)
{
    const auto prefs = lockedDownPrefs();
    std::unique_ptr<xsltTransformContext, TTransformDeleter> context(xsltNewTransformContext(style, batch));
    if (!prefs || !context || xsltSetCtxtSecurityPrefs(prefs.get(), context.get()) != 0)
        return false;
    xsltSetTransformErrorFunc(context.get(), &session, TPrintSession::onGenericError);
    if (!setParameter(context.get(), "vFileDefaultTemplateXML", fileUrl(templateXml))
        || !setParameter(context.get(), "vLangXml", langXml))
        return false;
    for (const auto &[name, value] : more) {
        if (!setParameter(context.get(), name.toUtf8().constData(), value))
            return false;
    }
    const TOwnedXmlDoc output = [&] {
        const TSmallTextBuffers small;
        return TOwnedXmlDoc(xsltApplyStylesheetUser(style, batch, nullptr, nullptr, nullptr, context.get()));
    }();
    if (!output || context->state != XSLT_STATE_OK)
        return false;
    return writeOutput(session, output.get(), style, outputFile);
}

} // namespace

QString TPrintTransformResult::ErrorText() const
{
    QString text = QStringLiteral("XSLProcessor:\n");
    for (const QString &line : ProcessorErrors)
        text += line + u'\n';
    text += QStringLiteral("XmlObjModel:\n");
    for (const QString &line : ObjectModelErrors)
        text += line + u'\n';
    return text;
}

TPrintTransformResult TransformForPrint(const QString &xmlFile, const QString &templateXml, const QString &langXml,
                                        const QString &outputFile, const QString &styleFile,
                                        const TPrintParameters &more)
{
    TPrintTransformResult result;
    TPrintSession session(QFileInfo(styleFile).absolutePath());

    session.setParseErrorList(&result.ObjectModelErrors);
    const TOwnedXmlDoc batch = session.parse(xmlFile, nullptr, &result.LoadError);
    const std::unique_ptr<xsltStylesheet, TStylesheetDeleter> style(parseStylesheet(session, styleFile));
    if (batch && style)
        result.Written = apply(session, style.get(), batch.get(), templateXml, langXml, outputFile, more);
    result.ProcessorErrors = session.processorLines();
    return result;
}

void ShowPrintTransformErrors(const TPrintTransformResult &result)
{
    if (!result.LoadError.isEmpty())
        ShowPlainMessage(MessageText(QStringLiteral("An error occurred while parsing the document: ")) + result.LoadError);
    if (result.HasErrorLines())
        ShowPlainMessage(result.ErrorText());
}

QString PrintLanguageFileName(const QString &styleFile, const QString &languageCode)
{
    const QString name = QFileInfo(styleFile).fileName();
    return name.left(name.size() - 5) + u'_' + languageCode.toLower() + QStringLiteral(".xml");
}
