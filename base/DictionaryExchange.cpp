/*
 * Writes and reads the line-based text form of a dictionary. Both exports build a list of
 * "prefix>word" lines with an empty line after each entry and pass it to writeLines. writeLines
 * backs up an existing file, picks Windows-1252 or UTF-8 and replaces the file through
 * TFileReplacement. ImportText reads through readText and gathers words into a row, one slot per
 * language, until a blank line adds the row as an item. An unknown prefix registers a new language
 * first. Every failure goes through showError to the current MessageNotifier.
 */
#include "DictionaryExchange.h"

#include "DictionaryFile.h"
#include "FileReplacement.h"
#include "ItemSession.h"
#include "LangException.h"
#include "MessageNotifier.h"
#include "Windows1252.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

void showError(const QString &text)
{
    MessageNotifier().Show(TMsgDlgType::mtError, QStringLiteral("Error"), text, {QStringLiteral("OK")});
}

// Keeps the old file as its backup, then replaces it atomically.
bool writeLines(const QString &fileName, const QStringList &lines)
{
    // Backs up only an existing file. The old backup is removed first because QFile::copy does not
    // overwrite an existing file.
    if (QFileInfo(fileName).isFile()) {
        const QString backup = TDictionaryFile::BackupName(fileName);
        QFile::remove(backup);
        if (!QFile::copy(fileName, backup)) {
            showError(QStringLiteral("Cannot create the backup file %1.").arg(backup));
            return false;
        }
    }
    TFileReplacement file(fileName);
    // Windows-1252 as the older programs wrote, unless a character does not
    // fit: then UTF-8 with its byte-order mark, which the import recognises.
    const QString text = lines.join(QStringLiteral("\r\n")) + (lines.isEmpty() ? QString() : QStringLiteral("\r\n"));
    QByteArray bytes = Windows1252::encode(text);
    // A round trip shows whether the encoding lost any character. If it did, the text is stored as
    // UTF-8 behind the mark instead.
    if (Windows1252::decode(bytes) != text)
        bytes = kUtf8Mark + text.toUtf8();
    if (!file.Commit(bytes)) {
        showError(QStringLiteral("Cannot write the file %1: %2").arg(fileName, file.ErrorString()));
        return false;
    }
    return true;
}

bool readText(const QString &fileName, QString &text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(QStringLiteral("Cannot read the file %1: %2").arg(fileName, file.errorString()));
        return false;
    }
    text = Windows1252::decodeImported(file.readAll());
    return true;
}

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

// Files the line's word into the row under the first language whose prefix
// and ">" begin the line, as the exports write it; false when none does.
bool takeWord(const TItemSession &session, const QString &line, QStringList &row)
{
    // Trimmed, so leading and trailing spaces around the line are allowed.
    const QString trimmed = line.trimmed();
    for (int language = 0; language < session.LanguageCount(); ++language) {
        const QString lead = session.GetLanguage(language).Prefix + QLatin1Char('>');
        if (!trimmed.startsWith(lead))
            continue;
        // With prefix "-de", the line "-de>Haus" gives "Haus". An empty word still counts as a
        // match but leaves the slot as it was.
        const QString word = trimmed.mid(lead.size());
        if (!word.isEmpty())
            row[language] = word;
        return true;
    }
    return false;
}

} // namespace

bool TDictionaryExchange::ExportText(const TItemSession &session, const QString &fileName)
{
    QStringList lines;
    for (int i = 0; i < session.ItemCount(); ++i) {
        const TLanguageItem &item = *session.Item(i);
        for (int language = 0; language < session.LanguageCount(); ++language) {
            // Languages with no word get no line, but the entry still gets its separating empty
            // line.
            const QString word = session.ItemWord(item, language);
            if (!word.isEmpty())
                lines << session.GetLanguage(language).Prefix + QLatin1Char('>') + word;
        }
        lines << QString();
    }
    return writeLines(fileName, lines);
}

bool TDictionaryExchange::ExportLanguageText(const TItemSession &session, const QString &fileName,
                                             const TLanguage &language)
{
    // A negative position means the session has no language of this name.
    const int position = session.LanguagePosition(language.Name);
    if (position < 0) {
        showError(QStringLiteral("Language \"%1\" is not registered.").arg(language.Name));
        return false;
    }
    QStringList lines;
    const TOneLangList &words = session.WordList(position);
    for (int w = 0; w < words.Count(); ++w) {
        const TLanguageItem *item = words.ItemAt(w);
        // Every language gets a line here, even with an empty word. A word with no item still
        // writes each prefix followed by ">" alone.
        for (int l = 0; l < session.LanguageCount(); ++l)
            lines << session.GetLanguage(l).Prefix + QLatin1Char('>') + (item ? session.ItemWord(*item, l) : QString());
        lines << QString();
    }
    return writeLines(fileName, lines);
}

bool TDictionaryExchange::ImportText(TItemSession &session, const QString &fileName)
{
    QString text;
    if (!readText(fileName, text))
        return false;
    try {
        QStringList row;
        // Adds the gathered row and starts a new one. A blank line and the end of the file both
        // close an entry.
        const auto addEntry = [&] {
            session.AddItem(row);
            row.clear();
        };
        for (const QString &line : splitLines(text)) {
            if (line.trimmed().isEmpty()) {
                addEntry();
                continue;
            }
            // Re-padded on every line, because a language added partway through an entry raises
            // the count.
            while (row.size() < session.LanguageCount())
                row << QString();
            if (takeWord(session, line, row))
                continue;
            // Position 0 means ">" starts the line, so there is no prefix; -1 means there is no
            // ">".
            const qsizetype mark = line.trimmed().indexOf(QLatin1Char('>'));
            if (mark < 1)
                continue; // no ">" or nothing before it
            const QString prefix = line.trimmed().left(line.trimmed().indexOf(QLatin1Char('>')));
            // Drops the first and last character of the prefix: "(it)>casa" gives prefix "(it)"
            // and name "it".
            const QString name = prefix.mid(1, prefix.size() - 2);
            if (name.isEmpty() || session.FindLanguage(name))
                continue; // no name, or one taken by a language of another prefix
            // The name serves as both name and caption, and the prefix is taken as written.
            TLanguage language(name, name, prefix);
            session.AddLanguage(language);
            // Grows the row to the new language count so takeWord can file the word in the new
            // slot.
            row << QString();
            takeWord(session, line, row);
        }
        // Adds the last entry when the file does not end with a blank line.
        addEntry();
    } catch (const ELangException &e) {
        showError(e.message());
        return false;
    }
    return true;
}
