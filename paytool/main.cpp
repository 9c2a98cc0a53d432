#include "ProgramBody.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return RunProgramBody(QApplication::arguments().mid(1));
}
