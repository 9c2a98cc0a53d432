#include "TMessageFormPresenter.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Every message box of the program opens the message dialog.
    InstallMessageFormPresenter();
    QApplication::setApplicationName(QStringLiteral("Ostrand Online Brenvik Tool"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ostrand Online Brenvik Tool"));
    window.show();
    return QApplication::exec();
}
