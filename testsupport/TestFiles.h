#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small file helpers the tests of every folder share.
namespace TestFiles {

// Writes `bytes` to `path`, making its folders first; a failure fails the
// calling test.
void writeFile(const QString &path, const QByteArray &bytes);

// The contents of `path`; empty when it cannot be read.
QByteArray readFile(const QString &path);

// The contents of `path`; "<missing>" when it cannot be read, so that a
// missing file never passes for an empty one.
QByteArray readFileOrMissing(const QString &path);

// Every entry of `dir`, hidden ones included, sorted by name.
QStringList entriesOf(const QString &dir);

} // namespace TestFiles
