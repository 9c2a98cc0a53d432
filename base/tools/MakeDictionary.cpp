// Builds a program's translation dictionary (".lgf") from its readable list
// of texts (key, English, German, French; tab-separated, UTF-8).
//   MakeDictionary <list.txt> <dictionary.lgf> [--wide]

#include "DictionaryBuilder.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QTextStream err(stderr);
    if (arguments.size() < 2 || arguments.size() > 3
        || (arguments.size() == 3 && arguments[2] != QLatin1String("--wide"))) {
        err << "usage: MakeDictionary <list.txt> <dictionary.lgf> [--wide]\n";
        return 2;
    }
    QString error;
    if (!TDictionaryBuilder::Build(arguments[0], arguments[1], arguments.size() == 3, error)) {
        err << error << "\n";
        return 1;
    }
    return 0;
}
