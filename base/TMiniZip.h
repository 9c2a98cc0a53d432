#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

// Writes zip archives (one deflated entry per file, a global comment) and
// extracts them, on zlib's minizip layer. Template update packages are zip
// files told apart by their comment; see GetZipComment, UnzipFiles and
// ZipFilesByMask below.
//
// Extraction never writes outside the destination folder: directory and
// symbolic-link entries are skipped, names that climb out of the folder are
// cut to their last part (UzWithoutPath) or refused, and each entry is written
// to a temporary file that replaces the target only when it was read whole
// and its checksum matched.
class TMiniZip
{
public:
    enum PrgsType { ptZip, ptUnzip, ptZipStart, ptZipping };

    // Result codes beside minizip's own (UNZ_CRCERROR and the like).
    static constexpr int kOk = 0;
    static constexpr int kNotOverwritten = 1;
    static constexpr int kFailed = -1;
    // The entry's name is empty, ".", ".." or holds a NUL once cut, or it
    // would leave the destination folder: the entry is not extracted.
    static constexpr int kUnsafeName = -200;

    using TPrgsEvent =
        std::function<void(TMiniZip &sender, PrgsType type, const QString &fileName, qint64 size)>;
    using TUnzipFileEvent = std::function<void(TMiniZip &sender, const QDateTime &lastWriteTime,
                                               qint64 uncompressedSize, qint64 compressedSize,
                                               const QString &destFileName, bool &canOverwrite)>;
    // Kept for callers that list an archive's entries; nothing raises it.
    using TListFileEvent = std::function<void(TMiniZip &sender, const QDateTime &lastWriteTime,
                                              const QString &fileName, int ratio,
                                              qint64 uncompressedSize, qint64 compressedSize)>;

    TMiniZip();
    ~TMiniZip();
    TMiniZip(const TMiniZip &) = delete;
    TMiniZip &operator=(const TMiniZip &) = delete;

    // The archive to write; changing it closes an open one without a comment.
    QString ZipFileName() const { return m_zipFileName; }
    void SetZipFileName(const QString &fileName);
    // The archive to read; changing it closes an open one.
    QString UnzipFileName() const { return m_unzipFileName; }
    void SetUnzipFileName(const QString &fileName);
    // The global comment written when the write archive is closed (trimmed).
    QString Comment() const { return m_comment; }
    void SetComment(const QString &comment);

    void OpenZip();
    void OpenUnzip();
    bool IsZipOpen() const { return m_zip != nullptr; }
    bool IsUnzipOpen() const { return m_unzip != nullptr; }

    // Adds the file as a deflated entry named nameInZip, dated by the file's
    // last modification. 0 on success, else negative.
    int AddFile(const QString &fileName, const QString &nameInZip);
    // Extracts the entry of that name (case-insensitive) into destDir.
    bool UnzipFile(const QString &name, const QString &destDir);
    // Extracts every entry into destDir, in archive order. An entry with an
    // unsafe name is skipped (logged and kept in SkippedEntries) and the
    // rest are extracted; any other failure ends the run with false.
    bool UnzipAll(const QString &destDir);
    // The names of the entries that extraction skipped for their names, NUL
    // bytes shown as "\0".
    const QStringList &SkippedEntries() const { return m_skipped; }
    // Extracts the current entry: 0 on success, 1 when the target exists and
    // may not be overwritten, otherwise negative.
    int ExtractCurrentFile(const QString &destDir);

    // Closes the write archive with the stored comment. True when it was open
    // and closed cleanly (the file is then complete).
    bool CloseZip();

    bool UzWithoutPath = false;
    bool UzOverwrite = true;
    TPrgsEvent OnProgress;
    TUnzipFileEvent OnUnzipFile;
    TListFileEvent OnListFile;

private:
    void closeZip(bool withComment);
    void closeUnzip();
    void progress(PrgsType type, const QString &fileName, qint64 size);
    int copyIntoEntry(QFile &source);
    int copyEntryInto(QFile &part, const QString &target);

    QString m_zipFileName;
    QString m_unzipFileName;
    QString m_comment;
    void *m_zip = nullptr;
    void *m_unzip = nullptr;
    QByteArray m_buffer;
    QStringList m_skipped;
};

// The archive's global comment, "" when it has none or is not a zip file.
QString GetZipComment(const QString &zipFile);

// Extracts every entry (fileName empty) or the one named into destDir under
// their bare file names, replacing existing files. `skipped`, when given,
// receives the names of entries skipped for unsafe names.
bool UnzipFiles(const QString &zipFile, const QString &destDir, const QString &fileName,
                QStringList *skipped = nullptr);

// Zips every file of dir matching mask (case-insensitive) under its bare name,
// with the global comment. The archive is written under a temporary name and
// takes zipFile's place only when complete; on failure nothing is left. False
// when no file matched or one could not be added.
bool ZipFilesByMask(const QString &zipFile, const QString &dir, const QString &mask,
                    const QString &comment);
