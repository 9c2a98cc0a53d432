#pragma once

#include <exception>
#include <utility>

// C++ exceptions never cross Qt's event dispatch. Every published event of
// the controls and forms (OnClick, OnChange, OnEnter, OnExit, OnKeyPress,
// OnCloseQuery, ...) is raised through CallEvent: an exception its handler
// throws ends the handler, its message is shown through the message dialog
// (a silent abort shows nothing), and the window goes on working.

// Shows the message of the exception `error` holds, as the class library's
// application does for an exception nobody caught: EAbort silently, any
// other by its ExceptionText (a standard library exception by a translated
// text, never its raw what()). Only what is not an Exception (a message
// raised for the user) is also written to the program's log, with its own
// text: the log is for faults, not for the rules the user's input broke.
void ShowEventException(const std::exception_ptr &error);

// Calls `handler(args...)` when it is set. Answers false when the handler is
// not set or ended by an exception (already shown).
template <class Handler, class... Args>
bool CallEvent(const Handler &handler, Args &&...args)
{
    if (!handler)
        return false;
    try {
        handler(std::forward<Args>(args)...);
        return true;
    } catch (...) {
        ShowEventException(std::current_exception());
        return false;
    }
}
