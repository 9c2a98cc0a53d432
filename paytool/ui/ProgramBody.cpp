#include "ProgramBody.h"

#include "MLProgram.h"
#include "MLTranslate.h"
#include "MessageNotifier.h"
#include "MessageTexts.h"
#include "ProgramGlobals.h"

#include <QApplication>
#include <QWidget>

#include <exception>
#include <memory>

namespace {

// Stands in for the main window until it exists: the program's one window at
// start; closing it ends the message loop.
std::unique_ptr<QWidget> createMainWindow()
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("FormMain"));
    window->setWindowTitle(ApplicationTitle());
    window->resize(800, 600);
    return window;
}

bool isCheckLiveUpdateRun(const QStringList &arguments)
{
    return arguments.size() == 1
           && arguments.front().compare(QStringLiteral("check_LU"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString ApplicationTitle()
{
    return QStringLiteral("Ostrand Online Brenvik Tool");
}

int RunProgramBody(const QStringList &arguments)
{
    QApplication::setApplicationName(ApplicationTitle());
    MLSetVariant(TMLVariant::PaymentTool);
    MLSetProgramArguments(arguments);
    PaytoolUnitStart();

    std::unique_ptr<QWidget> mainWindow;
    int exitCode = 0;
    try {
        LoadTranslations();
        LoadMessageTexts();
        mainWindow = createMainWindow();
        // The live-update offer of a "check_LU" run comes with live update;
        // until then that run only starts up and shuts down.
        if (!isCheckLiveUpdateRun(arguments)) {
            mainWindow->show();
            exitCode = QApplication::exec();
        }
    } catch (const std::exception &error) {
        MessageNotifier().Show(TMsgDlgType::mtError, ApplicationTitle(),
                               QString::fromLocal8Bit(error.what()), {QStringLiteral("&OK")});
        exitCode = 1;
    }
    MLStop();

    PaytoolUnitEnd();
    mainWindow.reset();
    FreeMainIniStorage();
    return exitCode;
}
