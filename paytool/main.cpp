#include "MainIniStorage.h"
#include "MessageNotifier.h"
#include "MessageTexts.h"
#include "ProgramGlobals.h"

#include <QApplication>
#include <QWidget>

#include <exception>
#include <memory>

namespace {

const QString applicationTitle = QStringLiteral("Ostrand Online Brenvik Tool");

// Stands in for the main window until it exists: the program's one window at
// start; closing it ends the message loop.
std::unique_ptr<QWidget> createMainWindow()
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("FormMain"));
    window->setWindowTitle(applicationTitle);
    window->resize(800, 600);
    return window;
}

bool isCheckLiveUpdateRun(const QStringList &arguments)
{
    return arguments.size() == 1
           && arguments.front().compare(QStringLiteral("check_LU"), Qt::CaseInsensitive) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(applicationTitle);
    PaytoolUnitStart();

    std::unique_ptr<QWidget> mainWindow;
    int exitCode = 0;
    try {
        LoadTranslations();
        LoadMessageTexts();
        mainWindow = createMainWindow();
        // With the single argument "check_LU" the program offers a live-update
        // run and ends without showing its window; until live update is part
        // of the program, that run only starts up and shuts down.
        if (!isCheckLiveUpdateRun(QApplication::arguments().mid(1))) {
            mainWindow->show();
            exitCode = QApplication::exec();
        }
    } catch (const std::exception &error) {
        MessageNotifier().Show(TMsgDlgType::mtError, applicationTitle,
                               QString::fromLocal8Bit(error.what()), {QStringLiteral("&OK")});
        exitCode = 1;
    }

    // Shutdown in its order: the globals' end (the per-run temporary folder
    // goes first), then the main window, then the settings store, which
    // writes the settings file.
    PaytoolUnitEnd();
    mainWindow.reset();
    FreeMainIniStorage();
    return exitCode;
}
