#include "TextFileLines.h"

#include "BatchFileLock.h"
#include "Exceptions.h"
#include "Windows1252.h"

#include <QFile>

QStringList ReadImportedLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(file.errorString());
    const QString text = Windows1252::decodeImported(bytes);

    QStringList lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, at - start));
        if (c == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
            ++at;
        start = at + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QByteArray EncodeTextLine(const QString &line)
{
    return Windows1252::encode(line) + QByteArrayLiteral("\r\n");
}

void WriteTextFile(const QString &fileName, const QByteArray &content)
{
    WriteUserFile(fileName, content);
}

QString FieldOnOneLine(QString text, bool tabs)
{
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n' || (tabs && c == u'\t'))
            c = u' ';
    }
    return text;
}
