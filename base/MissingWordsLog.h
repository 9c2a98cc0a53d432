#pragma once

#include <QString>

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

    // The property the component side is translating, for the entry's
    // "-PropertyName:>" line; empty when none is.
    static void SetPropertyName(const QString &name);

    // The file written to.
    static QString FilePath();
};
