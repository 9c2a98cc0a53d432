#pragma once

#include <QString>

// Path helpers shared by every folder-building routine. Paths use "/";
// a blank folder means "not configured" and never becomes the filesystem root.
namespace Paths {

// Joins a folder and a relative name with exactly one "/" between them.
// An empty folder gives an empty result: callers treat that as "not configured".
QString join(const QString &folder, const QString &name);

// True when `path` has no root part (the Windows "no drive part").
bool isRelative(const QString &path);

} // namespace Paths
