#include "ProgramBody.h"
#include "TMessageFormPresenter.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Every message box of the program opens the message dialog.
    InstallMessageFormPresenter();
    return RunProgramBody(QApplication::arguments().mid(1));
}
