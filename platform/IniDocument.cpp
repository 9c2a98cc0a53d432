/*
 * Holds an ini file as its list of text lines and edits those lines in place, so comments, blank
 * lines and the order of lines survive a rewrite. Load and LoadForUpdate fill the lines from a
 * file; the second throws on every read failure except a missing file. The Value and Keys queries
 * and the SetValue, EraseSection and DeleteKey edits all search the same lines, and Save writes
 * them back with CRLF endings through a TFileReplacement. Sections and keys are found by their
 * first trimmed, case-insensitive match.
 */
#include "IniDocument.h"

#include "EIniFileError.h"
#include "FileReplacement.h"
#include "Windows1252.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameName(const QString &a, const QString &b)
{
    // Names match after trimming and without regard to case: " Proxy " and "proxy" are the same.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The profile functions drop one pair of matching quotes around a value.
QString unquoted(const QString &value)
{
    // Only a pair whose first and last characters are the same quote is dropped: "'abc'" gives
    // abc, while "'abc\"" stays as it is.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// The text to write for `value` so that reading (trimmed, one pair of
// matching quotes dropped) gives it back: a value with blanks at either end,
// or one that is itself wrapped in matching quotes, is written in quotes.
QString storedForm(const QString &value)
{
    if (value.isEmpty())
        return value;
    // " a" is written as "\" a\"", and "\"x\"" as "\"\"x\"\"", which reads back as "\"x\"".
    const bool blankAtEnd = value.front().isSpace() || value.back().isSpace();
    return blankAtEnd || unquoted(value) != value ? u'"' + value + u'"' : value;
}

QStringList splitLines(const QByteArray &bytes)
{
    QByteArrayView data(bytes);
    // A UTF-8 byte order mark at the start is dropped before decoding.
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    // A file that is not valid UTF-8 was written by an older Windows program in
    // its code page; reading it as such keeps its characters when it is
    // rewritten.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = Windows1252::decode(data);
    // CRLF, lone CR and LF all become one line break, so files from either system split the same
    // way.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // A file ending in a line break leaves an empty last piece, which is no line of its own.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TIniDocument TIniDocument::Load(const QString &fileName)
{
    TIniDocument document;
    QFile file(fileName);
    // A file that cannot be opened, for any reason, reads as an empty document.
    if (file.open(QIODevice::ReadOnly))
        document.m_lines = splitLines(file.readAll());
    return document;
}

TIniDocument TIniDocument::LoadForUpdate(const QString &fileName)
{
    TIniDocument document;
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file is an empty document here; every other open failure throws with its
        // errno.
        if (errno == ENOENT)
            return document;
        throw EIniFileError(fileName, errno);
    }
    QFile file;
    struct stat status {};
    // A folder can be opened read-only, so it is caught here by its mode.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        throw EIniFileError(fileName, EISDIR);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EIniFileError(fileName, EIO);
    }
    const QByteArray bytes = file.readAll();
    // A read that stops early throws rather than returning part of the file, which a rewrite would
    // then save.
    if (file.error() != QFileDevice::NoError)
        throw EIniFileError(fileName, EIO);
    document.m_lines = splitLines(bytes);
    return document;
}

void TIniDocument::Save(const QString &fileName) const
{
    QByteArray bytes;
    for (const QString &line : m_lines) {
        bytes += line.toUtf8();
        // Every line, the last included, ends in CRLF.
        bytes += "\r\n";
    }
    TFileReplacement replacement(fileName);
    // On failure the old file is left whole, and the system's error number goes into the
    // exception.
    if (!replacement.Commit(bytes))
        throw EIniFileError(fileName, replacement.Error());
}

std::optional<QString> TIniDocument::SectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']');
    // A header with no "]" takes the rest of the line as its name; "[ Net ] x" gives "Net".
    return (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
}

std::optional<TIniDocument::TKeyLine> TIniDocument::KeyLine(const QString &line)
{
    const QString trimmed = line.trimmed();
    // Comment lines and headers hold no key, even when they contain "=".
    if (trimmed.startsWith(u';') || trimmed.startsWith(u'['))
        return std::nullopt;
    // The split is at the first "=", so a value may hold further "=" signs; the value is trimmed
    // and then unquoted.
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    return TKeyLine{line.left(equals).trimmed(), unquoted(line.mid(equals + 1).trimmed())};
}

qsizetype TIniDocument::FindSection(const QString &section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const auto name = SectionName(m_lines[i]);
        if (name && sameName(*name, section))
            return i;
    }
    return -1;
}

qsizetype TIniDocument::SectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    // Lines before the first header belong to no section, as a search starts only after a header.
    while (i < m_lines.size() && !SectionName(m_lines[i]))
        ++i;
    return i;
}

qsizetype TIniDocument::FindKey(qsizetype header, const QString &key) const
{
    if (header < 0)
        return -1;
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const auto line = KeyLine(m_lines[i]);
        if (line && sameName(line->key, key))
            return i;
    }
    return -1;
}

std::optional<TIniDocument::TKeyLine> TIniDocument::KeyLineAt(qsizetype header,
                                                              const QString &key) const
{
    const qsizetype index = FindKey(header, key);
    // The index is found first, so the returned line is the first match in the section.
    return index < 0 ? std::nullopt : KeyLine(m_lines[index]);
}

std::optional<QString> TIniDocument::Value(const QString &section, const QString &key) const
{
    const auto line = KeyLineAt(FindSection(section), key);
    return line ? std::optional<QString>(line->value) : std::nullopt;
}

QStringList TIniDocument::Keys(const QString &section) const
{
    QStringList keys;
    const qsizetype header = FindSection(section);
    if (header < 0)
        return keys;
    QSet<QString> seen;
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const auto line = KeyLine(m_lines[i]);
        // Keys without a name are skipped, and a key that repeats in another case is listed once,
        // in the spelling of its first line.
        if (line && !line->key.isEmpty() && !seen.contains(line->key.toCaseFolded())) {
            seen.insert(line->key.toCaseFolded());
            keys.append(line->key);
        }
    }
    return keys;
}

QStringList TIniDocument::KeyValueLines(const QString &section) const
{
    QStringList result;
    const qsizetype header = FindSection(section);
    for (const QString &key : Keys(section))
        result.append(key + u'=' + KeyLineAt(header, key)->value);
    return result;
}

bool TIniDocument::HasSection(const QString &section) const
{
    return FindSection(section) >= 0;
}

void TIniDocument::SetValue(const QString &section, const QString &key, const QString &value)
{
    const QString line = key + u'=' + storedForm(value);
    const qsizetype header = FindSection(section);
    if (header < 0) {
        // A new section goes at the end of the file, with no blank line before it.
        m_lines.append(u'[' + section + u']');
        m_lines.append(line);
        return;
    }
    const qsizetype existing = FindKey(header, key);
    if (existing >= 0) {
        // The whole line is replaced, in the new key's spelling.
        m_lines[existing] = line;
        return;
    }
    // A new key goes behind the section's last non-blank line, so that the
    // blank line that separates it from the next section stays where it is.
    qsizetype insertAt = SectionEnd(header);
    // With lines "[A]", "x=1", "", "[B]", SectionEnd is 3; the blank line moves the insertion to
    // 2, just after "x=1".
    while (insertAt > header + 1 && m_lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, line);
}

void TIniDocument::EraseSection(const QString &section)
{
    // Every copy of the section goes, so that no older duplicate becomes the
    // "first match" once the section is written anew.
    for (qsizetype header = FindSection(section); header >= 0; header = FindSection(section))
        m_lines.remove(header, SectionEnd(header) - header);
}

void TIniDocument::DeleteKey(const QString &section, const QString &key)
{
    const qsizetype index = FindKey(FindSection(section), key);
    // Only the first matching line goes; a later duplicate in the same section then becomes the
    // one that reads find.
    if (index >= 0)
        m_lines.removeAt(index);
}
