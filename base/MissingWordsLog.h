#pragma once

#include <QString>
#include <QStringList>

class QObject;
class TItemSession;

// "MLDebug.log": with "-MLDEBUG" every key the dictionary lacks is appended
// once per process, with what asked for it. The file stands beside the
// program when that folder is writable, else in the config folder; when
// neither can be written the entry is skipped and the lookup goes on.
class TMissingWordsLog
{
public:
    // Writes the entry for `key` unless the source language's prefix, ">"
    // and the key were logged already (compared without regard to case).
    static void Write(const TItemSession &session, int sourcePosition, const QString &key,
                      const QObject *owner, const QObject *propObject);

    // An entry of the component side: written unless `firstLine` was logged.
    static void WriteEntry(const QString &firstLine, const QStringList &lines);
    // True when `line` is among the lines logged in this process.
    static bool Logged(const QString &line);
    // Counts `line` as logged without writing it.
    static void Remember(const QString &line);

    // The property the component side is translating, for the entry's
    // "-PropertyName:>" line; empty when none is.
    static void SetPropertyName(const QString &name);
    static QString PropertyName();

    // The file written to.
    static QString FilePath();
};

// Names the property being translated for as long as it lives, also when the
// lookup raises.
class TPropertyNameScope
{
public:
    explicit TPropertyNameScope(const QString &name) { TMissingWordsLog::SetPropertyName(name); }
    ~TPropertyNameScope() { TMissingWordsLog::SetPropertyName(QString()); }
    TPropertyNameScope(const TPropertyNameScope &) = delete;
    TPropertyNameScope &operator=(const TPropertyNameScope &) = delete;
};
