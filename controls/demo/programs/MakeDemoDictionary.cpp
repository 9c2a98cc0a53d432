// Builds the demo dictionary from its word table: MakeDemoDictionary TABLE OUT.
// The table holds one "key<TAB>German text" per line; "#" starts a comment;
// "\r\n" in a text stands for a line break (a list's items text).
#include "ItemSession.h"
#include "Language.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: MakeDemoDictionary TABLE OUT\n");
        return 2;
    }
    QFile table(args.at(1));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }

    TItemSession session;
    for (const char *name : {"Unilang:", "Unitext:", "English:", "German:"})
        session.AddLanguage(TLanguage(QLatin1String(name), QLatin1String(name), QString()));

    QTextStream in(&table);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 2) {
            std::fprintf(stderr, "bad line: %s\n", qPrintable(line));
            return 1;
        }
        QString text = fields.at(1);
        text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
        session.AddItem({fields.at(0), QString(), QString(), text});
    }
    return session.SaveToFileWide(args.at(2)) ? 0 : 1;
}
