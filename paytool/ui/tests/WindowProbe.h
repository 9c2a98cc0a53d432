#pragma once

#include <QObject>
#include <QString>

class QWidget;

// A window's components as its tests reach them: found by their object
// names (the names on the form), among the window's own objects only, so
// that a dialog's "spbCancel" is never taken for its owner's. A name the
// window no longer has, or a component of another type, ends the program
// with that name. Each window's probe derives from it and names one
// accessor per component for what the user sees.
class TWindowProbe
{
protected:
    explicit TWindowProbe(const QWidget &window) : m_window(window) {}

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
    QObject *Find(const QString &name) const;
    [[noreturn]] void WrongType(const QString &name, const QObject *found) const;

    const QWidget &m_window;
};
