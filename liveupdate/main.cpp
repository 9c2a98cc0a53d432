#include "AllocatorArenas.h"
#include "ClientGlobals.h"
#include "ClientStartup.h"
#include "DisplayCheck.h"
#include "LiveUpdate.h"
#include "MLProgram.h"
#include "RegionalSettings.h"
#include "RunAndWait.h"
#include "TApplication.h"
#include "TFormClientMain.h"
#include "TMessageFormPresenter.h"
#include "TerminationSignals.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

QStringList ProgramArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QStringList ClientArguments()
{
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QCoreApplication::setApplicationName(QStringLiteral("Live Update Client"));
    MLSetVariant(TMLVariant::UpdateClient);
    MLSetProgramArguments(arguments);
    return arguments;
}

// The program's exit code after `engine`'s run: a caller that would start
// the client again learns that it refused to run.
int ExitCode(const TLiveUpdate &engine)
{
    return engine.RefusedToRun ? ClientRefusedExitCode : 0;
}

// Start-up, then the check in check mode; no window.
int RunClient()
{
    const QStringList arguments = ClientArguments();
    TLiveUpdate engine;
    if (StartClient(engine, arguments) && CheckMode)
        engine.CheckForUpdates();
    return ExitCode(engine);
}

} // namespace

int main(int argc, char **argv)
{
    BoundAllocatorArenas();
    // The separators of the user's locale, as the payment tool takes them.
    TRegionalSettings::SetCurrent(TRegionalSettings::FromUserLocale());
    if (IsQuietCheck(ProgramArguments(argc, argv))) {
        // The scheduled background check shows no window: it runs on a core
        // application, with messages going to standard error and the status
        // file, and never needs a screen.
        QCoreApplication app(argc, argv);
        return RunClient();
    }
    if (!HasDisplay()) {
        std::fputs("LUBrenviktool: no display; only \"Check Quiet\" runs without one\n", stderr);
        return 2;
    }
    TApplication app(argc, argv);
    QApplication::setWindowIcon(ApplicationIcon());
    // Every message box of the program opens the message dialog.
    InstallMessageFormPresenter();
    // A logout, a hang-up or Ctrl+C ends every event loop: the boxes and
    // transfers still open end as cancelled, and the program with them.
    TTerminationSignals termination;
    bool terminated = false;
    QObject::connect(&termination, &TTerminationSignals::Terminated, &app, [&terminated] {
        terminated = true;
        QCoreApplication::exit(0);
    });
    const QStringList arguments = ClientArguments();
    ReadCommandLine(arguments);
    if (CheckMode)
        return RunClient();
    // The window runs the start-up when it is created and shows the offered
    // items unless the start-up ended the run.
    TFormClientMain form(arguments);
    if (!form.Engine->Running || terminated)
        return ExitCode(*form.Engine);
    form.show();
    return app.exec();
}
