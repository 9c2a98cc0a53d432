/*
 * Turns a tab-separated word list into a dictionary session with five fixed languages and hands it
 * to TDictionaryFile for writing. FromText registers the languages first and then adds one item
 * per data line. Build reads the file, calls FromText and turns an ELangException into the error
 * text.
 */
#include "DictionaryBuilder.h"

#include "AvailableLanguageList.h"
#include "DictionaryFile.h"
#include "ItemSession.h"
#include "LangException.h"

#include <QFile>

namespace {

constexpr int kColumns = 4; // key, English, German, French

TLanguage languageOf(quint8 number)
{
    const TAvailableLanguage &entry = *MLLanguageList().FindByNumber(number);
    // The prefix is "-" followed by the language's dictionary name.
    return TLanguage(entry.DictionaryName, entry.Name, QLatin1Char('-') + entry.DictionaryName);
}

} // namespace

std::unique_ptr<TItemSession> TDictionaryBuilder::FromText(const QString &text)
{
    auto session = std::make_unique<TItemSession>();
    // This order fixes the column order of every AddItem call below.
    for (const quint8 number : {LangUnilang, LangUnitext, LangEnglish, LangGerman, LangFrench})
        session->AddLanguage(languageOf(number));

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList columns = line.split(QLatin1Char('\t'));
        // split always yields at least one part, so first() exists. A line "\tHouse" has an empty
        // key and fails. The reported number i + 1 counts every line, skipped ones included.
        if (columns.first().isEmpty() || columns.size() > kColumns)
            throw ELangException(QStringLiteral("Line %1 is not a dictionary entry: %2").arg(i + 1).arg(line));
        // Pads short lines: "key\tHouse" becomes four columns with empty German and French.
        while (columns.size() < kColumns)
            columns << QString();
        for (QString &column : columns)
            column.replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
        // Unilang, Unitext, English, German, French
        session->AddItem({columns[0], columns[1], columns[1], columns[2], columns[3]});
    }
    return session;
}

bool TDictionaryBuilder::Build(const QString &listFile, const QString &dictionaryFile, bool wide, QString &error)
{
    QFile list(listFile);
    if (!list.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read %1: %2").arg(listFile, list.errorString());
        return false;
    }
    try {
        const std::unique_ptr<TItemSession> session = FromText(QString::fromUtf8(list.readAll()));
        return TDictionaryFile::Write(*session, dictionaryFile, wide, error);
    } catch (const ELangException &e) {
        error = e.message();
        return false;
    }
}
