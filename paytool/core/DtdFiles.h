#pragma once

#include <QString>

// The DTD that a DOCTYPE system id names, inside `dtdDir`. A system id names
// a DTD only by its bare file name (the part after the last "/" or "\"), so
// that no path in a file can make the program read outside the DTD folder;
// the name is matched without regard to case. Empty when `dtdDir` is not
// configured or the id names no file name; a name not found in the folder
// gives its path there (which then does not exist).
QString DtdPathForSystemId(const QString &dtdDir, const QString &systemId);

// True when the file name part of `dtdPath` is `dtdFileName`, without case.
bool IsDtdNamed(const QString &dtdPath, const QString &dtdFileName);
