// Shows the demo window of the control set in English or, with "--lang de",
// in German from the demo dictionary beside the program. "--screenshot FILE"
// saves the window as a PNG picture and ends (for runs without a person);
// "--message-screenshot FILE" does the same for a message dialog with four
// buttons and a check box. "--drawgrid-screenshot FILE" shows the draw grid
// window with a pressed title, an open editor and a dropped pick list, and
// saves the whole screen (the pick list is a window of its own).
// "--edits-screenshot FILE" and "--combo-screenshot
// FILE" show the edits window with the date popup open or the filter list
// dropped, on 8 August 2007, and save a grab of the screen around it (the
// popups are windows of their own).
// "--grid-screenshot FILE" saves a picture of the screen with the data-list
// grids window.
#include "AvailableLanguageList.h"
#include "Clock.h"
#include "LangException.h"
#include "MLTranslate.h"
#include "TApplication.h"
#include "TFormControlsDemo.h"
#include "TFormDrawGridDemo.h"
#include "TFormEditsDemo.h"
#include "TFormGridDemo.h"
#include "TMessageForm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDebug>
#include <QScreen>
#include <QTimer>

#include <memory>

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption language(QStringLiteral("lang"), QStringLiteral("Display language code."),
                                      QStringLiteral("code"), QStringLiteral("en"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the window to FILE and end."),
                                        QStringLiteral("file"));
    const QCommandLineOption messageScreenshot(QStringLiteral("message-screenshot"),
                                               QStringLiteral("Save a message dialog to FILE and end."),
                                               QStringLiteral("file"));
    const QCommandLineOption editsScreenshot(QStringLiteral("edits-screenshot"),
                                             QStringLiteral("Save the edits window with its date popup to FILE and end."),
                                             QStringLiteral("file"));
    const QCommandLineOption comboScreenshot(QStringLiteral("combo-screenshot"),
                                             QStringLiteral("Save the edits window with a dropped list to FILE and end."),
                                             QStringLiteral("file"));
    const QCommandLineOption drawGridScreenshot(QStringLiteral("drawgrid-screenshot"),
                                                QStringLiteral("Save the draw grid window to FILE and end."),
                                                QStringLiteral("file"));
    const QCommandLineOption gridScreenshot(QStringLiteral("grid-screenshot"),
                                            QStringLiteral("Save the screen with the grids window to FILE and end."),
                                            QStringLiteral("file"));
    parser.addOptions(
        {language, screenshot, messageScreenshot, editsScreenshot, comboScreenshot, drawGridScreenshot, gridScreenshot});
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
    bool grabScreen = false;
    if (parser.isSet(gridScreenshot)) {
        // The cell hint is a window of its own: the picture is of the screen.
        auto grids = std::make_unique<TFormGridDemo>();
        TFormGridDemo *shown = grids.get();
        grids->move(0, 0);
        grids->show();
        shown->activateWindow();
        QTimer::singleShot(100, shown, [shown] { shown->ShowEverything(); });
        QTimer::singleShot(500, shown, [shown, gridFile = parser.value(gridScreenshot)] {
            const bool saved = shown->screen()->grabWindow(0).save(gridFile, "PNG");
            QApplication::exit(saved ? 0 : 1);
        });
        form = std::move(grids);
    } else if (parser.isSet(drawGridScreenshot)) {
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
    } else if (parser.isSet(editsScreenshot) || parser.isSet(comboScreenshot)) {
        Clock::setFixed(QDateTime(QDate(2007, 8, 8), QTime(12, 0)));
        auto edits = std::make_unique<TFormEditsDemo>();
        edits->move(40, 40);
        edits->show();
        edits->activateWindow();
        TFormEditsDemo *shown = edits.get();
        const bool calendar = parser.isSet(editsScreenshot);
        QTimer::singleShot(100, shown, [shown, calendar] { calendar ? shown->ShowCalendar() : shown->ShowList(); });
        file = parser.value(calendar ? editsScreenshot : comboScreenshot);
        grabScreen = true;
        form = std::move(edits);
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
        QTimer::singleShot(grabScreen ? 400 : 200, form.get(), [&form, file, grabScreen] {
            // The screen around the window, popups included, where the
            // platform can grab it; the window alone elsewhere.
            QPixmap picture;
            if (grabScreen && form->screen())
                picture = form->screen()->grabWindow(0, form->x(), form->y(), form->frameGeometry().width(),
                                                     form->frameGeometry().height());
            if (picture.isNull())
                picture = form->grab();
            QApplication::exit(picture.save(file, "PNG") ? 0 : 1);
        });
    }
    const int code = QApplication::exec();
    MLStop();
    return code;
}
