#include "ProgramBody.h"
#include "TMessageFormPresenter.h"

#include "TApplication.h"

#include <QApplication>

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    QApplication::setWindowIcon(ApplicationIcon());
    // The installed desktop entry's id, by which a Wayland desktop finds the
    // entry (name and icon) of the running window.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Brenviktool"));
    // Every message box of the program opens the message dialog.
    InstallMessageFormPresenter();
    return RunProgramBody(QApplication::arguments().mid(1));
}
