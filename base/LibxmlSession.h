#pragma once

#include <QString>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <exception>
#include <functional>
#include <new>

// While alive: libxml2 reports its errors to us instead of standard error,
// keeping the first one, and no external entity or subset can be loaded.
class TLibxmlSession
{
public:
    TLibxmlSession();
    ~TLibxmlSession();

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
    static bool isOutOfMemory(const xmlError &error);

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

    static void onStructuredError(void *context, xmlErrorPtr error);
    static void onGenericError(void *context, const char *format, ...);

    xmlExternalEntityLoader m_oldLoader;
    xmlStructuredErrorFunc m_oldStructured;
    void *m_oldStructuredContext;
    xmlGenericErrorFunc m_oldGeneric;
    void *m_oldGenericContext;
    QString m_firstError;
    bool m_outOfMemory = false;
    std::exception_ptr m_handlerFailure;
};
