#pragma once

#include "FileReplacement.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The write lock of an open batch: the file held open read-write under an
// exclusive flock, so that no second copy of the program (nor a second
// document of this one) can open it for editing. The descriptor is never
// inherited by child programs.
class TBatchFileLock
{
public:
    TBatchFileLock() = default;
    ~TBatchFileLock();

    TBatchFileLock(const TBatchFileLock &) = delete;
    TBatchFileLock &operator=(const TBatchFileLock &) = delete;

    // Holds `fileName` (any earlier lock is released first); a symbolic
    // link is followed once, here: the lock and every later save under the
    // same name are on the link's target. Raises EFOpenError when it cannot
    // be opened for writing or another holds it.
    void Acquire(const QString &fileName);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    // Replaces `target` by `bytes` without a moment in which it is unlocked or
    // half written: a temporary file in the same folder is written, synced and
    // locked, then renamed over the target. When `holdTarget`, this lock
    // holds the new file afterwards (the old descriptor is closed only then),
    // as it does whenever the target is the file it holds; otherwise this
    // lock stays as it was. An existing target that another
    // holds is refused with EFOpenError carrying LockedFileMessage; any other
    // failure raises Exception.
    // On failure the old target is untouched. Temporary files that a killed
    // copy left in the folder are removed first. A target named through a
    // symbolic link is written as TFileReplacement does: the link's target
    // is replaced (the one this lock holds when `target` is the name it was
    // taken under) and the link stays.
    void ReplaceFile(const QString &target, const QByteArray &bytes, bool holdTarget);
    // The same for a file written piece by piece (TFileReplacement::Commit):
    // what `write` raises passes on, with the old target untouched.
    void ReplaceFile(const QString &target,
                     const std::function<bool(const TFileReplacement::TChunkSink &sink)> &write, bool holdTarget);

private:
    bool Holds(const QString &path) const;

    int m_fd = -1;
    // The name the lock was taken under and the file it resolved to.
    QString m_name;
    QString m_target;
};

// "File "<fileName>" is locked for editing by another user.", translated.
QString LockedFileMessage(const QString &fileName);

// Writes every user file that is not the open batch (exports, import
// results, templates, filters) as ReplaceFile does without holding it: a file that
// another program holds is refused with EFOpenError and left as it was.
void WriteUserFile(const QString &fileName, const QByteArray &bytes);
