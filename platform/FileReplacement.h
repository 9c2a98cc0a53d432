#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Replaces the content of a file without a moment in which it is half
// written: the bytes go to a temporary file beside it, which is synced,
// given the old file's mode and renamed over it. A failure leaves the old
// file whole and removes the temporary file.
//
// A file named through a symbolic link is the link's target: the path is
// resolved once, when the replacement is made, and the temporary file is
// created in the target's folder and renamed over the target, so the link
// stays a link.
//
// The temporary file is "." + the target's name + ".brenvik-save-" + six
// characters, flocked from its creation until it is renamed or removed: one
// that nobody holds was left by a copy that was killed, and every
// replacement removes those of its folder (that belong to this user) first.
// The creation and its flock happen under a shared flock on the folder, the
// removal under an exclusive one, so that a temporary is never taken for a
// left one in the moment before its writer holds it.
class TFileReplacement
{
public:
    explicit TFileReplacement(const QString &fileName);
    ~TFileReplacement();

    TFileReplacement(const TFileReplacement &) = delete;
    TFileReplacement &operator=(const TFileReplacement &) = delete;

    // The file that is replaced: `fileName` with every symbolic link of its
    // last part followed. A link that points nowhere names the file it
    // would point to, which the replacement then creates.
    const QString &Target() const { return m_target; }

    // Writes `bytes` and renames the temporary file over the target. False
    // when that fails, with the system's reason in ErrorString and its error
    // number in Error; the target is then as it was. An existing target that
    // this user may not write is refused, though a rename could replace it.
    bool Commit(const QByteArray &bytes);

    // Takes the bytes that make the new file, in order; false when they
    // cannot be written (the writer should then stop).
    using TChunkSink = std::function<bool(const char *bytes, qsizetype length)>;
    // Commit for a file written piece by piece, so that it is never held
    // whole: `write` hands its bytes to the sink, and answers false to give
    // up (Commit then answers false with no error of its own). What `write`
    // raises passes on, the temporary file removed and the target as it was.
    bool Commit(const std::function<bool(const TChunkSink &sink)> &write);
    QString ErrorString() const { return m_error; }
    int Error() const { return m_errorNumber; }

    // After Commit: the open descriptor of the new file, still flocked, which
    // the caller then owns; -1 before.
    int TakeDescriptor();

    // The file that a write to `fileName` replaces (see Target).
    static QString WriteTarget(const QString &fileName);

private:
    bool Fail(int error);

    QString m_target;
    QByteArray m_tempPath;
    int m_tempFd = -1;
    bool m_committed = false;
    QString m_error;
    int m_errorNumber = 0;
};
