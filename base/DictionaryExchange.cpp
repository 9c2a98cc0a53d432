#include "DictionaryExchange.h"

#include "DictionaryFile.h"
#include "ItemSession.h"
#include "LangException.h"
#include "MessageNotifier.h"
#include "RegionalSettings.h"
#include "Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

void showError(const QString &text)
{
    MessageNotifier().Show(TMsgDlgType::mtError, QStringLiteral("Error"), text, {QStringLiteral("OK")});
}

// Keeps the old file as its backup, then replaces it atomically.
bool writeLines(const QString &fileName, const QStringList &lines)
{
    if (QFileInfo(fileName).isFile()) {
        const QString backup = TDictionaryFile::BackupName(fileName);
        QFile::remove(backup);
        if (!QFile::copy(fileName, backup)) {
            showError(QStringLiteral("Cannot create the backup file %1.").arg(backup));
            return false;
        }
    }
    QSaveFile file(fileName);
    QByteArray bytes = kUtf8Mark;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        showError(QStringLiteral("Cannot write the file %1: %2").arg(fileName, file.errorString()));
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

// The entry's row after a line, or false when the line names no known prefix.
bool takeWord(const TItemSession &session, const QString &line, QStringList &row)
{
    for (int language = 0; language < session.LanguageCount(); ++language) {
        const QString &prefix = session.GetLanguage(language).Prefix;
        const qsizetype at = line.indexOf(prefix);
        if (at < 0)
            continue;
        const QString word = line.mid(at + prefix.size() + 1);
        if (!word.isEmpty())
            row[language] = word;
        return true;
    }
    return false;
}

QString csvField(const QString &text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The rows of a CSV text; quoted fields may hold separators, quotes and breaks.
QList<QStringList> csvRows(const QString &text, QChar separator)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == separator) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            if (field.endsWith(QLatin1Char('\r')))
                field.chop(1);
            rows << (row << field);
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

} // namespace

bool TDictionaryExchange::ExportText(const TItemSession &session, const QString &fileName)
{
    QStringList lines;
    for (int i = 0; i < session.ItemCount(); ++i) {
        const TLanguageItem &item = *session.Item(i);
        for (int language = 0; language < session.LanguageCount(); ++language) {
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
    const int position = session.LanguagePosition(language.Name);
    if (position < 0) {
        showError(QStringLiteral("Language \"%1\" is not registered.").arg(language.Name));
        return false;
    }
    QStringList lines;
    const TOneLangList &words = session.WordList(position);
    for (int w = 0; w < words.Count(); ++w) {
        const TLanguageItem *item = words.ItemAt(w);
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
        const auto addEntry = [&] {
            session.AddItem(row);
            row.clear();
        };
        for (const QString &line : splitLines(text)) {
            if (line.trimmed().isEmpty()) {
                addEntry();
                continue;
            }
            while (row.size() < session.LanguageCount())
                row << QString();
            if (takeWord(session, line, row))
                continue;
            const qsizetype mark = line.indexOf(QLatin1Char('>'));
            if (mark < 1)
                continue; // no ">" or nothing before it
            const QString prefix = line.left(mark);
            const QString name = prefix.mid(1, prefix.size() - 2);
            if (session.FindLanguage(name))
                continue; // its name is taken by a language of another prefix
            TLanguage language(name, name, prefix);
            session.AddLanguage(language);
            row << QString();
            takeWord(session, line, row);
        }
        addEntry();
    } catch (const ELangException &e) {
        showError(e.message());
        return false;
    }
    return true;
}

bool TDictionaryExchange::ExportSpreadsheet(const TItemSession &session, const QString &fileName)
{
    const QChar separator = TRegionalSettings::Current().ListSeparator;
    QStringList lines;
    QStringList header;
    for (int language = 0; language < session.LanguageCount(); ++language)
        header << csvField(session.GetLanguage(language).Name, separator);
    lines << header.join(separator);
    for (int i = 0; i < session.ItemCount(); ++i) {
        QStringList cells;
        for (int language = 0; language < session.LanguageCount(); ++language)
            cells << csvField(session.ItemWord(*session.Item(i), language), separator);
        lines << cells.join(separator);
    }
    return writeLines(fileName, lines);
}

QString TDictionaryExchange::DuplicatesQuestion()
{
    return QStringLiteral(
        "Press \"Yes\" if you want to override translations of the existing records with the same ones, "
        "press \"No\" if you want to add duplicate records or press \"Cancel\" to ignore duplicate records.");
}

bool TDictionaryExchange::ImportSpreadsheet(TItemSession &session, const QString &fileName)
{
    QString text;
    if (!readText(fileName, text))
        return false;
    const QList<QStringList> rows = csvRows(text, TRegionalSettings::Current().ListSeparator);
    if (rows.isEmpty())
        return true;
    try {
        QList<int> languageOfColumn;
        int keyColumn = -1;
        for (int column = 0; column < rows[0].size(); ++column) {
            const QString header = rows[0][column];
            if (!session.FindLanguage(header)) {
                TLanguage language(header, header, QLatin1Char('-') + header + QStringLiteral(":>"));
                session.AddLanguage(language);
            }
            languageOfColumn << session.LanguagePosition(header);
            if (header.compare(QLatin1String("UniLang:"), Qt::CaseInsensitive) == 0)
                keyColumn = column;
        }
        enum { Replace = 0, Add = 1, Skip = 2 } choice = Add;
        if (keyColumn >= 0 && session.ItemCount() > 0) {
            const int answer = MessageNotifier().Show(
                TMsgDlgType::mtConfirmation, QStringLiteral("Question"), DuplicatesQuestion(),
                {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")});
            choice = answer == 0 ? Replace : answer == 2 ? Skip : Add;
        }
        for (int r = 1; r < rows.size(); ++r) {
            QStringList row(session.LanguageCount());
            for (int column = 0; column < rows[r].size() && column < languageOfColumn.size(); ++column)
                row[languageOfColumn[column]] = rows[r][column];
            if (keyColumn < 0 || choice == Add) {
                session.AddItem(row);
                continue;
            }
            const QString key = row[languageOfColumn[keyColumn]];
            const TLanguage &keyLanguage = session.GetLanguage(languageOfColumn[keyColumn]);
            if (choice == Skip && session.WordPosition(key, keyLanguage) >= 0)
                continue;
            if (choice == Replace)
                session.ReplaceByWord(key, keyLanguage, row);
            else
                session.AddItem(row);
        }
    } catch (const ELangException &e) {
        showError(e.message());
        return false;
    }
    return true;
}
