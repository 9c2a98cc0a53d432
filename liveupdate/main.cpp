#include "ClientStartup.h"
#include "LiveUpdate.h"
#include "MLProgram.h"

#include <QApplication>

// The update client's program body: start-up reads the command line, the
// settings file and the installation facts. The update check and the main
// window with the offered items are still to come; until then every run,
// check or interactive, ends after start-up without showing a window.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Live Update Client"));
    const QStringList arguments = QApplication::arguments().mid(1);
    MLSetVariant(TMLVariant::UpdateClient);
    MLSetProgramArguments(arguments);

    TLiveUpdate engine;
    StartClient(engine, arguments);
    return 0;
}
