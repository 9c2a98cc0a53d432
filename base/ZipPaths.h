#pragma once

#include <QString>

// Folder helpers of the zip component: they build the target folders while an
// archive is extracted. Paths use "/" as their separator.

// Path with "/" appended, unless it is empty or already ends with "/".
QString AddBackslash(const QString &path);

// Path without its last character when that is "/".
QString DelBackslash(const QString &path);

// Whether the path names an existing folder. An empty path, and a path that
// (without its trailing "/") begins or ends with ".", never does.
bool DirExists(const QString &path);

// The folder part of a path longer than two characters, without its trailing
// "/": "/a/b" gives "/a"; "/a" and shorter paths give "".
QString ParentDir(const QString &path);

// Creates the folder with every missing ancestor, from the top down. An
// existing folder counts as success; a path shorter than four characters, or
// one that a regular file stands in the way of, fails. Never throws.
bool ForceFolder(const QString &path);
