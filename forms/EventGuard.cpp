#include "EventGuard.h"

#include "ApplicationLogger.h"
#include "ExceptionText.h"
#include "Exceptions.h"
#include "MessageNotifier.h"

#include <QString>

namespace {

void Show(const QString &message)
{
    MessageNotifier().Show(TMsgDlgType::mtError, QStringLiteral("Error"), message, {QStringLiteral("OK")});
}

// An exception that nobody raised for the user is a fault: the log keeps its
// own text (a standard library exception's text for developers, never shown)
// for whoever looks into it later.
void Log(const QString &what)
{
    if (TApplicationLogger *logger = ApplicationLogger())
        logger->Log(1, QStringLiteral("Exception in an event handler: ") + what);
}

} // namespace

void ShowEventException(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        // The silent abort ends the operation and nothing else.
    } catch (const Exception &e) {
        // Raised to tell the user something (a rule of the input, a refused
        // file): the box is all there is to it, and the log stays for faults.
        Show(e.Message());
    } catch (const std::exception &e) {
        Log(QString::fromUtf8(e.what()));
        Show(ExceptionText(e));
    } catch (...) {
        Log(QStringLiteral("Unknown error"));
        Show(QStringLiteral("Unknown error"));
    }
}
