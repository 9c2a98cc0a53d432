#include "DisplayCheck.h"
#include "ProgramBody.h"
#include "TMessageFormPresenter.h"

#include "TApplication.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (!HasDisplay()) {
        std::fputs("Brenviktool: no display; the payment tool needs an X or Wayland display\n", stderr);
        return 2;
    }
    TApplication app(argc, argv);
    QApplication::setWindowIcon(ApplicationIcon());
    // The installed desktop entry's id, by which a Wayland desktop finds the
    // entry (name and icon) of the running window.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Brenviktool"));
    // Every message box of the program opens the message dialog.
    InstallMessageFormPresenter();
    return RunProgramBody(QApplication::arguments().mid(1));
}
