#include "TextFileLines.h"

#include "BatchFileLock.h"
#include "Exceptions.h"
#include "Windows1252.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// The lines of `bytes`: CR LF, LF and CR each end one; a last line end gives
// no empty line after it. No byte of a UTF-8 sequence is a CR or LF.
QList<QByteArrayView> splitLines(QByteArrayView bytes)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.sliced(start, at - start));
        if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
            ++at;
        start = at + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.sliced(start));
    return lines;
}

} // namespace

QStringList ReadImportedLines(const QString &fileName, QList<int> *notUtf8Lines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(file.errorString());

    const QByteArrayView mark("\xEF\xBB\xBF");
    const bool utf8 = bytes.startsWith(mark);
    QStringList lines;
    int number = 0;
    for (const QByteArrayView line : splitLines(QByteArrayView(bytes).sliced(utf8 ? mark.size() : 0))) {
        ++number;
        if (!utf8) {
            lines.append(Windows1252::decode(line));
            continue;
        }
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = decoder(line);
        // Marked as UTF-8 but not: the bytes are taken for what they are
        // (Windows-1252, every byte a character) rather than replaced.
        if (decoder.hasError()) {
            text = Windows1252::decode(line);
            if (notUtf8Lines)
                notUtf8Lines->append(number);
        }
        lines.append(text);
    }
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
