// Shows the demo window of the control set in English or, with "--lang de",
// in German from the demo dictionary beside the program. "--screenshot FILE"
// saves the window as a PNG picture and ends (for runs without a person).
#include "AvailableLanguageList.h"
#include "LangException.h"
#include "MLTranslate.h"
#include "TFormControlsDemo.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDebug>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption language(QStringLiteral("lang"), QStringLiteral("Display language code."),
                                      QStringLiteral("code"), QStringLiteral("en"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the window to FILE and end."),
                                        QStringLiteral("file"));
    parser.addOptions({language, screenshot});
    parser.addHelpOption();
    parser.process(app);

    if (parser.value(language).compare(QLatin1String("en"), Qt::CaseInsensitive) != 0) {
        MLCurrentLanguage = MLLanguageByCode(parser.value(language));
        try {
            MLStart();
            MLLoadDictionary(QStringLiteral("ControlsDemo.lgf"));
        } catch (const ELangException &e) {
            qWarning().noquote() << e.message();
            MLStop();
        }
    }

    TFormControlsDemo form;
    form.show();
    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QTimer::singleShot(200, &form, [&form, file] {
            const bool saved = form.grab().save(file, "PNG");
            QApplication::exit(saved ? 0 : 1);
        });
    }
    const int code = QApplication::exec();
    MLStop();
    return code;
}
