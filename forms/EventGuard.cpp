#include "EventGuard.h"

#include "ApplicationLogger.h"
#include "ExceptionText.h"
#include "Exceptions.h"
#include "MessageNotifier.h"

#include <QString>

namespace {

void Show(const QString &message)
{
    if (TApplicationLogger *logger = ApplicationLogger())
        logger->Log(1, QStringLiteral("Exception in an event handler: ") + message);
    MessageNotifier().Show(TMsgDlgType::mtError, QStringLiteral("Error"), message, {QStringLiteral("OK")});
}

} // namespace

void ShowEventException(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        // The silent abort ends the operation and nothing else.
    } catch (const std::exception &e) {
        Show(ExceptionText(e));
    } catch (...) {
        Show(QStringLiteral("Unknown error"));
    }
}
