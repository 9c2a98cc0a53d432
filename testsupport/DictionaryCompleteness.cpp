/*
 * Checks that a dictionary text list covers a form's texts: ShownWindowTexts installs a recorder
 * as the window text lookup while makeForm builds the form, and MissingDictionaryKeys reads the
 * list into a key-to-columns table and reports each recorded key whose column is absent or empty.
 */
#include "DictionaryCompleteness.h"

#include "TMLForm.h"

#include <QFile>
#include <QHash>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// Records every lookup of the walk and answers it with the text unchanged.
class TLookupRecorder
{
public:
    TLookupRecorder()
    {
        // The recorder hands back the text unchanged, so the form is built as it would be without
        // a dictionary.
        TMLForm::SetWindowTextLookup([this](const QString &key, const QString &text) {
            if (!text.isEmpty() && text != QLatin1String("-"))
                texts.append({key, text});
            return text;
        });
    }
    // Clears the lookup, so later forms no longer call into the destroyed recorder.
    ~TLookupRecorder() { TMLForm::SetWindowTextLookup({}); }
    TLookupRecorder(const TLookupRecorder &) = delete;
    TLookupRecorder &operator=(const TLookupRecorder &) = delete;

    QList<TWindowText> texts;
};

QHash<QString, QStringList> ReadTextList(const QString &path)
{
    QHash<QString, QStringList> list;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return list;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = line.split(QLatin1Char('\t'));
        // The first tab-separated field is the key; a later line with the same key replaces the
        // earlier one.
        const QString key = fields.takeFirst();
        list.insert(key, fields);
    }
    return list;
}

} // namespace

QList<TWindowText> ShownWindowTexts(const std::function<std::unique_ptr<QWidget>()> &makeForm)
{
    TLookupRecorder recorder;
    const std::unique_ptr<QWidget> form = makeForm();
    return recorder.texts;
}

QStringList MissingDictionaryKeys(const QList<TWindowText> &texts, const QString &textListPath,
                                  int languages)
{
    const QHash<QString, QStringList> list = ReadTextList(textListPath);
    QStringList missing;
    for (const TWindowText &text : texts) {
        // A key absent from the list gives an empty list, so every one of its columns is reported.
        const QStringList words = list.value(text.key);
        for (int column = 0; column < languages; ++column) {
            if (column >= words.size() || words.at(column).isEmpty())
                missing.append(QStringLiteral("%1 (column %2)").arg(text.key).arg(column + 1));
        }
    }
    return missing;
}
