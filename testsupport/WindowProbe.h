#pragma once

#include <QString>

class QObject;
class QWidget;

// What the probes of the windows share: a window's components found by
// their object names (the names on the form) and only within that window,
// so that a dialog the window owns, which may use the same names, is never
// taken for it. A name the window no longer has, or a component of another
// type, ends the program with the window's and the component's names: the
// test cannot go on without it, and the message says what to mend.
//
// Each window's probe derives from it and gives one typed accessor per
// component its tests reach, named for what the user sees; the window keeps
// its components private.
class TWindowProbe
{
public:
    TWindowProbe(const QWidget &window, const char *windowName);

protected:
    QObject *Find(const QString &name) const;

    template<class T>
    T *Named(const QString &name) const
    {
        QObject *found = Find(name);
        auto *typed = dynamic_cast<T *>(found);
        if (!typed)
            WrongType(name, found);
        return typed;
    }

private:
    [[noreturn]] void WrongType(const QString &name, const QObject *found) const;

    const QWidget &m_window;
    const char *m_windowName;
};
