/*
 * Writes and extracts zip archives through minizip, using its stdio file functions except for the
 * open, which is replaced by one that sets close-on-exec. Writing goes SetZipFileName, then
 * AddFile per file, then CloseZip. AddFile opens the archive on first use and streams each source
 * through the shared buffer into a deflated entry. CloseZip writes the trimmed global comment, and
 * the destructor does the same for an archive still open. Reading opens on the first UnzipFile or
 * UnzipAll and walks minizip's entry cursor. ExtractCurrentFile sends each entry through a
 * temporary file beside its target, renamed over it once whole.
 */
#include "TMiniZip.h"

#include "ZipPaths.h"

#include "ApplicationLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace {

// One buffer of this size, made in the constructor, carries every chunk both when adding and when
// extracting, so it also bounds the size each progress report gives.
constexpr int kBufferSize = 8192;
// Deflate level 9 is the strongest; kMemLevel 8 is zlib's default memory level.
constexpr int kCompressionLevel = 9;
constexpr int kMemLevel = 8;
// GetZipComment reads into a buffer one byte larger than this and keeps at most this many bytes.
constexpr int kMaxCommentChars = 32766;
// General-purpose flag bit 11: the entry's name is UTF-8.
constexpr uLong kUtf8NameFlag = 1u << 11;
// Host system of "version made by" whose external attributes carry a mode.
constexpr uLong kHostUnix = 3;
// The DOS directory bit in the low byte of the external attributes; isDirectoryEntry tests it
// whatever host made the entry.
constexpr uLong kDosDirectoryAttribute = 0x10;
// The mode given to every extracted file and to a finished archive, whatever the entry or source
// recorded: owner read and write, read for group and others, never execute.
constexpr QFileDevice::Permissions kPlainFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// minizip's stdio functions, but opening with close-on-exec, so that an
// archive open while a child program starts never passes to it.
voidpf ZCALLBACK openCloseOnExec(voidpf, const void *fileName, int mode)
{
    // Example: a read-only open gives "rbe", opening an existing file for writing gives "r+be",
    // and creating one gives "wbe"; the "e" is glibc's close-on-exec flag.
    const char *how = nullptr;
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
        how = "rbe";
    else if (mode & ZLIB_FILEFUNC_MODE_EXISTING)
        how = "r+be";
    else if (mode & ZLIB_FILEFUNC_MODE_CREATE)
        how = "wbe";
    // Any other mode, or no name, gives a null handle, so unzOpen2_64 or zipOpen2_64 answers null.
    if (how == nullptr || fileName == nullptr)
        return nullptr;
    return std::fopen(static_cast<const char *>(fileName), how);
}

zlib_filefunc64_def fileFunctions()
{
    // Starting from minizip's 64-bit stdio set keeps its read, write, seek, tell and close; only
    // the open is swapped.
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = openCloseOnExec;
    return functions;
}

unzFile openForReading(const QString &fileName)
{
    // No name gives no handle, so OpenUnzip leaves m_unzip null and the callers answer false.
    if (fileName.isEmpty())
        return nullptr;
    zlib_filefunc64_def functions = fileFunctions();
    return unzOpen2_64(QFile::encodeName(fileName).constData(), &functions);
}

// Names and comments are UTF-8 when flagged or when they decode as UTF-8
// (what zip tools on this platform write); anything else is taken byte for
// character.
QString decodeZipText(const QByteArray &bytes, bool flaggedUtf8)
{
    // The bytes are always decoded as UTF-8 first. A flagged name keeps that text even when it
    // held bad sequences. An unflagged one keeps it only when it decoded without error. Example:
    // an unflagged lone byte 0xE9 is not valid UTF-8, so it becomes one Latin-1 character.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (flaggedUtf8 || !utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QDateTime entryDate(const tm_unz &date)
{
    // minizip's tm_mon counts from 0, as AddFile writes it, hence the +1. A zero date gives an
    // invalid QDateTime, which ExtractCurrentFile tests before stamping the file.
    return QDateTime(QDate(int(date.tm_year), int(date.tm_mon) + 1, int(date.tm_mday)),
                     QTime(int(date.tm_hour), int(date.tm_min), int(date.tm_sec)));
}

uLong unixMode(const unz_file_info64 &info)
{
    // The high byte of "version made by" names the host, and only for a Unix host do the upper 16
    // bits of the external attributes hold a st_mode. Any other host gives 0, which is neither a
    // folder nor a link. Example: version 0x031E is host 3, and attributes 0x41ED0000 give mode
    // 0x41ED, a directory.
    return (info.version >> 8) == kHostUnix ? (info.external_fa >> 16) : 0;
}

bool isDirectoryEntry(const QByteArray &rawName, const unz_file_info64 &info)
{
    return rawName.endsWith('/') || rawName.endsWith('\\') || (info.external_fa & kDosDirectoryAttribute) != 0
        || S_ISDIR(unixMode(info));
}

bool isSymbolicLinkEntry(const unz_file_info64 &info)
{
    return S_ISLNK(unixMode(info));
}

// When nothing or a dot name is left after cutting, writing would hit the destination folder
// itself or its parent.
bool isBadBareName(const QString &name)
{
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..");
}

// The path below the destination folder that an entry is written to, or ""
// when the entry must not be written. Folder names may use "\" or "/".
QString entryTargetName(const QString &name, bool withoutPath)
{
    // lastIndexOf gives -1 for a missing separator, so a name with none has cut + 1 == 0 and stays
    // whole. Example: "..\evil\a.txt" becomes "a.txt", while "dir/" becomes "" and is refused.
    if (withoutPath) {
        const qsizetype cut =
            std::max({name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')),
                      name.lastIndexOf(QLatin1Char(':'))});
        const QString bare = name.mid(cut + 1);
        return isBadBareName(bare) ? QString() : bare;
    }
    // Both separators count alike and empty parts are dropped, so a leading "/" cannot make the
    // path absolute. Example: "a/./b/../c.txt" gives "a/c.txt". In "a/../../c.txt" the first ".."
    // pops "a", and the second finds nothing kept, so the entry is refused.
    QStringList kept;
    const QStringList parts = QString(name)
                                  .replace(QLatin1Char('\\'), QLatin1Char('/'))
                                  .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (kept.isEmpty())
                return QString(); // climbs out of the destination
            kept.removeLast();
            continue;
        }
        kept << part;
    }
    return kept.join(QLatin1Char('/'));
}

bool renameOver(const QString &from, const QString &to)
{
    // On POSIX, rename replaces an existing target in one step, so a reader sees either the old
    // file or the whole new one.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

// The buffer needs no zeroing, since only the bytes each read returns are ever used.
TMiniZip::TMiniZip() : m_buffer(kBufferSize, Qt::Uninitialized) { }

TMiniZip::~TMiniZip()
{
    // Reading is closed first. An open write archive is finished with the stored comment, so an
    // object dropped after AddFile calls still leaves a closed archive.
    closeUnzip();
    closeZip(true);
}

void TMiniZip::SetZipFileName(const QString &fileName)
{
    // Setting the same name keeps an open archive open. A new name closes the old one without its
    // comment, and the next AddFile creates the new file.
    if (fileName == m_zipFileName)
        return;
    closeZip(false);
    m_zipFileName = fileName;
}

void TMiniZip::SetUnzipFileName(const QString &fileName)
{
    if (fileName == m_unzipFileName)
        return;
    closeUnzip();
    m_unzipFileName = fileName;
}

void TMiniZip::SetComment(const QString &comment)
{
    // Only trimmed text is stored, so a blank comment becomes empty and CloseZip then writes none.
    m_comment = comment.trimmed();
}

void TMiniZip::OpenZip()
{
    // A second call does nothing. APPEND_STATUS_CREATE goes through the "wbe" open, which
    // truncates any file already there.
    if (m_zip != nullptr || m_zipFileName.isEmpty())
        return;
    zlib_filefunc64_def functions = fileFunctions();
    m_zip =
        zipOpen2_64(QFile::encodeName(m_zipFileName).constData(), APPEND_STATUS_CREATE, nullptr, &functions);
}

void TMiniZip::OpenUnzip()
{
    if (m_unzip == nullptr)
        m_unzip = openForReading(m_unzipFileName);
}

bool TMiniZip::CloseZip()
{
    if (m_zip == nullptr)
        return false;
    // The handle is dropped whatever zipClose answers, so a failed close is not retried; only the
    // returned flag tells whether the file is complete.
    const QByteArray comment = m_comment.toUtf8();
    const int result = zipClose(m_zip, comment.isEmpty() ? nullptr : comment.constData());
    m_zip = nullptr;
    return result == ZIP_OK;
}

void TMiniZip::closeZip(bool withComment)
{
    // Only the destructor passes true; a name change passes false, so the old archive gets no
    // comment.
    if (withComment) {
        CloseZip();
        return;
    }
    if (m_zip != nullptr)
        zipClose(m_zip, nullptr);
    m_zip = nullptr;
}

void TMiniZip::closeUnzip()
{
    if (m_unzip != nullptr)
        unzClose(m_unzip);
    m_unzip = nullptr;
}

void TMiniZip::progress(PrgsType type, const QString &fileName, qint64 size)
{
    // Sizes are per chunk (the bytes just read), not running totals; only ptZipStart gives the
    // whole file size.
    if (OnProgress)
        OnProgress(*this, type, fileName, size);
}

int TMiniZip::AddFile(const QString &fileName, const QString &nameInZip)
{
    // The archive opens on first use, so a failed open shows up as kFailed on each call.
    OpenZip();
    if (nameInZip.isEmpty() || m_zip == nullptr)
        return kFailed;

    // The source is opened before the entry, so that a file that cannot be
    // read leaves no empty entry behind.
    QFile source(fileName);
    if (!source.open(QIODevice::ReadOnly))
        return kFailed;

    // The entry carries the file's local time; months are stored from 0 and the year in full, as
    // entryDate reads them back.
    const QDateTime modified = QFileInfo(source).lastModified().toLocalTime();
    zip_fileinfo info{};
    info.tmz_date.tm_sec = uInt(modified.time().second());
    info.tmz_date.tm_min = uInt(modified.time().minute());
    info.tmz_date.tm_hour = uInt(modified.time().hour());
    info.tmz_date.tm_mday = uInt(modified.date().day());
    info.tmz_date.tm_mon = uInt(modified.date().month() - 1);
    info.tmz_date.tm_year = uInt(modified.date().year());

    const QByteArray name = nameInZip.toUtf8();
    // The UTF-8 flag is set only when some byte is 0x80 or more, since pure ASCII reads the same
    // under any decoding.
    const bool ascii = std::all_of(name.cbegin(), name.cend(), [](char c) { return uchar(c) < 0x80; });
    // minizip deflates the data itself (raw 0) at level 9 with the default memory level and
    // strategy. The entry has no extra fields, no entry comment and no password. "Version made by"
    // is 0 and zip64 is off.
    const int opened = zipOpenNewFileInZip4_64(
        m_zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, kCompressionLevel, 0,
        -MAX_WBITS, kMemLevel, Z_DEFAULT_STRATEGY, nullptr, 0, 0, ascii ? 0 : kUtf8NameFlag, 0);
    // A minizip error code is passed on as it is; these codes are negative, as kFailed is.
    if (opened != ZIP_OK)
        return opened;

    progress(ptZipStart, fileName, source.size());
    // Even after a failed copy the entry is closed, so minizip is not left with an entry open for
    // the next AddFile; the file still counts as not added.
    if (copyIntoEntry(source) != kOk) {
        zipCloseFileInZip(m_zip);
        return kFailed;
    }
    // Closing the entry writes its CRC and sizes, and that result is the result of the whole add.
    return zipCloseFileInZip(m_zip);
}

int TMiniZip::copyIntoEntry(QFile &source)
{
    for (;;) {
        // Each pass reads up to one buffer. A short read is accepted only at the end of the file,
        // and the following read of 0 ends the loop. Example: a 20000-byte file reads 8192, 8192,
        // 3616 and then 0.
        const qint64 read = source.read(m_buffer.data(), m_buffer.size());
        if (read < 0)
            return kFailed;
        progress(ptZipping, source.fileName(), read);
        if (read < m_buffer.size() && !source.atEnd())
            return kFailed; // a short read before the end is a read error
        if (read == 0)
            return kOk;
        if (zipWriteInFileInZip(m_zip, m_buffer.constData(), unsigned(read)) != ZIP_OK)
            return kFailed;
    }
}

bool TMiniZip::UnzipFile(const QString &name, const QString &destDir)
{
    OpenUnzip();
    if (m_unzip == nullptr)
        return false;
    // A linear search from the first entry. Each header is read twice, once for the name length
    // and again into a buffer of that size. The first name equal ignoring case is extracted, and
    // its result ends the search.
    for (int rc = unzGoToFirstFile(m_unzip); rc == UNZ_OK; rc = unzGoToNextFile(m_unzip)) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        QByteArray raw(qsizetype(info.size_filename), '\0');
        if (unzGetCurrentFileInfo64(m_unzip, &info, raw.data(), uLong(raw.size()), nullptr, 0, nullptr, 0)
            != UNZ_OK)
            return false;
        if (decodeZipText(raw, info.flag & kUtf8NameFlag).compare(name, Qt::CaseInsensitive) == 0)
            return ExtractCurrentFile(destDir) == kOk;
    }
    return false;
}

bool TMiniZip::UnzipAll(const QString &destDir)
{
    OpenUnzip();
    unz_global_info64 global;
    if (m_unzip == nullptr || unzGetGlobalInfo64(m_unzip, &global) != UNZ_OK)
        return false;
    const QString dest = AddBackslash(destDir);
    // An empty archive counts as fully extracted, without moving the cursor.
    if (global.number_entry == 0)
        return true;
    if (unzGoToFirstFile(m_unzip) != UNZ_OK)
        return false;
    // The loop counts to the entry total, so a cursor that cannot step before the last entry is a
    // failure, not a quiet early end.
    for (ZPOS64_T entry = 0; entry < global.number_entry; ++entry) {
        const int rc = ExtractCurrentFile(dest);
        // m_skipped.last() is the name ExtractCurrentFile appended just before answering
        // kUnsafeName. Any other non-zero result, kNotOverwritten included, ends the run with
        // false.
        if (rc == kUnsafeName) {
            // One bad name must not keep the package's other files out.
            if (TApplicationLogger *logger = ApplicationLogger())
                logger->Log(1, QStringLiteral("Entry \"%1\" of %2 skipped: its name is not safe.")
                                   .arg(m_skipped.last(), m_unzipFileName));
        } else if (rc != kOk) {
            return false;
        }
        // There is no step after the last entry, where unzGoToNextFile would answer end-of-list
        // rather than UNZ_OK.
        if (entry + 1 < global.number_entry && unzGoToNextFile(m_unzip) != UNZ_OK)
            return false;
    }
    return true;
}

int TMiniZip::ExtractCurrentFile(const QString &destDir)
{
    // A blank destination is "not configured": never extract relative to
    // whatever the working folder happens to be.
    if (m_unzip == nullptr || destDir.isEmpty())
        return kFailed;

    unz_file_info64 info;
    // As in UnzipFile, the header is read once for the name length and again into a buffer of that
    // size; minizip's codes pass through as they are.
    int rc = unzGetCurrentFileInfo64(m_unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (rc != UNZ_OK)
        return rc;
    QByteArray raw(qsizetype(info.size_filename), '\0');
    rc = unzGetCurrentFileInfo64(m_unzip, &info, raw.data(), uLong(raw.size()), nullptr, 0, nullptr, 0);
    if (rc != UNZ_OK)
        return rc;

    // Folders come into being for the files below them; links are never made.
    if (isDirectoryEntry(raw, info) || isSymbolicLinkEntry(info))
        return kOk;
    const QString name = decodeZipText(raw, info.flag & kUtf8NameFlag);
    // Raw bytes holding a NUL refuse the entry before any cutting. UzWithoutPath chooses between
    // keeping only the last part and resolving the folders.
    const QString relative = raw.contains('\0') ? QString() : entryTargetName(name, UzWithoutPath);
    if (relative.isEmpty()) {
        // NULs are logged as the two characters "\0", so the skipped name stays whole and
        // readable.
        m_skipped.append(QString(name).replace(QChar(0), QStringLiteral("\\0")));
        return kUnsafeName;
    }

    // The target's folder is made before the entry is opened; when ForceFolder fails, nothing is
    // read.
    const QString target = AddBackslash(destDir) + relative;
    const QString folder = DelBackslash(QFileInfo(target).path());
    if (!ForceFolder(folder))
        return kFailed;

    rc = unzOpenCurrentFile(m_unzip);
    if (rc != UNZ_OK)
        return rc;
    const QDateTime date = entryDate(info.tmu_date);
    // The handler may clear canOverwrite for each file. A target counts as existing only when it
    // opens for reading, and the entry is then closed unread.
    bool canOverwrite = UzOverwrite;
    if (OnUnzipFile)
        OnUnzipFile(*this, date, qint64(info.uncompressed_size), qint64(info.compressed_size), target,
                    canOverwrite);
    if (!canOverwrite && QFile(target).open(QIODevice::ReadOnly)) {
        unzCloseCurrentFile(m_unzip);
        return kNotOverwritten;
    }

    // The entry goes to a temporary file beside the target, which replaces the
    // target only once the entry was read whole and its checksum matched
    // (closing the entry after reading it to the end checks the CRC).
    QTemporaryFile part(folder + QStringLiteral("/.unzip-XXXXXX"));
    // The entry is closed even after a failed copy, so the cursor stays usable. A copy error is
    // reported first, and a close error (UNZ_CRCERROR for a bad checksum) counts only after a
    // whole read.
    const int read = part.open() ? copyEntryInto(part, target) : kFailed;
    const int closed = unzCloseCurrentFile(m_unzip);
    if (read != kOk)
        return read;
    if (closed != UNZ_OK)
        return closed;
    // Some tools write a zero date (no day, no month); such an entry keeps
    // the time of its extraction rather than failing.
    if (!part.flush() || (date.isValid() && !part.setFileTime(date, QFileDevice::FileModificationTime))
        || !part.setPermissions(kPlainFilePermissions))
        return kFailed;
    // Closed before the rename so all its data is written; auto-removal stays on until the rename
    // succeeds, so a failed rename removes the part file.
    part.close();
    if (!renameOver(part.fileName(), target))
        return kFailed;
    // After the rename the part's name is the target's, so auto-removal must be turned off or the
    // extracted file would be deleted.
    part.setAutoRemove(false);
    return kOk;
}

int TMiniZip::copyEntryInto(QFile &part, const QString &target)
{
    for (;;) {
        // The read answers bytes inflated, 0 at the entry's end, or a negative minizip code that
        // is passed on. Progress comes before that test, so a handler can also see 0 or a negative
        // size.
        const int read = unzReadCurrentFile(m_unzip, m_buffer.data(), unsigned(m_buffer.size()));
        progress(ptUnzip, target, read);
        if (read < 0)
            return read;
        if (read == 0)
            return kOk;
        // A short write fails the entry, and only the part file has been touched.
        if (part.write(m_buffer.constData(), read) != read)
            return kFailed;
    }
}

QString GetZipComment(const QString &zipFile)
{
    unzFile archive = openForReading(zipFile);
    if (archive == nullptr)
        return QString();
    QString comment;
    unz_global_info64 global;
    // The read length is clamped to the cap, so at most kMaxCommentChars bytes are decoded.
    // Comments carry no UTF-8 flag, so only a clean UTF-8 decode keeps them as UTF-8. Every path
    // closes the archive.
    if (unzGetGlobalInfo64(archive, &global) == UNZ_OK && global.size_comment > 0) {
        QByteArray bytes(kMaxCommentChars + 1, '\0');
        const int read = unzGetGlobalComment(archive, bytes.data(), uLong(bytes.size()));
        if (read > 0)
            comment = decodeZipText(bytes.left(std::min(read, kMaxCommentChars)), false);
    }
    unzClose(archive);
    return comment;
}

bool UnzipFiles(const QString &zipFile, const QString &destDir, const QString &fileName, QStringList *skipped)
{
    TMiniZip zip;
    // Every entry lands directly in destDir under its bare name, and UzOverwrite stays true, so
    // existing files are replaced.
    zip.UzWithoutPath = true;
    zip.SetUnzipFileName(zipFile);
    const bool result = fileName.isEmpty() ? zip.UnzipAll(destDir) : zip.UnzipFile(fileName, destDir);
    // The skipped names are copied out before zip goes out of scope and closes the archive.
    if (skipped)
        *skipped = zip.SkippedEntries();
    return result;
}

bool ZipFilesByMask(const QString &zipFile, const QString &dir, const QString &mask, const QString &comment)
{
    if (zipFile.isEmpty() || dir.isEmpty())
        return false;
    const QFileInfo zipInfo(zipFile);
    // The part file is a hidden name with a random suffix beside zipFile, so the final rename
    // stays on one file system. It is closed at once because minizip opens it again by name, and
    // partPath lets the listing skip it when it lies inside dir.
    QTemporaryFile part(zipInfo.absolutePath() + QStringLiteral("/.") + zipInfo.fileName()
                        + QStringLiteral(".XXXXXX"));
    if (!part.open())
        return false;
    part.close();
    const QString partPath = QFileInfo(part.fileName()).absoluteFilePath();

    TMiniZip zip;
    zip.SetZipFileName(part.fileName());
    zip.SetComment(comment);
    // Hidden and system files are listed, sorted by name ignoring case, which sets the order of
    // the entries in the archive.
    const QFileInfoList entries =
        QDir(dir).entryInfoList({mask}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name | QDir::IgnoreCase);
    int added = 0;
    for (const QFileInfo &entry : entries) {
        const QString path = AddBackslash(dir) + entry.fileName();
        // The archive is matched against the path as built, against its absolute path, and against
        // the part file's path; all but the last ignore case.
        if (path.compare(zipFile, Qt::CaseInsensitive) == 0
            || entry.absoluteFilePath().compare(zipInfo.absoluteFilePath(), Qt::CaseInsensitive) == 0
            || entry.absoluteFilePath() == partPath)
            continue; // the archive itself
        // zip is declared after part and so is destroyed first: its archive is closed before part
        // removes the file.
        if (zip.AddFile(path, entry.fileName()) != TMiniZip::kOk)
            return false; // the part file goes with `part`
        ++added;
    }
    // An archive with no file in it is not kept: with added at 0 the zip was never opened, and
    // part removes the empty file.
    if (added == 0 || !zip.CloseZip())
        return false;
    // Only a fully closed archive gets its mode and replaces zipFile; a failed rename leaves the
    // old zipFile as it was.
    if (!part.setPermissions(kPlainFilePermissions) || !renameOver(part.fileName(), zipFile))
        return false;
    part.setAutoRemove(false);
    return true;
}
