#include "ClientGlobals.h"
#include "ClientStartup.h"
#include "LiveUpdate.h"
#include "MLProgram.h"
#include "TMessageFormPresenter.h"

#include "TApplication.h"

#include <QApplication>

// The update client's program body: start-up reads the command line, the
// settings file and the installation facts; in check mode the update check
// follows and the program ends. The main window with the offered items is
// still to come; until then an interactive run ends after start-up.
int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    // Every message box of the program opens the message dialog.
    InstallMessageFormPresenter();
    QApplication::setApplicationName(QStringLiteral("Live Update Client"));
    const QStringList arguments = QApplication::arguments().mid(1);
    MLSetVariant(TMLVariant::UpdateClient);
    MLSetProgramArguments(arguments);

    TLiveUpdate engine;
    StartClient(engine, arguments);
    if (CheckMode)
        engine.CheckForUpdates();
    return 0;
}
