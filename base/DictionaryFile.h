#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TItemSession;

// Reads and writes the dictionary file ("MLstream" followed by languages,
// items, word lists and flag pictures) for a TItemSession.
class TDictionaryFile
{
public:
    enum TLoadKind {
        ByNames,        // sections 1 to 4, only the languages named (exact case)
        Full,           // every section
        WithoutRemarks, // sections 1 to 4 without remark columns
        ByNumbers,      // sections 1 to 4, only the languages at the positions
    };

    // Looks for the file as given (when it names a folder), then beside the
    // program, then in the current folder; answers false when it is in none.
    // A file that does not read raises "File %s is not MultiLanguage
    // dictinary." and leaves `session` as it was.
    static bool Load(TItemSession &session, const QString &fileName, TLoadKind kind,
                     const QStringList &names, const QList<int> &positions);

    // Keeps the old file as "name.~ext", then replaces it atomically. A
    // failure is shown as an error message; the old file stays whole.
    static bool Save(const TItemSession &session, const QString &fileName, bool wide);

    // Save without the message: answers false with `error` set.
    static bool Write(const TItemSession &session, const QString &fileName, bool wide, QString &error);

    // Where Load finds `fileName`; empty when it is nowhere.
    static QString Locate(const QString &fileName);

    // "Brenviktool.lgf" -> "Brenviktool.~lgf", "name" -> "name.~".
    static QString BackupName(const QString &path);

    // The bytes Save writes.
    static QByteArray Serialize(const TItemSession &session, bool wide);
};
