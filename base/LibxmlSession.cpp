/*
 * Swaps libxml2's global external entity loader and error handlers for this session's own in the
 * constructor, and puts the saved ones back in the destructor. Overlapping sessions therefore
 * restore the earlier handlers correctly only when they end in reverse order of start. Both error
 * callbacks receive the session as their context, record the first message through note, and run
 * their work inside guarded, so a throwing handler is kept rather than unwound through C code.
 */
#include "LibxmlSession.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Answering no input for every request makes libxml2 load nothing from outside the buffer being
// parsed.
xmlParserInputPtr refuseExternalEntity(const char *, const char *, xmlParserCtxtPtr)
{
    return nullptr;
}

} // namespace

TLibxmlSession::TLibxmlSession()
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

TLibxmlSession::~TLibxmlSession()
{
    xmlSetGenericErrorFunc(m_oldGenericContext, m_oldGeneric);
    xmlSetStructuredErrorFunc(m_oldStructuredContext, m_oldStructured);
    xmlSetExternalEntityLoader(m_oldLoader);
}

bool TLibxmlSession::isOutOfMemory(const xmlError &error)
{
    // Example: a NO_MEMORY error whose str1 mentions a huge text node counts as a too-long file
    // and leaves m_outOfMemory unset.
    return error.code == XML_ERR_NO_MEMORY && !(error.str1 && std::strstr(error.str1, "huge text node"));
}

void TLibxmlSession::onStructuredError(void *context, xmlErrorPtr error)
{
    // The context is the `this` pointer registered in the constructor.
    auto *session = static_cast<TLibxmlSession *>(context);
    if (!error)
        return;
    // A plain flag write done outside guarded; RaiseIfOutOfMemory reports it once libxml2 has
    // returned.
    if (isOutOfMemory(*error))
        session->m_outOfMemory = true;
    session->guarded([session, error] {
        // Warnings and errors reported while validating never become the first error, but onError
        // still sees every report.
        if (error->level >= XML_ERR_ERROR && error->message && !session->validating)
            session->note(QString::fromUtf8(error->message));
        if (session->onError)
            session->onError(*error);
    });
}

void TLibxmlSession::onGenericError(void *context, const char *format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts a longer message to 511 bytes plus the terminator, so the recorded text may
    // be shortened.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    auto *session = static_cast<TLibxmlSession *>(context);
    if (!session->validating)
        session->guarded([session, &buffer] { session->note(QString::fromUtf8(buffer)); });
}
