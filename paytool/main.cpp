#include "ProgramBody.h"
#include "TMessageFormPresenter.h"

#include "TApplication.h"

#include <QApplication>

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    // Every message box of the program opens the message dialog.
    InstallMessageFormPresenter();
    return RunProgramBody(QApplication::arguments().mid(1));
}
