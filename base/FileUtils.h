#pragma once

#include <QString>
#include <QStringList>

// Folder and file helpers. Paths use "/"; a folder may be given with or
// without a trailing "/". None of them raises.

// Removes one trailing "/".
QString ExcludeSlash(const QString &path);

// Appends "/" unless `path` is empty or already ends in "/".
QString IncludeSlash(const QString &path);

// True for an existing folder, or a symbolic link to one.
bool IsDirectory(const QString &path);

// Copies one file, replacing an existing `dest` atomically (TFileReplacement:
// through a symbolic link to its target); true on success. A failed copy
// leaves an existing `dest` whole.
bool CopyFileOverwrite(const QString &source, const QString &dest);

// Deletes every file of the tree below `dir`; with `removeDir` the emptied
// folders too, bottom-up, `dir` last. A symbolic link inside the tree is
// removed itself, never followed. Refuses (false, nothing touched) a blank
// path, the filesystem root, a symbolic link and anything else that is not a
// folder. False when anything could not be deleted.
bool DeleteDirTree(const QString &dir, bool removeDir);

// Copies every file of `sourceDir` matching `mask` (without regard to case)
// into `destDir`, replacing existing files; failed copies are not reported.
// When `copied` is given, the destination path of every match is added to it.
// Nothing happens when a folder is blank or both are the same.
void CopyFilesByMask(const QString &mask, const QString &sourceDir, const QString &destDir,
                     QStringList *copied);

// Adds the full path of every file of `dir` matching `mask` (without regard to
// case) to `list`, each path once. A missing folder adds nothing.
void ListFilesByMask(const QString &mask, const QString &dir, QStringList *list);

// The full path of the running program file.
QString GetExeName();

// `fileName` with the extension of its last part (from its last ".") replaced
// by `extension` (".ini"); a name without one gets `extension` appended.
QString ChangeFileExt(const QString &fileName, const QString &extension);
