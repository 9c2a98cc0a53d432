#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Python's zipfile as the peer of our zip files: it reads what we write and
// writes the archives, hostile and damaged ones included, that we read.
namespace ZipfilePeer {

// One entry of an archive to write: its name and text, deflated or stored,
// and its kind ("dir" or "link"; empty for a plain file).
struct Entry {
    QString name;
    QString data;
    bool deflate = false;
    QString kind;
};

// Writes `zipFile` with the entries and the global comment, then replaces the
// byte strings of `patches` (pairs [old, new], Latin-1) in the written file
// and cuts it to `cut` bytes when `cut` is not negative.
bool write(const QString &zipFile, const QList<Entry> &entries, const QString &comment = QString(),
           const QJsonArray &patches = {}, int cut = -1);

// What zipfile sees in `zipFile`: "comment", "bad" (the first damaged entry
// or null) and "entries" (name, method, flag, extra, date, data); an empty
// object when zipfile cannot read it.
QJsonObject read(const QString &zipFile);

// Runs `script` with python3 -c and the arguments; its standard output, and
// in `ok` whether it ran and ended with 0 within a time limit.
QString runPython(const char *script, const QStringList &arguments, bool *ok);

} // namespace ZipfilePeer
