// Shows the demo window of the control set in English or, with "--lang de",
// in German from the demo dictionary beside the program. "--screenshot FILE"
// saves the window as a PNG picture and ends (for runs without a person);
// "--message-screenshot FILE" does the same for a message dialog with four
// buttons and a check box. "--drawgrid-screenshot FILE" shows the draw grid
// window with a pressed title, an open editor and a dropped pick list, and
// saves the whole screen (the pick list is a window of its own).
#include "AvailableLanguageList.h"
#include "LangException.h"
#include "MLTranslate.h"
#include "TFormControlsDemo.h"
#include "TFormDrawGridDemo.h"
#include "TMessageForm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDebug>
#include <QScreen>
#include <QTimer>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption language(QStringLiteral("lang"), QStringLiteral("Display language code."),
                                      QStringLiteral("code"), QStringLiteral("en"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the window to FILE and end."),
                                        QStringLiteral("file"));
    const QCommandLineOption messageScreenshot(QStringLiteral("message-screenshot"),
                                               QStringLiteral("Save a message dialog to FILE and end."),
                                               QStringLiteral("file"));
    const QCommandLineOption drawGridScreenshot(QStringLiteral("drawgrid-screenshot"),
                                                QStringLiteral("Save the draw grid window to FILE and end."),
                                                QStringLiteral("file"));
    parser.addOptions({language, screenshot, messageScreenshot, drawGridScreenshot});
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

    std::unique_ptr<QWidget> form;
    QString file;
    if (parser.isSet(drawGridScreenshot)) {
        auto grids = std::make_unique<TFormDrawGridDemo>();
        grids->move(0, 0);
        grids->show();
        TFormDrawGridDemo *shown = grids.get();
        QTimer::singleShot(200, shown, [shown] { shown->ShowSampleState(); });
        QTimer::singleShot(600, shown, [file = parser.value(drawGridScreenshot)] {
            const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(file, "PNG");
            QApplication::exit(saved ? 0 : 1);
        });
        form = std::move(grids);
    } else if (parser.isSet(messageScreenshot)) {
        form = CreateMessageForm(QStringLiteral("The batch has unsaved changes. Save them now?"), mkConfirmation,
                                 {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Yes to &all"),
                                  QStringLiteral("&Cancel")},
                                 QStringLiteral("Do not ask again"));
        file = parser.value(messageScreenshot);
    } else {
        form = std::make_unique<TFormControlsDemo>();
        file = parser.value(screenshot);
    }
    form->show();
    if (!file.isEmpty()) {
        QTimer::singleShot(200, form.get(), [&form, file] {
            const bool saved = form->grab().save(file, "PNG");
            QApplication::exit(saved ? 0 : 1);
        });
    }
    const int code = QApplication::exec();
    MLStop();
    return code;
}
